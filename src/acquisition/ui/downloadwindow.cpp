/*
 * Builds the download window's widgets over a shared download controller and keeps them in step
 * with it. The constructor builds the top bar, the manual panel, the automatic panel with its
 * device grid and the configuration panel. It also creates the calibration and block-map panels
 * hidden, connects the controller's changed signal to render, then runs the controller's Form_Load
 * and renders once. render copies the controller's display state into the widgets. It rebuilds the
 * grid or the editor only when their revision counters have moved, then lays the panels out again.
 * Clicks go to controller methods. Save, cancel and remove first copy the typed editor text back
 * into the controller.
 */
#include "acquisition/ui/downloadwindow.h"

#include "acquisition/autocycle/controllerhost.h"
#include "devicelink/ui/blockmappanel.h"
#include "devicelink/ui/calibrationpanel.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "shell/ui/fittext.h"
#include "shell/ui/windowmodel.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace tarsel::ui {
namespace {

using download::CellAlign;
using download::DevicePicture;

// Sizes of the panels, in twips.
constexpr int kFrame1Width = 8400, kFrame1Height = 5400;
constexpr int kFrame4Height = 3900;
constexpr int kFrame5Width = 6000;
constexpr int kPanelGap = 300;      // Frame4 below Frame1
constexpr int kConfigGap = 500;     // between Frame3 and frame5
constexpr int kCalGap = 50;         // FrameCal right of Frame1
// Origin of the shared download/stop button place, in twips like the frame sizes above; the
// button's own size is in pixels.
constexpr int kButtonsTop = 810, kButtonsLeft = 2340;
// On a small screen, in pixels: the smallest panels, and the margin kept
// to the window's edges.
constexpr int kFrame1MinHeight = 240;
constexpr int kFrame4MinHeight = 120;
constexpr int kMargin = 8;
// The device grid's header: the room a text leaves in its column, and the
// smallest font it may take to fit there.
constexpr int kHeaderPadding = 8;
constexpr int kHeaderMinPixels = 8;
const QString kDl = QStringLiteral("DOWNLOAD");

// Panel headings: a plain label styled dark blue and bold.
QLabel* title(const QString& text, QWidget* parent, const QString& name) {
    QLabel* l = plainLabel(text, parent, name);
    l->setStyleSheet(QStringLiteral("color: #123456; font-weight: bold;"));
    return l;
}

// The no-connection mark: a red line across the device picture.
class NoConnectLine : public QWidget {
public:
    // Transparent for mouse events, so the mark never takes a click from the widget under it.
    explicit NoConnectLine(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("lineNoConect"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(200, 40, 40), 4));
        // Runs from bottom-left to top-right, inset 4 pixels at each end so the 4-pixel pen is not
        // clipped at the widget's edge.
        p.drawLine(rect().bottomLeft() + QPoint(4, -4), rect().topRight() + QPoint(-4, 4));
    }
};

// The picture of the recorder or of the card.
QPixmap devicePicture(DevicePicture kind, QSize size) {
    // Starts transparent and draws inside a 6-pixel inset; for the 120 x 86 Image1 the drawing
    // rect is 108 x 74 at (6, 6).
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pm.rect()).adjusted(6, 6, -6, -6);
    // Recorder: a rounded dark body, a light screen 10 pixels in covering 40% of the height (29.6
    // of 74), and three accent dots 22 pixels apart near the bottom.
    if (kind == DevicePicture::Recorder) {
        p.setBrush(QColor(60, 70, 84));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(r, 8, 8);
        p.setBrush(QColor(160, 220, 170));
        p.drawRect(QRectF(r.left() + 10, r.top() + 10, r.width() - 20, r.height() * 0.4));
        p.setBrush(palette::kAccent);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(r.left() + 20 + i * 22, r.bottom() - 16), 6, 6);
    } else {
        // Card: a filled outline whose top-left corner is cut at a quarter of the width and
        // height, with "SD" at a third of the height (24 pixels for a 74-pixel rect).
        QPolygonF card;
        card << r.topLeft() + QPointF(r.width() * 0.25, 0) << r.topRight() << r.bottomRight() << r.bottomLeft()
             << r.topLeft() + QPointF(0, r.height() * 0.25);
        p.setBrush(QColor(34, 110, 200));
        p.setPen(Qt::NoPen);
        p.drawPolygon(card);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(int(r.height() / 3));
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("SD"));
    }
    return pm;
}

// Maps the controller's cell alignment to Qt flags; Default, and any value not listed, falls back
// to left and vertically centred.
Qt::Alignment alignmentOf(CellAlign a) {
    switch (a) {
    case CellAlign::LeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case CellAlign::CenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case CellAlign::LeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case CellAlign::Default: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The shift state of the designed mouse events: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers m) {
    // Ctrl+Alt gives 2 | 4 = 6; Shift alone gives 1.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

// Plain text, so a label's text is never read as rich text; lblPlanta sets its cursor back to the
// arrow after this.
ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
}

// The signal goes out before the base handling, with the modifiers held at the press.
void ClickLabel::mousePressEvent(QMouseEvent* e) {
    emit pressed(e->modifiers());
    QLabel::mousePressEvent(e);
}

// The controller is created here and shared, so other holders from sharedController() can keep it
// alive after the window is gone.
DownloadWindow::DownloadWindow()
    : FullWindow(window::kDownload, 7, ButtonBarRules{}), ctl_(std::make_shared<download::DownloadController>()) {
    const AppContext& c = ctx();
    QStyle* st = QApplication::style();
    // The top bar: back, connect, download, detect, SD/USB, minimise, and
    // the configuration at the right.
    addTopButton(kBack, Picture::Back, tr_("GENERAL", "1"), 0);
    // Each of the four device buttons is added with the Back picture, which is then replaced by a
    // standard style icon drawn at 36 x 36.
    const struct {
        int index;
        QStyle::StandardPixmap pixmap;
        QString text;
        int slot;
    } buttons[] = {{kConnect, QStyle::SP_DriveNetIcon, tr_("DOWNLOAD", "4"), 1},
                   {kDownload, QStyle::SP_ArrowDown, tr_("DOWNLOAD", "6"), 2},
                   {kDetect, QStyle::SP_FileDialogContentsView, tr_("DOWNLOAD", "5"), 3},
                   {kSd, QStyle::SP_DriveFDIcon, QStringLiteral("SD/USB"), 4}};
    for (const auto& b : buttons) {
        TopButton t = addTopButton(b.index, Picture::Back, b.text, b.slot);
        t.picture->setPixmap(st->standardIcon(b.pixmap).pixmap(36, 36));
    }
    addTopButton(kMinimise, Picture::Minimise, tr_("GENERAL", "4"), 5);
    // Kept so render can hide the configuration button's picture and caption when the controller
    // disables it.
    topConfig_ = addTopButton(kConfig, Picture::ControlPanel, tr_("MAIN", "11"), 6);
    topConfig_.picture->setObjectName(QStringLiteral("imgConfig"));
    topConfig_.caption->setObjectName(QStringLiteral("lblTopConfig"));
    setWindowTitle(tr_("MAIN", "2") + (c.gIsNT ? QStringLiteral(" Tarsel NT") : QStringLiteral(" Tarsel 1000")));

    // Frame1 must be built before Frame2, which takes lblDetallesAvanzado as its details label.
    // The calibration and block-map panels start hidden; render decides whether they show.
    buildFrame1();
    buildFrame4();
    buildConfigPanel();
    FrameCal = new CalibrationPanel(this);
    FrameCal->hide();
    Frame2 = new BlockMapPanel(this);
    Frame2->setDetailsLabel(lblDetallesAvanzado);
    Frame2->hide();

    // Connected before Form_Load, so any change the load reports is shown; render is still called
    // once at the end in case none was reported.
    connect(ctl_.get(), &download::DownloadController::changed, this, &DownloadWindow::render);
    // Form_Load: geometry, character set, then the controller's part.
    fitWorkArea();
    SetCharset(this);
    ctl_->Form_Load();
    PintaBtn(kNoButton);
    render();
}

// The controller can outlive the window through its shared pointer; cutting the connection keeps a
// late changed signal from calling render on a destroyed window.
DownloadWindow::~DownloadWindow() {
    // A run in progress finishes on its own; it no longer shows anything.
    disconnect(ctl_.get(), nullptr, this, nullptr);
}

// Positions inside the panel are in pixels; only the panel size and the shared button place come
// from twips through px().
void DownloadWindow::buildFrame1() {
    Frame1 = makeFrame(this, QStringLiteral("Frame1"));
    Frame1->resize(px(kFrame1Width), px(kFrame1Height));
    const int w = px(kFrame1Width);

    lblPlanta = new ClickLabel(Frame1);
    lblPlanta->setObjectName(QStringLiteral("lblPlanta"));
    lblPlanta->setAttribute(Qt::WA_TranslucentBackground);
    lblPlanta->setStyleSheet(QStringLiteral("color: #123456; font-size: 16px; font-weight: bold;"));
    lblPlanta->setGeometry(20, 10, w - 40, 26);
    lblPlanta->setCursor(Qt::ArrowCursor);
    // The plant label's press goes through lblPlanta_MouseDown, which turns the modifiers into the
    // 1/2/4 shift state.
    connect(lblPlanta, &ClickLabel::pressed, this, &DownloadWindow::lblPlanta_MouseDown);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(20, 44, 120, 86);
    lineNoConect = new NoConnectLine(Frame1);
    // Created after Image1, so it stacks above the picture and covers exactly its rectangle.
    lineNoConect->setGeometry(Image1->geometry());

    lblCOM = plainLabel(QStringLiteral("COM"), Frame1, QStringLiteral("lblCOM"));
    lblCOM->setGeometry(20, 136, 40, 20);
    lblPuerto = new ClickLabel(Frame1);
    lblPuerto->setObjectName(QStringLiteral("lblPuerto"));
    lblPuerto->setText(QStringLiteral("--"));
    lblPuerto->setStyleSheet(QStringLiteral("color: #1a5fb4; text-decoration: underline;"));
    lblPuerto->setGeometry(62, 136, 200, 20);
    // The local copy of the shared pointer holds the controller for the whole call, even if the
    // window goes away during it; the other click handlers do the same.
    connect(lblPuerto, &ClickLabel::pressed, this, [this] {
        auto keep = ctl_;
        keep->lblPuerto_Click();
    });

    // The download and stop buttons of the link and of the card share one
    // place; the stop button lies under the download button and shows while
    // the download button is hidden.
    const QRect place(px(kButtonsLeft), px(kButtonsTop), 180, 40);
    btnDetenerDescarga = new QPushButton(tr_("DOWNLOAD", "8"), Frame1);
    btnDetenerDescarga->setObjectName(QStringLiteral("btnDetenerDescarga"));
    btnDetenerDescargaSD = new QPushButton(tr_("DOWNLOAD", "8"), Frame1);
    btnDetenerDescargaSD->setObjectName(QStringLiteral("btnDetenerDescargaSD"));
    btnIncremental = new QPushButton(tr_("DOWNLOAD", "6"), Frame1);
    btnIncremental->setObjectName(QStringLiteral("btnIncremental"));
    btnSDCardDownload = new QPushButton(tr_("DOWNLOAD", "6"), Frame1);
    btnSDCardDownload->setObjectName(QStringLiteral("btnSDCardDownload"));
    // All four buttons share one rectangle; render picks which are visible and raises the two
    // download buttons above the stop buttons.
    for (QPushButton* b : {btnDetenerDescarga, btnDetenerDescargaSD, btnIncremental, btnSDCardDownload})
        b->setGeometry(place);
    btnIncremental->setStyleSheet(QStringLiteral("font-weight: bold;"));
    connect(btnIncremental, &QPushButton::clicked, this, [this] {
        auto keep = ctl_;
        keep->btnIncremental_Click();
    });
    connect(btnDetenerDescarga, &QPushButton::clicked, this, [this] { ctl_->btnDetenerDescarga_Click(); });
    // The card import plugs in through the controller's hooks.
    connect(btnSDCardDownload, &QPushButton::clicked, this, [this] {
        auto keep = ctl_;
        if (keep->hooks.beginSDDownload) keep->hooks.beginSDDownload();
    });
    connect(btnDetenerDescargaSD, &QPushButton::clicked, this, [this] {
        if (ctl_->hooks.stopSDDownload) ctl_->hooks.stopSDDownload();
    });

    // Progress: downloadBar1 grows inside lblRef.
    lblRef = plainLabel(QString(), Frame1, QStringLiteral("lblRef"));
    // The progress track lies 10 pixels below the button place, as wide as it and 12 tall; render
    // sizes downloadBar1 inside it as a fraction of that width.
    lblRef->setGeometry(place.left(), place.bottom() + 10, place.width(), 12);
    lblRef->setStyleSheet(QStringLiteral("background: white; border: 1px solid #c4ccd6;"));
    downloadBar1 = new QWidget(Frame1);
    downloadBar1->setObjectName(QStringLiteral("downloadBar1"));
    // A plain QWidget needs this attribute to paint the style sheet's background colour.
    downloadBar1->setAttribute(Qt::WA_StyledBackground);
    downloadBar1->setStyleSheet(QStringLiteral("background: #e8781c;"));

    // Counters at the right.
    const char* captions[] = {"STEP:", "CICLE:", "P.BLOCK:", "V.BLOCK:"};
    // Pointers to the member fields let one loop create and store each counter label. Rows are 22
    // pixels apart from y = 48, with captions at w - 200 and values at w - 128.
    QLabel** values[] = {&lblStepNumber, &lblCicleNumber, &lblBlockNumber, &lblVirBlockNumber};
    const char* names[] = {"lblStepNumber", "lblCicleNumber", "lblBlockNumber", "lblVirBlockNumber"};
    for (int i = 0; i < 4; ++i) {
        QLabel* cap = plainLabel(QString::fromLatin1(captions[i]), Frame1);
        cap->setGeometry(w - 200, 48 + i * 22, 70, 20);
        *values[i] = plainLabel(QStringLiteral("-"), Frame1, QString::fromLatin1(names[i]));
        (*values[i])->setGeometry(w - 128, 48 + i * 22, 108, 20);
    }

    QLabel* statusTitle = title(tr_("DOWNLOAD", "9"), Frame1, QStringLiteral("lblStatusTitle"));
    statusTitle->setGeometry(20, 166, 100, 20);
    lblStatus = plainLabel(QString(), Frame1, QStringLiteral("lblStatus"));
    lblStatus->setGeometry(124, 166, w - 144, 20);

    lblDetallesAvanzado = plainLabel(QString(), Frame1, QStringLiteral("lblDetallesAvanzado"));
    // The details box fills Frame1 below y = 192 with a 12-pixel bottom margin; layoutPanels
    // resizes it when Frame1's height changes.
    lblDetallesAvanzado->setGeometry(20, 192, w - 40, px(kFrame1Height) - 204);
    lblDetallesAvanzado->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDetallesAvanzado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblDetallesAvanzado->setStyleSheet(
        QStringLiteral("background: white; border: 1px solid #c4ccd6; padding: 4px; font-family: monospace;"));
}

void DownloadWindow::buildFrame4() {
    gridWidth_ = 0;
    // The grid's full width is the sum of the table's column widths in pixels; Frame4 adds 40 for
    // its side margins.
    for (const download::GridColumn& c : download::FormatTable()) gridWidth_ += px(c.width);
    Frame4 = makeFrame(this, QStringLiteral("Frame4"));
    Frame4->resize(gridWidth_ + 40, px(kFrame4Height));
    lblDescargadeDatos = title(QString(), Frame4, QStringLiteral("lblDescargadeDatos"));
    // The status icons and the countdown take clicks (the automatic cycle).
    auto* green = new ClickLabel(Frame4);
    auto* red = new ClickLabel(Frame4);
    auto* falta = new ClickLabel(Frame4);
    icoGreen = green;
    icoGreen->setObjectName(QStringLiteral("icoGreen"));
    icoGreen->setPixmap(picture(Picture::StatusGreen, 24));
    icoRed = red;
    icoRed->setObjectName(QStringLiteral("icoRed"));
    icoRed->setPixmap(picture(Picture::StatusRed, 24));
    btnStartStop = new QPushButton(QStringLiteral("Start/Stop"), Frame4);
    btnStartStop->setObjectName(QStringLiteral("btnStartStop"));
    lblFalta = falta;
    lblFalta->setObjectName(QStringLiteral("lblFalta"));
    lblFalta->setTextFormat(Qt::PlainText);
    lblInfoRealTime = plainLabel(QString(), Frame4, QStringLiteral("lblInfoRealTime"));
    lblInfoRealTime->setAttribute(Qt::WA_TranslucentBackground);
    lblFalta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(btnStartStop, &QPushButton::clicked, this, [this] {
        auto keep = ctl_;
        keep->btnStartStop_Click();
    });
    // Both status icons start or stop the cycle, exactly like btnStartStop.
    for (ClickLabel* icon : {green, red})
        connect(icon, &ClickLabel::pressed, this, [this] {
            auto keep = ctl_;
            keep->btnStartStop_Click();  // icoGreen_Click, icoRed_Click
        });
    // The countdown's click goes to the automatic cycle through the controller's host, not to the
    // controller itself.
    connect(falta, &ClickLabel::pressed, this, [this] {
        auto keep = ctl_;
        keep->autoHost().cycle().lblFalta_Click();
    });

    // Read-only, with whole-row single selection; the font is 85% of the default size.
    FlexRealTime = new QTableWidget(0, download::kGridColumns, Frame4);
    FlexRealTime->setObjectName(QStringLiteral("FlexRealTime"));
    FlexRealTime->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlexRealTime->setSelectionBehavior(QAbstractItemView::SelectRows);
    FlexRealTime->setSelectionMode(QAbstractItemView::SingleSelection);
    FlexRealTime->verticalHeader()->hide();
    FlexRealTime->setWordWrap(false);
    FlexRealTime->verticalHeader()->setDefaultSectionSize(20);
    QFont small = FlexRealTime->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    FlexRealTime->setFont(small);
    // The header of the current column is not made bold (wider).
    FlexRealTime->horizontalHeader()->setHighlightSections(false);
    // Needs every Frame4 child created first, since it positions all of them.
    placeFrame4Controls();
    // The controller counts rows from 1: a click on the first row (0) passes 1.
    connect(FlexRealTime, &QTableWidget::cellClicked, this, [this](int row, int) { ctl_->FlexRealTime_Click(row + 1); });

    // A child of the window, not of Frame4; layoutPanels places it just below Frame4.
    txtInfoAuto = plainLabel(QString(), this, QStringLiteral("txtInfoAuto"));
    txtInfoAuto->setAttribute(Qt::WA_TranslucentBackground);
}

// Grid layout: the heading on row 0, column captions on row 1, one editor row per plant from row
// 2, and the port, baud, save and cancel row below them at 2 + kEditorRows.
void DownloadWindow::buildConfigPanel() {
    Frame3 = makeFrame(this, QStringLiteral("Frame3"));
    // Mouse tracking and this window's event filter let moves over the panel reach eventFilter,
    // which hides the hint arrows.
    Frame3->setMouseTracking(true);
    Frame3->installEventFilter(this);
    auto* g = new QGridLayout(Frame3);
    g->setContentsMargins(12, 8, 12, 8);
    g->setVerticalSpacing(2);
    g->addWidget(title(tr_("DOWNLOAD", "22"), Frame3, QStringLiteral("lblHeaderNetwork")), 0, 0, 1, 4);
    g->addWidget(plainLabel(QStringLiteral("Dirección"), Frame3), 1, 0);
    g->addWidget(plainLabel(QStringLiteral("Prox. Verificación"), Frame3), 1, 1);
    g->addWidget(plainLabel(QStringLiteral("Num. Serie (auto)"), Frame3), 1, 2);
    for (int i = 0; i < download::kEditorRows; ++i) {
        auto edit = [this](const QString& name) {
            auto* e = new QLineEdit(Frame3);
            e->setObjectName(name);
            e->setFixedHeight(20);
            return e;
        };
        // txtFAA is hidden and not in the layout, but renderEditor and readEditor still carry its
        // text.
        txtFAA[i] = edit(QStringLiteral("txtFAA%1").arg(i));
        txtFAA[i]->hide();
        txtDEA[i] = edit(QStringLiteral("txtDEA%1").arg(i));
        txtDEA[i]->setMouseTracking(true);
        txtDEA[i]->installEventFilter(this);
        txtProxRev[i] = edit(QStringLiteral("txtProxRev%1").arg(i));
        txtSerial[i] = edit(QStringLiteral("txtSerial%1").arg(i));
        txtSerial[i]->setReadOnly(true);  // its key presses are discarded
        btnRemovePlant[i] = new QPushButton(QStringLiteral("X"), Frame3);
        btnRemovePlant[i]->setObjectName(QStringLiteral("btnRemovePlant%1").arg(i));
        btnRemovePlant[i]->setFixedSize(22, 20);
        g->addWidget(txtDEA[i], 2 + i, 0);
        g->addWidget(txtProxRev[i], 2 + i, 1);
        g->addWidget(txtSerial[i], 2 + i, 2);
        g->addWidget(btnRemovePlant[i], 2 + i, 3);
        // readEditor runs first, so the controller removes row i from the text as typed, not as
        // last rendered.
        connect(btnRemovePlant[i], &QPushButton::clicked, this, [this, i] {
            readEditor();
            ctl_->btnRemovePlant_Click(i);
        });
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(plainLabel(QStringLiteral("COM:"), Frame3));
    cmbComPort = new QComboBox(Frame3);
    cmbComPort->setObjectName(QStringLiteral("cmbComPort"));
    cmbComPort->setEditable(true);
    // Ports 1 to 16 are offered; the combo is editable, so other values can be typed.
    for (int n = 1; n <= 16; ++n) cmbComPort->addItem(QString::number(n));
    cmbBaudRate = new QComboBox(Frame3);
    cmbBaudRate->setObjectName(QStringLiteral("cmbBaudRate"));
    cmbBaudRate->setEditable(true);
    cmbBaudRate->addItems({QStringLiteral("9600 None 1"), QStringLiteral("19200 None 1"), QStringLiteral("115200 None 1")});
    // The filter catches presses on the baud combo to show its hint arrow.
    cmbBaudRate->installEventFilter(this);
    bottom->addWidget(cmbComPort, 1);
    bottom->addWidget(cmbBaudRate, 1);
    btnSaveConfigAuto = new QPushButton(tr_("GENERAL", "7"), Frame3);
    btnSaveConfigAuto->setObjectName(QStringLiteral("btnSaveConfigAuto"));
    btnCancelConfigAuto = new QPushButton(tr_("GENERAL", "11"), Frame3);
    btnCancelConfigAuto->setObjectName(QStringLiteral("btnCancelConfigAuto"));
    bottom->addWidget(btnSaveConfigAuto);
    bottom->addWidget(btnCancelConfigAuto);
    g->addLayout(bottom, 2 + download::kEditorRows, 0, 1, 4);
    connect(btnSaveConfigAuto, &QPushButton::clicked, this, [this] {
        readEditor();
        // The wait cursor covers the save call, which runs to completion before the cursor is
        // restored.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ctl_->btnSaveConfigAuto_Click();
        QApplication::restoreOverrideCursor();
    });
    connect(btnCancelConfigAuto, &QPushButton::clicked, this, [this] {
        readEditor();
        ctl_->btnCancelConfigAuto_Click();
    });

    frame5 = makeFrame(this, QStringLiteral("frame5"));
    auto* h = new QVBoxLayout(frame5);
    QLabel* check = plainLabel(tr_("DOWNLOAD", "21"), frame5, QStringLiteral("lblComprobar"));
    check->setWordWrap(true);
    h->addWidget(check);
    h->addWidget(title(QStringLiteral(" TarselNT MENU 5.16"), frame5, QString()));
    const char* hints[] = {"ADDR  \u2190", "BAUD  \u2190"};
    for (int i = 0; i < 2; ++i) {
        puntero[i] = plainLabel(QString::fromUtf8(hints[i]), frame5, QStringLiteral("puntero%1").arg(i));
        puntero[i]->setStyleSheet(QStringLiteral("color: #e8781c; font-weight: bold; font-size: 15px;"));
        puntero[i]->hide();
        h->addWidget(puntero[i]);
    }
    h->addStretch(1);
    // Both panels start hidden; render shows them while the controller reports the configuration
    // panel visible.
    Frame3->hide();
    frame5->hide();
}

// Entering or moving over Frame3 hides both arrows, while over any address edit the address arrow
// shows. A press on the baud combo shows the baud arrow. Every event still goes to the base
// filter, so none is consumed here.
bool DownloadWindow::eventFilter(QObject* watched, QEvent* event) {
    // The two hint arrows of the configuration panel.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == Frame3) {
            puntero[0]->hide();
            puntero[1]->hide();
        } else if (std::find(txtDEA.begin(), txtDEA.end(), watched) != txtDEA.end()) {
            puntero[0]->show();
            puntero[1]->hide();
        }
    } else if (watched == cmbBaudRate && event->type() == QEvent::MouseButtonPress) {
        puntero[0]->hide();
        puntero[1]->show();
    }
    return FullWindow::eventFilter(watched, event);
}

void DownloadWindow::resizeEvent(QResizeEvent* e) {
    FullWindow::resizeEvent(e);
    layoutPanels();
}

// Returns early while the panels are not yet built, as a resize can come before buildFrame1 has
// run.
void DownloadWindow::layoutPanels() {
    if (!Frame1) return;
    const int top = px(kTopBarHeight);
    const bool autoLayout = ctl_->display().autoLayout;
    // The room below the top bar and right of the side bar. The panels take
    // their designed sizes where they fit; on a small screen (800 x 600)
    // they shrink to the room, and the device grid scrolls sideways.
    const QRect room = QRect(QPoint(lateral()->width() + kMargin, top + kMargin),
                             QPoint(width() - 1 - kMargin, height() - 1 - kMargin));
    int frame1Height = px(kFrame1Height);
    int gap = px(kPanelGap);
    int frame4Height = px(kFrame4Height);
    const int infoHeight = 24;  // txtInfoAuto below Frame4
    // Only the automatic layout shrinks the panels. With a 500-pixel room and a configuration hint
    // of 300, Frame1 gets max(240, 300) = 300 and Frame4 gets max(120, 500 - 300 - 8 - 24) = 168.
    if (autoLayout && frame1Height + gap + frame4Height + infoHeight > room.height()) {
        gap = kMargin;
        // The configuration panel takes Frame1's place: it must fit there.
        frame1Height = qMax(kFrame1MinHeight, Frame3->minimumSizeHint().height());
        frame4Height = qMax(kFrame4MinHeight, room.height() - frame1Height - gap - infoHeight);
    }
    // Both panel widths are capped by the room; the grid then scrolls sideways inside Frame4.
    Frame1->resize(qMin(px(kFrame1Width), room.width()), frame1Height);
    lblDetallesAvanzado->resize(Frame1->width() - 40, qMax(20, frame1Height - lblDetallesAvanzado->y() - 12));
    Frame4->resize(qMin(gridWidth_ + 40, room.width()), frame4Height);
    placeFrame4Controls();

    // Frame1 is centred in the window if that keeps it right of the side bar, else centred in the
    // room. Vertically, the automatic layout centres Frame1, gap, Frame4 and info line together;
    // otherwise Frame1 alone, never above the room's top.
    const int f1x = room.left() + qMax(0, (room.width() - Frame1->width()) / 2);
    int f1y;
    if (autoLayout)
        f1y = (room.height() - Frame1->height() - Frame4->height() - gap - infoHeight) / 2 + room.top();
    else
        f1y = (room.height() - Frame1->height()) / 2 + room.top();
    // Centred in the window where the room allows it, as designed.
    const int centred = (width() - Frame1->width()) / 2;
    Frame1->move(centred >= room.left() ? centred : f1x, qMax(room.top(), f1y));
    // The calibration panel stands right of Frame1: where the room ends
    // first, Frame1 moves left to make room for it.
    FrameCal->adjustSize();
    if (FrameCal->isVisibleTo(this)) {
        // With Frame1's right edge at 900, a 3-pixel gap, a 200-pixel panel and the room ending at
        // 1000, overflow is 103. Frame1 moves 103 to the left, but never past the room's left
        // edge.
        const int overflow = Frame1->geometry().right() + px(kCalGap) + FrameCal->width() - room.right();
        if (overflow > 0) Frame1->move(qMax(room.left(), Frame1->x() - overflow), Frame1->y());
    }
    const int f4centred = (width() - Frame4->width()) / 2;
    // Frame4 sits gap pixels below Frame1, centred like Frame1 or against the room's left edge.
    Frame4->move(f4centred >= room.left() ? f4centred : room.left(), Frame1->geometry().bottom() + 1 + gap);
    txtInfoAuto->setGeometry(Frame4->x(), Frame4->geometry().bottom() + 4, Frame4->width(), 20);
    // Kept inside the window (over Frame1's right part on a small screen).
    FrameCal->move(qMin(Frame1->geometry().right() + 1 + px(kCalGap), room.right() + 1 - FrameCal->width()),
                   Frame1->y());
    Frame2->adjustSize();
    // The block map starts at Frame1's left, moved left if it would pass the room's right edge.
    Frame2->move(qMin(Frame1->x(), room.right() + 1 - Frame2->width()), Frame1->y());
    // The configuration panel takes Frame1's place: the editor with its
    // width and height, the help beside it; on a narrow screen the help
    // gives up width first.
    int configGap = px(kConfigGap);
    int editorWidth = Frame1->width();
    int helpWidth = px(kFrame5Width);
    // In a 780-pixel room with Frame1 at 780, the gap drops to 8. The editor takes min(780,
    // max(hint, 520)), which is 520 for a 500 hint, and the help gets 780 - 520 - 8 = 252.
    if (editorWidth + configGap + helpWidth > room.width()) {
        configGap = kMargin;
        editorWidth = qMin(editorWidth, qMax(Frame3->minimumSizeHint().width(), room.width() * 2 / 3));
        helpWidth = room.width() - editorWidth - configGap;
    }
    Frame3->resize(editorWidth, Frame1->height());
    frame5->resize(helpWidth, Frame1->height());
    const int both = editorWidth + configGap + helpWidth;
    // The pair is centred in the window when that stays right of the side bar, else it starts at
    // the room's left.
    const int left = (width() - both) / 2 >= room.left() ? (width() - both) / 2 : room.left();
    Frame3->move(left, Frame1->y());
    frame5->move(left + editorWidth + configGap, Frame1->y());
}

// Controls hang from a right edge 14 pixels in. The green and red icons share one spot, and render
// shows each according to the controller.
void DownloadWindow::placeFrame4Controls() {
    const int right = Frame4->width() - 14;
    btnStartStop->setGeometry(right - 100, 6, 100, 26);
    icoGreen->setGeometry(right - 132, 7, 24, 24);
    icoRed->setGeometry(right - 132, 7, 24, 24);
    lblFalta->setGeometry(right - 180, 8, 44, 22);
    // The title and the information share what is left of the top line.
    const int titleWidth = qMin(400, (right - 180 - 14 - 8) * 2 / 3);
    lblDescargadeDatos->setGeometry(14, 8, titleWidth, 22);
    const int infoLeft = 14 + titleWidth + 6;
    lblInfoRealTime->setGeometry(infoLeft, 8, qMax(0, qMin(200, right - 180 - 6 - infoLeft)), 22);
    // The grid fills Frame4 below the top line, with 14-pixel sides and a 12-pixel bottom margin.
    FlexRealTime->setGeometry(14, 38, Frame4->width() - 28, Frame4->height() - 50);
}

void DownloadWindow::render() {
    // A nested call made while rendering returns at once, so a changed signal raised by what this
    // method triggers cannot restart it midway.
    if (rendering_) return;
    rendering_ = true;
    const download::DownloadDisplay& d = ctl_->display();
    lblStatus->setText(d.lblStatus);
    lblPlanta->setText(d.lblPlanta);
    // Carriage-return line ends become single newlines before display.
    lblDetallesAvanzado->setText(QString(d.lblDetallesAvanzado).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    lineNoConect->setVisible(d.lineNoConect);
    lblPuerto->setText(d.lblPuerto);
    lblPuerto->setToolTip(d.lblPuertoTip);
    lblPuerto->setProperty("Tag", d.lblPuertoTag);
    lblCOM->setText(d.lblCOM);
    // The device picture is redrawn only when its kind changes; picture_ starts at -1, so the
    // first render always draws it.
    if (picture_ != int(d.image)) {
        picture_ = int(d.image);
        Image1->setPixmap(devicePicture(d.image, Image1->size()));
    }
    btnIncremental->setVisible(d.btnIncrementalVisible);
    btnIncremental->setEnabled(d.btnIncrementalEnabled);
    btnIncremental->setToolTip(d.btnIncrementalTip);
    btnDetenerDescarga->setVisible(d.btnDetenerDescargaVisible);
    btnSDCardDownload->setVisible(d.btnSDCardDownloadVisible);
    btnSDCardDownload->setEnabled(d.btnSDCardDownloadEnabled);
    btnDetenerDescargaSD->setVisible(d.btnDetenerDescargaSDVisible);
    // Raised after the visibility is set, so whichever download button shows lies above the stop
    // button in the same place.
    btnIncremental->raise();
    btnSDCardDownload->raise();
    const QRect ref = lblRef->geometry();
    // The fraction is clamped to 0..1: with a 180-pixel track, 0.5 gives a 90-pixel bar, and 1.7
    // gives the full 180.
    downloadBar1->setGeometry(ref.left(), ref.top(), int(ref.width() * qBound(0.0, d.downloadBar, 1.0)), ref.height());
    lblStepNumber->setText(d.lblStepNumber);
    lblCicleNumber->setText(d.lblCicleNumber);
    lblBlockNumber->setText(d.lblBlockNumber);
    lblVirBlockNumber->setText(d.lblVirBlockNumber);

    // The top buttons are looked up and may be absent; a missing one is skipped.
    if (MiBtn* b = buttons().button(kConnect)) b->setToolTip(d.connectTip);
    if (MiBtn* b = buttons().button(kConfig)) b->setEnabled(d.configButtonEnabled);
    topConfig_.picture->setVisible(d.configButtonEnabled);
    topConfig_.caption->setVisible(d.configButtonEnabled);

    Frame4->setVisible(d.autoLayout);
    lblFalta->setVisible(d.autoLayout && d.lblFaltaVisible);
    lblInfoRealTime->setText(d.lblInfoRealTime);
    lblFalta->setText(d.lblFalta);
    txtInfoAuto->setVisible(d.autoLayout);
    txtInfoAuto->setText(d.txtInfoAuto);
    lblDescargadeDatos->setText(d.lblDescargadeDatos);
    icoGreen->setVisible(d.icoGreen);
    icoRed->setVisible(d.icoRed);
    FlexRealTime->setEnabled(d.gridEnabled);

    const bool configuring = d.configPanelVisible;
    // The editor is written only when its revision has moved, so text being typed is not
    // overwritten on every render; the stored -1 forces the first fill.
    if (ctl_->editor().revision != editorRevision_) renderEditor();
    Frame1->setVisible(!configuring);
    Frame3->setVisible(configuring);
    frame5->setVisible(configuring);
    FrameCal->setVisible(d.calibrationVisible);
    // The grid is rebuilt only when the controller's grid revision differs from the one last
    // shown.
    if (gridRevision_ != ctl_->gridRevision()) renderGrid();
    // Layout comes last, since it depends on the calibration panel's visibility and the
    // automatic-layout setting just applied.
    layoutPanels();
    rendering_ = false;
}

// The revision is recorded first. Each column's text room is its pixel width less kHeaderPadding.
void DownloadWindow::renderGrid() {
    gridRevision_ = ctl_->gridRevision();
    const auto& cols = ctl_->columns();
    QStringList headers;
    QList<int> room;
    for (int c = 0; c < download::kGridColumns; ++c) {
        headers << cols[c].header;
        room << px(cols[c].width) - kHeaderPadding;
        FlexRealTime->setColumnWidth(c, px(cols[c].width));
    }
    // The columns keep their widths: the header texts take a narrow font,
    // two lines and a smaller size where needed, never a cut.
    QFont narrow(QStringLiteral("Liberation Sans Narrow"));
    narrow.setPixelSize(QFontInfo(FlexRealTime->font()).pixelSize());
    const FittedTexts fitted = fitTexts(narrow, headers, room, 2, kHeaderMinPixels);
    FlexRealTime->horizontalHeader()->setFont(fitted.font);
    FlexRealTime->setHorizontalHeaderLabels(fitted.texts);
    // The header paints and sizes each section with its item's font.
    for (int c = 0; c < download::kGridColumns; ++c)
        if (QTableWidgetItem* item = FlexRealTime->horizontalHeaderItem(c)) item->setFont(fitted.font);
    const auto& rows = ctl_->grid();
    // Setting the row count drops items of removed rows; items of kept rows are reused and only
    // missing cells get new items.
    FlexRealTime->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < download::kGridColumns; ++c) {
            QTableWidgetItem* item = FlexRealTime->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                FlexRealTime->setItem(r, c, item);
            }
            item->setText(rows[r][c].text);
            // Cells marked red are drawn in red, all others in black.
            item->setForeground(rows[r][c].red ? QColor(255, 0, 0) : QColor(0, 0, 0));
            item->setTextAlignment(alignmentOf(cols[c].align));
        }
    }
}

// Records the editor's revision, then copies every row and both combo texts into the widgets.
void DownloadWindow::renderEditor() {
    const download::ConfigEditor& e = ctl_->editor();
    editorRevision_ = e.revision;
    for (int i = 0; i < download::kEditorRows; ++i) {
        txtFAA[i]->setText(e.rows[i].faa);
        txtDEA[i]->setText(e.rows[i].dea);
        txtProxRev[i]->setText(e.rows[i].proxRev);
        txtSerial[i]->setText(e.rows[i].serial);
    }
    cmbComPort->setEditText(e.comPort);
    // A wide port setting gives the combo a minimum of px(2550); otherwise 0 lifts the minimum.
    cmbComPort->setMinimumWidth(e.comPortWide ? px(2550) : 0);
    cmbBaudRate->setEditText(e.baud);
}

// Writes the widgets' text back into the controller's editor without touching its revision, so the
// next render does not rewrite the fields unless the controller moves it.
void DownloadWindow::readEditor() {
    download::ConfigEditor& e = ctl_->editor();
    for (int i = 0; i < download::kEditorRows; ++i) {
        e.rows[i].faa = txtFAA[i]->text();
        e.rows[i].dea = txtDEA[i]->text();
        e.rows[i].proxRev = txtProxRev[i]->text();
        e.rows[i].serial = txtSerial[i]->text();
    }
    // currentText on an editable combo returns what was typed, even if it is not one of the items.
    e.comPort = cmbComPort->currentText();
    e.baud = cmbBaudRate->currentText();
}

void DownloadWindow::MiBtn_Click(int index) {
    // The controller can refuse any button, the back and minimise buttons included.
    if (!ctl_->buttonAllowed(index)) return;
    switch (index) {
    case kBack: {
        WindowModel& model = WindowModel::instance();
        // Showing the main menu may destroy this window; the guarded pointer is checked before any
        // member is used again.
        QPointer<DownloadWindow> self(this);
        model.showMainMenu();
        if (!self) return;
        // An automatic installation keeps the window (and its scheduler).
        if (ctx().gAutoMode) hide();
        else unload();
        return;
    }
    case kMinimise: showMinimized(); return;
    default: {
        // Every other button goes to the controller, held by a local copy for the duration of the
        // call.
        auto keep = ctl_;
        keep->MiBtn_Click(index);
        return;
    }
    }
}

// Converts the modifiers to the 1/2/4 shift state the controller takes.
void DownloadWindow::lblPlanta_MouseDown(Qt::KeyboardModifiers modifiers) {
    auto keep = ctl_;
    keep->lblPlanta_MouseDown(shiftState(modifiers));
}

// ---- the automatic cycle, for the main menu --------------------------------------

bool DownloadWindow::readingsActive() const { return ctl_->autoHost().cycle().readingsActive(); }

// Forwards to the automatic cycle through the controller's host, holding the controller for the
// call.
void DownloadWindow::ActivarDesactivarLecturas(bool active) {
    auto keep = ctl_;
    keep->autoHost().cycle().ActivarDesactivarLecturas(active);
}

// Registers a factory under the download window's id; each call of the factory creates a new
// window with its own controller.
void registerDownloadWindows() {
    WindowModel::instance().registerWindow(window::kDownload, [] { return new DownloadWindow; });
}

}  // namespace tarsel::ui
