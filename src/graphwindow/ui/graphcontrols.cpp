/*
 * Creates every control of the graph window in one pass and places them from a window layout in a
 * second. buildGraphControls makes the header bar's pictures and captions, the side panel with its
 * filter boxes and probe selector templates, the two plot surfaces, the table grid and the hidden
 * floating panels, and returns them in a GraphControls. placeGraphControls then sets geometry from
 * twips or millimetres, shares the bar's width among the enabled header buttons and refits their
 * captions. findControl looks controls up by object name, including the array form name(i).
 */
#include "graphwindow/ui/graphcontrols.h"

#include "shell/ui/fittext.h"

#include "shell/ui/fullwindow.h"
#include "shell/ui/pictures.h"
#include "shell/ui/tarselwindow.h"
#include "graphwindow/ui/controlarrays.h"
#include "tables/ui/tablegrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace tarsel::viewer::ui {
namespace {

using tarsel::ui::plainLabel;
namespace palette = tarsel::ui::palette;

constexpr int kIcon = 26;           // pixels
constexpr int kMaxSlotWidth = 80;   // pixels (1200 twips)
// The header buttons' captions: 10 pixels, smaller (down to 8) where a
// caption would not fit its button in two lines.
constexpr int kCaptionPixels = 10, kMinCaptionPixels = 8, kCaptionLines = 2;
// Every caption gets the same sheet, so its pixel size sets all their font sizes at once.
QString captionSheet(int pixels) { return QStringLiteral("color: white; font-size: %1px;").arg(pixels); }

// Negative sizes become 0, so a negative design width or height yields an empty rectangle.
QRect twipsRect(const Box& b) {
    return QRect(pxOfTwips(b.left), pxOfTwips(b.top), std::max(0, pxOfTwips(b.width)), std::max(0, pxOfTwips(b.height)));
}
QRect mmRect(const Box& b) {
    return QRect(pxOfMm(b.left), pxOfMm(b.top), std::max(0, pxOfMm(b.width)), std::max(0, pxOfMm(b.height)));
}

// Labels are 18 pixels high unless h is given.
QLabel* label(QWidget* parent, const QString& name, int x, int y, int w, int h = 18) {
    QLabel* l = plainLabel(QString(), parent, name);
    l->setGeometry(x, y, w, h);
    return l;
}
template <class T>
T* named(T* w, const QString& name, const QRect& r) {
    w->setObjectName(name);
    w->setGeometry(r);
    return w;
}

// Floating panels start hidden, with a styled frame and a filled background.
QFrame* panel(QWidget* parent, const QString& name, const QRect& r) {
    auto* f = named(new QFrame(parent), name, r);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

QPixmap icon(QStyle::StandardPixmap sp) { return QApplication::style()->standardIcon(sp).pixmap(kIcon, kIcon); }

// The pictures of the header bar's buttons, by index.
QPixmap buttonPicture(int index) {
    using tarsel::ui::Picture;
    switch (index) {
    case 0: return tarsel::ui::picture(Picture::Back, kIcon);
    case 1: return tarsel::ui::picture(Picture::Minimise, kIcon);
    case 2: return tarsel::ui::picture(Picture::Table, kIcon);
    case 3: return icon(QStyle::SP_FileDialogInfoView);
    case 4: return icon(QStyle::SP_DialogSaveButton);
    case 5: return icon(QStyle::SP_DriveHDIcon);
    case 6: return icon(QStyle::SP_FileIcon);
    case 7: return icon(QStyle::SP_FileDialogContentsView);
    case 8: return icon(QStyle::SP_TitleBarMaxButton);
    case 9: return icon(QStyle::SP_FileDialogDetailedView);
    case 10: return tarsel::ui::picture(Picture::Help, kIcon);
    case 11: return icon(QStyle::SP_FileDialogListView);
    case 12: return icon(QStyle::SP_TrashIcon);
    case 13: return icon(QStyle::SP_DirIcon);
    case 14: return icon(QStyle::SP_TitleBarNormalButton);
    }
    // An index outside 0 to 14 gives an empty pixmap.
    return {};
}
// Caption labels of the header bar's buttons ("" for a button without one).
const char* const kCaptionNames[kGraphButtons] = {
    "lblTopBack",   "lblTopMinimize", "lblTopTable",  "lblTopCoordenadas", "lblTopSaveProfile",
    "lblTopExport", "lblTopPrint",    "lblTopZoom",   "",                  "lblTopConfig",
    "",             "lblTopStatistics", "lblEliminaDatos", "lblComponentes", "",
};
const char* const kPictureNames[kGraphButtons] = {
    "imgBack",  "imgMinimize", "imgTopTable", "imgCoordenadas", "imgSaveProfile", "imgExport", "imgPrint", "imgZoom",
    "imgMaximizaLab", "imgConfig", "imgHelp", "imgStatistics", "imgEliminadatos", "imgComponentes", "imgMove",
};
// Slot order from the left; button 14 (the drag handle) is at the right edge.
constexpr int kSlotOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 10, 8};

void buildFilters(GraphControls& c) {
    // Rows are 35 pixels apart (13 caption + 21 box + 1): captions at y 20, 55, 90, 125 and 160,
    // boxes 13 below each, and the buttons at 173 + 21 + 3 = 197, ending at 221 inside the
    // 224-pixel frame.
    QWidget* f = c.frameFiltres = named(new QWidget(c.info), QStringLiteral("frameFiltres"), QRect(0, 0, 175, 224));
    c.lblFilter = label(f, QStringLiteral("lblFilter"), 4, 0, 167);
    QFont bold = c.lblFilter->font();
    bold.setBold(true);
    c.lblFilter->setFont(bold);
    // Each caption stands above its box, both as wide as the frame, so the
    // captions and the boxes' texts (quick selections, periods,
    // configuration dates) are read whole in every language.
    const int x = 4, w = 167, captionH = 13, h = 21, pitch = captionH + h + 1, top = 20;
    int rowIndex = 0;
    auto row = [&](QLabel** lbl, const char* name) {
        const int y = top + rowIndex++ * pitch;
        *lbl = label(f, QString::fromLatin1(name), x, y, w, captionH);
        (*lbl)->setStyleSheet(QStringLiteral("font-size: 10px;"));
        return y + captionH;
    };
    int y = row(&c.lblprofile, "lblprofile");
    // The profile box leaves 22 pixels on the right for the 20-pixel cancel button and a 2-pixel
    // gap.
    c.txtProfile = named(new QComboBox(f), QStringLiteral("txtProfile"), QRect(x, y, w - 22, h));
    c.txtProfile->setEditable(true);
    c.btnCancelProfile = named(new QToolButton(f), QStringLiteral("btnCancelProfile"), QRect(x + w - 20, y, 20, h));
    c.btnCancelProfile->setText(QStringLiteral("x"));
    y = row(&c.lblQuickSel, "lblQuickSel");
    c.cmbQuickSel = named(new QComboBox(f), QStringLiteral("cmbQuickSel"), QRect(x, y, w, h));
    y = row(&c.lblFrom, "lblFrom");
    c.txtFrom = named(new QLineEdit(f), QStringLiteral("txtFrom"), QRect(x, y, w, h));
    c.txtFrom->setReadOnly(true);
    y = row(&c.lblTo, "lblTo");
    c.txtTo = named(new QLineEdit(f), QStringLiteral("txtTo"), QRect(x, y, w, h));
    c.txtTo->setReadOnly(true);
    y = row(&c.lblConfig, "lblConfig");
    c.txtNetwork = named(new QComboBox(f), QStringLiteral("txtNetwork"), QRect(x, y, w, h));
    const int lx = x, bx = 70, buttonsTop = y + h + 3;
    c.btnRefresh = named(new QToolButton(f), QStringLiteral("btnRefresh"), QRect(lx, buttonsTop, 26, 24));
    c.btnRefresh->setIcon(QApplication::style()->standardIcon(QStyle::SP_BrowserReload));
    c.btnRefreshAll = named(new QToolButton(f), QStringLiteral("btnRefreshAll"), QRect(lx + 30, buttonsTop, 26, 24));
    c.btnRefreshAll->setIcon(QApplication::style()->standardIcon(QStyle::SP_MediaPlay));
    const char* rangeTexts[4] = {"X", "1", "2", "3"};
    for (int i = 0; i < 4; ++i) {
        // Range buttons start at x 78 and step 23: 78, 101, 124, 147, the last ending at 169,
        // within the 171-pixel right edge of the boxes.
        c.btnRange[i] = named(new QToolButton(f), element("btnRange", i), QRect(bx + 8 + i * 23, buttonsTop, 22, 24));
        c.btnRange[i]->setText(QString::fromLatin1(rangeTexts[i]));
    }
}

void buildSelector(GraphControls& c) {
    // Selector controls start with empty geometry; placeGraphControls gives them their sizes.
    c.btnSeleccion = named(new QPushButton(c.info), QStringLiteral("btnSeleccion"), QRect());
    c.btnLeyenda = named(new QPushButton(c.info), QStringLiteral("btnLeyenda"), QRect());
    c.OuterPict = named(new QWidget(c.info), QStringLiteral("OuterPict"), QRect());
    c.OuterPict->setAutoFillBackground(true);
    c.InnerPict = named(new QWidget(c.OuterPict), QStringLiteral("InnerPict"), QRect());
    c.InnerPict->setAutoFillBackground(true);
    QPalette white = c.InnerPict->palette();
    white.setColor(QPalette::Window, Qt::white);
    c.InnerPict->setPalette(white);
    c.vbar = named(new QScrollBar(Qt::Vertical, c.OuterPict), QStringLiteral("vbar"), QRect());
    c.vbar->setRange(0, 0);
    c.lblResources = label(c.InnerPict, QStringLiteral("lblResources"), 3, 2, 160);
    QFont bold = c.lblResources->font();
    bold.setBold(true);
    c.lblResources->setFont(bold);
    // Row 0, the template the probe list copies.
    c.lblSonda0 = label(c.InnerPict, element("lblSonda", 0), 0, 0, 0);
    c.lblTipo0 = label(c.InnerPict, element("lblTipo", 0), 0, 0, 0);
    c.lblTipo0->setAlignment(Qt::AlignCenter);
    c.lblColor0 = label(c.InnerPict, element("lblColor", 0), 0, 0, 0);
    c.lblColor0->setFrameShape(QFrame::Box);
    c.lblColor0->setAutoFillBackground(true);
    c.lblColor0->setPalette(white);

    // The probe legend gets the same white background and, below, a header in the same bold font
    // as the selector; its row 0 stays hidden.
    c.leyendaSondas = named(new QWidget(c.info), QStringLiteral("leyendaSondas"), QRect());
    c.leyendaSondas->setAutoFillBackground(true);
    c.leyendaSondas->setPalette(white);
    c.leyendaSondas->hide();
    c.lblHeadLeyenda = label(c.leyendaSondas, QStringLiteral("lblHeadLeyenda"), 3, 2, 160);
    c.lblHeadLeyenda->setFont(bold);
    c.lblSondaLeyenda0 = label(c.leyendaSondas, element("lblSondaLeyenda", 0), 0, 0, 0);
    c.lblTipoLeyenda0 = label(c.leyendaSondas, element("lblTipoLeyenda", 0), 0, 0, 0);
    c.lblColorLeyenda0 = label(c.leyendaSondas, element("lblColorLeyenda", 0), 0, 0, 0);
    c.lblSondaLeyenda0->hide();
    c.lblTipoLeyenda0->hide();
    c.lblColorLeyenda0->hide();
}

void buildFloatingPanels(GraphControls& c, QWidget* w) {
    // The view settings panel.
    QFrame* f = c.frameConfig = panel(w, QStringLiteral("frameConfig"), QRect(0, 120, 420, 280));
    // Only the axis range boxes are kept in GraphControls; the panel's other controls are
    // reachable by object name, as findControl looks them up.
    label(f, QStringLiteral("lblFloatHeader"), 8, 6, 300);
    label(f, QStringLiteral("lblFloatTitle"), 8, 30, 80);
    named(new QLineEdit(f), QStringLiteral("txtTitulo"), QRect(90, 28, 320, 22));
    label(f, QStringLiteral("lblTitleAxis"), 8, 58, 80);
    label(f, QStringLiteral("lblAxisXGrid"), 90, 58, 70);
    label(f, QStringLiteral("lblAxisYGrid"), 170, 58, 70);
    label(f, QStringLiteral("lblShowDataPoints"), 250, 58, 160);
    label(f, QStringLiteral("lblAxisMin"), 90, 84, 70);
    label(f, QStringLiteral("lblAxisMax"), 170, 84, 70);
    label(f, QStringLiteral("lblInc"), 250, 84, 70);
    label(f, QStringLiteral("lblAxisUM"), 330, 84, 70);
    for (int i = 0; i < 4; ++i) {
        const int y = 106 + i * 26;
        label(f, element("lblAxisY", i), 8, y + 2, 80);
        c.txtAxisYMin[i] = named(new QLineEdit(f), element("txtAxisYMin", i), QRect(90, y, 70, 22));
        c.txtAxisYMax[i] = named(new QLineEdit(f), element("txtAxisYMax", i), QRect(170, y, 70, 22));
        c.txtAxisYInc[i] = named(new QLineEdit(f), element("txtAxisYInc", i), QRect(250, y, 70, 22));
        label(f, element("lblAxisUnit", i), 330, y + 2, 70);
    }
    label(f, QStringLiteral("lblRef1"), 8, 214, 120);
    label(f, QStringLiteral("lblref2"), 170, 214, 120);
    named(new QPushButton(f), QStringLiteral("btnCerrar"), QRect(320, 244, 90, 26));

    // The statistics panel floats in the chart area (its insides: tables/ui/statspanelwidget).
    c.imgEstad = panel(c.Area, QStringLiteral("imgEstad"), QRect(192, 56, 483, 61));

    // The date picker.
    c.frameCalendar =
        new tarsel::ui::DatePicker(w, QStringLiteral("frameCalendar"), tarsel::ui::DatePicker::Look::TitleBar);

    c.frameRegenerando = panel(w, QStringLiteral("frameRegenerando"), QRect(0, 0, 220, 40));
    label(c.frameRegenerando, QStringLiteral("lblRegen"), 10, 10, 200);
    c.Leyenda = panel(c.Area, QStringLiteral("Leyenda"), QRect(8, 8, 160, 70));
    c.picComponentes = panel(c.Area, QStringLiteral("picComponentes"), QRect(40, 40, 360, 120));
    c.LaPaleta = panel(w, QStringLiteral("LaPaleta"), QRect(0, 0, 180, 91));
}

}  // namespace

GraphControls buildGraphControls(QWidget* w, tables::TableView& table) {
    GraphControls c;
    c.barraTop = new tarsel::ui::TopBar(w, false);
    // Each of the kGraphButtons slots gets a picture label; only a non-empty name gets a caption,
    // which wraps and starts at 10 pixels.
    for (int i = 0; i < kGraphButtons; ++i) {
        TopSlot& s = c.top[i];
        s.picture = plainLabel(QString(), c.barraTop, QString::fromLatin1(kPictureNames[i]));
        s.picture->setPixmap(buttonPicture(i));
        s.picture->setAlignment(Qt::AlignCenter);
        if (*kCaptionNames[i]) {
            s.caption = plainLabel(QString(), c.barraTop, QString::fromLatin1(kCaptionNames[i]));
            s.caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            s.caption->setWordWrap(true);
            s.caption->setStyleSheet(captionSheet(kCaptionPixels));
        }
    }
    // The view switch shows the picture of the other view.
    c.imgTable = c.top[2].picture;
    c.imgTable->setObjectName(QStringLiteral("imgTable"));
    // imgGraphic takes slot 2's geometry in placeGraphControls and starts hidden, so the table
    // picture shows first.
    c.imgGraphic = plainLabel(QString(), c.barraTop, QStringLiteral("imgGraphic"));
    c.imgGraphic->setPixmap(tarsel::ui::picture(tarsel::ui::Picture::Graph, kIcon));
    c.imgGraphic->setAlignment(Qt::AlignCenter);
    c.imgGraphic->hide();
    // Slot 5's picture is renamed, so findControl finds it as imgSaveGraphic, no longer as
    // imgExport.
    c.imgSaveGraphic = c.top[5].picture;
    c.imgSaveGraphic->setObjectName(QStringLiteral("imgSaveGraphic"));

    c.lblPlantInfo = plainLabel(QString(), w, QStringLiteral("lblPlantInfo"));
    QFont bold = c.lblPlantInfo->font();
    bold.setBold(true);
    c.lblPlantInfo->setFont(bold);

    c.info = named(new QFrame(w), QStringLiteral("info"), QRect());
    c.info->setAutoFillBackground(true);
    QPalette side = c.info->palette();
    side.setColor(QPalette::Window, palette::kPanel);
    c.info->setPalette(side);
    // The filters and the selector both need c.info, which is made just above.
    buildFilters(c);
    buildSelector(c);
    c.txtSearch = named(new QLineEdit(c.info), QStringLiteral("txtSearch"), QRect());
    c.txtSearch->hide();

    c.Area = new Surface(QStringLiteral("Area"), w);
    c.Area2 = new Surface(QStringLiteral("Area2"), w);
    c.flxData = named(new tables::TableGrid(table, w), QStringLiteral("flxData"), QRect());
    c.flxData->horizontalHeader()->setDefaultSectionSize(80);
    c.flxData->hide();
    // The floating panels come last because Leyenda, picComponentes and imgEstad need Area.
    buildFloatingPanels(c, w);
    return c;
}

void placeGraphControls(GraphControls& c, const WindowLayout& L, QWidget* w,
                        const std::array<QWidget*, kGraphButtons>& hot) {
    c.barraTop->setGeometry(twipsRect(L.barraTop));
    c.barraTop->setVisible(L.barraTopVisible);
    // Header buttons: as wide as the design allows, narrower on a small screen.
    const int barH = c.barraTop->height();
    // Only the buttons in use (and the drag handle) share the width.
    int slotCount = 1;
    // Example: with all fourteen ordered buttons enabled and an 816-pixel window, slotCount is 15
    // and slotW is (816 - 16) / 15 = 53. At 1600 pixels it would be 105, capped at 80; at 400
    // pixels 25, raised to 30. A slot with no hot widget also counts.
    for (int index : kSlotOrder)
        if (!hot[index] || hot[index]->isEnabled()) ++slotCount;
    const int slotW = std::min(kMaxSlotWidth, std::max(30, (w->width() - 16) / slotCount));
    auto place = [&](int index, int x) {
        TopSlot& s = c.top[index];
        s.picture->setGeometry(x, 4, slotW, kIcon + 4);
        if (s.caption) s.caption->setGeometry(x + 1, kIcon + 8, slotW - 2, barH - kIcon - 12);
        // The graph picture overlays the table picture in slot 2, so the two can be swapped by
        // visibility.
        if (index == 2) c.imgGraphic->setGeometry(s.picture->geometry());
        if (QWidget* h = hot[index]) {
            h->setGeometry(x, 1, slotW, std::max(0, barH - 5));
            // A hot widget shows only if the bar is visible and the button enabled, and is raised
            // over its siblings.
            h->setVisible(L.barraTopVisible && h->isEnabled());
            h->raise();
        }
    };
    // Buttons not in use leave no gap.
    int x = 8;
    for (int index : kSlotOrder) {
        place(index, x);
        // A disabled button is still placed, at the x the next button will take, and x stays where
        // it is.
        if (!hot[index] || hot[index]->isEnabled()) x += slotW;
    }
    // The drag handle, slot 14, is placed separately and flush with the window's right edge.
    place(14, w->width() - slotW);
    // Runs after the geometry is set, because fitting reads each caption's current contents width.
    fitTopCaptions(c);

    // The caption keeps its design width, but no wider than the window.
    QRect caption = twipsRect(L.lblPlantInfo);
    // Example: a 500-pixel caption at x 400 in an 800-pixel window is cut to 400; an x beyond the
    // width gives 0.
    caption.setWidth(std::max(0, std::min(caption.width(), w->width() - caption.x())));
    c.lblPlantInfo->setGeometry(caption);
    c.info->setGeometry(twipsRect(L.info));
    c.frameFiltres->move(pxOfMm(L.frameFiltres.left), pxOfMm(L.frameFiltres.top));
    // Never narrower than the 175 pixels the filter rows were built for.
    c.frameFiltres->resize(std::max(175, pxOfMm(L.frameFiltres.width)), pxOfMm(L.frameFiltres.height));
    c.btnSeleccion->setGeometry(mmRect(L.btnSeleccion));
    c.btnLeyenda->setGeometry(mmRect(L.btnLeyenda));
    c.OuterPict->setGeometry(mmRect(L.OuterPict));
    c.leyendaSondas->setGeometry(mmRect(L.OuterPict));
    // The Minaro search box: in the selector's header row, right of its caption.
    const int searchW = std::max(0, c.OuterPict->width() / 2 - pxOfMm(L.vbar.width));
    c.txtSearch->setGeometry(c.OuterPict->x() + c.OuterPict->width() / 2, c.OuterPict->y() + 2, searchW, 20);
    c.txtSearch->raise();
    // InnerPict sits at OuterPict's origin; only its size comes from the layout.
    c.InnerPict->setGeometry(0, 0, pxOfMm(L.InnerPict.width), pxOfMm(L.InnerPict.height));
    c.vbar->setGeometry(mmRect(L.vbar));
    c.lblSonda0->setGeometry(mmRect(L.lblSonda0));
    c.lblTipo0->setGeometry(mmRect(L.lblTipo0));
    c.lblColor0->setGeometry(mmRect(L.lblColor0));
    c.lblSondaLeyenda0->setGeometry(mmRect(L.lblSondaLeyenda0));
    c.lblTipoLeyenda0->setGeometry(mmRect(L.lblTipoLeyenda0));
    c.lblColorLeyenda0->setGeometry(mmRect(L.lblColorLeyenda0));
    // The header labels span their panel less 6 pixels, 3 on each side to match their x of 3.
    c.lblResources->resize(c.InnerPict->width() - 6, c.lblResources->height());
    c.lblHeadLeyenda->resize(c.leyendaSondas->width() - 6, c.lblHeadLeyenda->height());

    c.Area->setGeometry(twipsRect(L.Area));
    c.Area2->setGeometry(twipsRect(L.Area2));
    c.flxData->setGeometry(twipsRect(L.flxData));
    // Floating panels start centred over the graph, near its top; the
    // regenerating notice in its middle.
    for (QFrame* f : {c.frameConfig, static_cast<QFrame*>(c.frameCalendar)})
        f->move(c.Area->x() + std::max(0, (c.Area->width() - f->width()) / 2), c.Area->y() + 20);
    QFrame* notice = c.frameRegenerando;
    // The notice is centred both ways, again never left of or above Area's corner.
    notice->move(c.Area->x() + std::max(0, (c.Area->width() - notice->width()) / 2),
                 c.Area->y() + std::max(0, (c.Area->height() - notice->height()) / 2));
}

void fitTopCaptions(GraphControls& c) {
    // Fits all non-empty captions to one shared pixel size, the largest from 10 down to 8 at which
    // each text fits its label's width in two lines.
    QList<QLabel*> labels;
    QStringList texts;
    QList<int> widths;
    for (TopSlot& s : c.top)
        if (s.caption && !s.caption->text().isEmpty()) {
            labels << s.caption;
            texts << s.caption->text();
            widths << s.caption->contentsRect().width();
        }
    // With no caption holding text, the sheets are left as they are.
    if (labels.isEmpty()) return;
    QFont base = labels.first()->font();
    base.setPixelSize(kCaptionPixels);
    const tarsel::ui::FittedTexts fitted = tarsel::ui::fitTexts(base, texts, widths, kCaptionLines, kMinCaptionPixels);
    // If the fitted font has no pixel size, the 10-pixel size is kept. The sheet is set only where
    // it differs, so unchanged captions are not restyled; empty captions get the same sheet too.
    const QString sheet = captionSheet(fitted.font.pixelSize() > 0 ? fitted.font.pixelSize() : kCaptionPixels);
    for (TopSlot& s : c.top)
        if (s.caption && s.caption->styleSheet() != sheet) s.caption->setStyleSheet(sheet);
}

QWidget* findControl(QWidget* window, const QString& name, int index) {
    // An index of 0 or more gives the array name as element() builds it (for 3, "lblSonda(3)"); a
    // negative index looks up the plain name. findChild searches all descendants and returns null
    // when nothing matches.
    const QString full = index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
    return window->findChild<QWidget*>(full);
}

}  // namespace tarsel::viewer::ui
