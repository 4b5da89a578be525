/*
 * Builds the main menu window: a left panel with the product picture and the current plant's id
 * and name, and a right panel of six picture cells, each covered by a button taken from the shared
 * button bar. The constructor loads the hidden transport window, builds both panels, adds the top
 * buttons, and applies the mode's look (picture, shown buttons, name). In auto mode it also brings
 * the download window's readings to the wanted state. It then starts a timer that keeps the
 * download status icons current. resizeEvent places the panels once the base class has placed its
 * bars, and MiBtn_Click turns a button index and the mode into one action: opening another window
 * through WindowModel, toggling the function panel, opening the manual, or ending the program.
 */
#include "shell/ui/mainmenu.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "shell/ui/placeholderwindow.h"
#include "shell/windowapis.h"
#include "shell/ui/windowmodel.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

namespace tarsel::ui {
namespace {

// Panel sizes in twips.
constexpr int kFrameTarselWidth = 4800;
constexpr int kFrameTarselHeight = 5400;
constexpr int kMenu2Width = 6600;
constexpr int kMenu2Height = 6300;
constexpr int kPanelGap = 500;
constexpr int kRightMargin = 80;
constexpr int kHelpMargin = 60;
// Function cells of MENU2, pixels.
constexpr int kCellWidth = 200;
constexpr int kCellHeight = 112;
constexpr int kCellLeft = 14;
constexpr int kCellTop = 58;
// Cell k sits in column k % 2 and row k / 2, so with 200 by 112 cells stepped 212 across and 118
// down, neighbouring cells are 12 pixels apart across and 6 pixels apart down.
constexpr int kCellStepX = 212;
constexpr int kCellStepY = 118;
constexpr int kFunctionPicture = 60;
constexpr int kProductPicture = 170;
constexpr int kStatusIcon = 20;
constexpr int kTimerMs = 5000;

// Section names given as the first argument of Translate; the second argument is the key within
// the section.
const QString kGeneral = QStringLiteral("GENERAL");
const QString kMain = QStringLiteral("MAIN");

// A white rounded panel of the menu, in twips.
QWidget* makePanel(QWidget* parent, const QString& name, int widthTwips, int heightTwips) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // The id selector limits the white fill and rounded border to the panel itself, so labels
    // inside it do not inherit the frame.
    panel->setStyleSheet(
        QStringLiteral("#%1 { background: #ffffff; border: 1px solid #c4ccd6; border-radius: 10px; }").arg(name));
    // A plain QWidget paints a stylesheet background only with this attribute set.
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->resize(px(widthTwips), px(heightTwips));
    return panel;
}

// Tarsel, and any value the switch does not list, falls through to the Tarsel picture.
Picture pictureOf(ProductPicture p) {
    switch (p) {
    case ProductPicture::Minaro: return Picture::ProductMinaro;
    case ProductPicture::Minaro600: return Picture::ProductMinaro600;
    case ProductPicture::KRVT: return Picture::ProductKRVT;
    case ProductPicture::Tarsel: break;
    }
    return Picture::ProductTarsel;
}

}  // namespace

MainMenuWindow::MainMenuWindow()
    : FullWindow(window::kMainMenu, menu::kCount, ButtonBarRules{true, true}) {
    WindowModel& model = WindowModel::instance();
    AppContext& c = ctx();
    // Each bar button gets the tag menuButtonTag gives its index, for all menu::kCount buttons.
    for (int i = 0; i < menu::kCount; ++i) buttons().setTag(i, menuButtonTag(i));

    // The transport window, hidden for the whole run.
    model.load(window::kTransport);
    // The work area; the bars follow in resizeEvent.
    fitWorkArea();
    // The product picture of the mode.
    look_ = menuLookForMode(c.gMode);
    // buildFrameTarsel reads look_.picture, so look_ must be set before the panels are built.
    buildFrameTarsel();
    buildMenu2();

    addTopButton(menu::kExit, Picture::Exit, Translate(kGeneral, QStringLiteral("2")), 0);
    addTopButton(menu::kMinimise, Picture::Minimise, Translate(kGeneral, QStringLiteral("4")), 1);
    // Help group: placed at the right edge, never shown.
    imgHelp_ = new QLabel(barraTop());
    imgHelp_->setObjectName(QStringLiteral("imgHelp"));
    imgHelp_->setPixmap(picture(Picture::Help, 36));
    lblHelp_ = plainLabel(Translate(kGeneral, QStringLiteral("6")), barraTop(), QStringLiteral("lblHelp"));
    lblHelp_->setStyleSheet(QStringLiteral("color: white;"));
    imgHelp_->hide();
    lblHelp_->hide();

    // Character set and captions, then the buttons the mode shows.
    SetCharset(this);
    // Visibility comes from menuButtonShown for each index under the mode's look; for a function
    // cell, setFunctionVisible hides the picture and caption along with the button.
    for (int i = 0; i < menu::kCount; ++i) setFunctionVisible(i, menuButtonShown(i, look_));

    // An automatic installation: the hidden download window and its
    // scheduler, set only when its state differs from the wanted one.
    if (c.gAutoMode) {
        // If the loaded window does not implement AutoDownloadApi, the cast yields null and the
        // readings are left as they are.
        if (auto* dl = dynamic_cast<AutoDownloadApi*>(model.load(window::kDownload))) {
            if (mustSwitchReadings(dl->readingsActive(), c.gAutoDownloadActive))
                dl->ActivarDesactivarLecturas(c.gAutoDownloadActive);
        }
    }
    // The record decoders' masks, the user and the current plant (the login
    // panel is not built).
    fillMenuContext();
    lblCurrentPlant_->setText(c.gPlantId);
    // The plant's name, or the product's in MINARO mode.
    const QString name = look_.plantName.isEmpty() ? GetPlantName(c.gPlantId) : look_.plantName;
    lblCurrentName_->setText(name);
    if (!look_.plantName.isEmpty()) lblCurrentName_->setToolTip(look_.plantName);
    // Run once now so the status icons are right before the first timer tick; icoGreen_ and
    // icoRed_ already exist because buildMenu2 has run.
    Timer1_Timer();
    // No button highlighted.
    PintaBtn(kNoButton);

    timer1_.setInterval(scaledMs(kTimerMs));
    connect(&timer1_, &QTimer::timeout, this, &MainMenuWindow::Timer1_Timer);
    timer1_.start();
    setWindowTitle(QStringLiteral("Tarsel"));
}

void MainMenuWindow::buildFrameTarsel() {
    frameTarsel_ = makePanel(this, QStringLiteral("frameTarsel"), kFrameTarselWidth, kFrameTarselHeight);
    const int w = frameTarsel_->width();
    buttons().clearOnMouseMove(frameTarsel_);

    lblSerial_ = plainLabel(Translate(kMain, QStringLiteral("7")), frameTarsel_, QStringLiteral("lblSerial"));
    lblSerial_->setGeometry(0, 16, w, 22);
    lblSerial_->setAlignment(Qt::AlignCenter);
    lblSerial_->setStyleSheet(QStringLiteral("color: #5a6270; font-size: 13px;"));

    product_ = new QLabel(frameTarsel_);
    product_->setObjectName(QStringLiteral("imgTarsel"));
    product_->setPixmap(picture(pictureOf(look_.picture), kProductPicture));
    // (w - 170) / 2 centres the 170-pixel picture across the panel's pixel width.
    product_->setGeometry((w - kProductPicture) / 2, 46, kProductPicture, kProductPicture);

    lblCurrentPlant_ = plainLabel(QString(), frameTarsel_, QStringLiteral("lblCurrentPlant"));
    lblCurrentPlant_->setGeometry(8, 228, w - 16, 34);
    lblCurrentPlant_->setAlignment(Qt::AlignCenter);
    lblCurrentPlant_->setStyleSheet(QStringLiteral("color: #123456; font-size: 22px; font-weight: bold;"));
    lblCurrentName_ = plainLabel(QString(), frameTarsel_, QStringLiteral("lblCurrentName"));
    lblCurrentName_->setGeometry(8, 266, w - 16, 60);
    lblCurrentName_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblCurrentName_->setWordWrap(true);
    lblCurrentName_->setStyleSheet(QStringLiteral("color: #1e2630; font-size: 15px;"));

    // Button 5 lies over the product picture and shows or hides the panel
    // of the main functions.
    MiBtn* toggle = buttons().button(menu::kPanel);
    toggle->setParent(frameTarsel_);
    // The toggle button takes exactly the picture's rectangle, so a click on the picture is a
    // click on the button.
    toggle->setGeometry(product_->geometry());
    toggle->setCursor(Qt::ArrowCursor);
    toggle->show();
}

void MainMenuWindow::buildMenu2() {
    menu2_ = makePanel(this, QStringLiteral("MENU2"), kMenu2Width, kMenu2Height);
    const int w = menu2_->width();
    buttons().clearOnMouseMove(menu2_);

    lblHeader_ = plainLabel(Translate(kMain, QStringLiteral("10")), menu2_, QStringLiteral("lblHeader"));
    lblHeader_->setGeometry(0, 14, w, 30);
    lblHeader_->setAlignment(Qt::AlignCenter);
    lblHeader_->setStyleSheet(QStringLiteral("color: #123456; font-size: 18px; font-weight: bold;"));

    struct Def {
        int index;
        Picture pic;
        const char* key;
        const char* name;
        const char* pictureName;
    };
    const Def defs[] = {
        {menu::kPlants, Picture::PlantList, "1", "lblPlantList", "imgPlantList"},
        {menu::kDownload, Picture::Download, "2", "lblDownloadData", "Ordenadores"},
        {menu::kGraph, Picture::Graph, "3", "lblViewGraphic", "imgViewGraphic"},
        {menu::kTable, Picture::Table, "4", "lblViewTable", "imgViewTable"},
        {menu::kAlarms, Picture::Alarms, "5", "lblViewAlarms", "imageViewAlarms"},
        {menu::kControlPanel, Picture::ControlPanel, "6", "lblControlPanel", "imgControlPanel"},
    };
    for (int k = 0; k < 6; ++k) {
        const Def& d = defs[k];
        // Example: k = 3 gives column 1, row 1, so x = 14 + 212 = 226 and y = 58 + 118 = 176, in a
        // 200 by 112 cell.
        const QRect cell(kCellLeft + (k % 2) * kCellStepX, kCellTop + (k / 2) * kCellStepY, kCellWidth, kCellHeight);
        auto* pic = new QLabel(menu2_);
        pic->setObjectName(QString::fromLatin1(d.pictureName));
        pic->setPixmap(picture(d.pic, kFunctionPicture));
        // The 60-pixel picture is centred across the cell, 6 pixels from its top; the caption
        // starts 70 pixels down, just below it.
        pic->setGeometry(cell.x() + (cell.width() - kFunctionPicture) / 2, cell.y() + 6, kFunctionPicture,
                         kFunctionPicture);
        QLabel* cap = plainLabel(Translate(kMain, QString::fromLatin1(d.key)), menu2_, QString::fromLatin1(d.name));
        cap->setGeometry(cell.x(), cell.y() + 70, cell.width(), 38);
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cap->setWordWrap(true);
        cap->setStyleSheet(QStringLiteral("color: #1e2630; font-size: 14px; font-weight: bold;"));
        // The bar's button is moved into the panel over the whole cell and raised above the
        // picture and caption, so it receives the clicks.
        MiBtn* hot = buttons().button(d.index);
        hot->setParent(menu2_);
        hot->setGeometry(cell);
        hot->show();
        hot->raise();
        // functions_ keeps the labels by index for caption and setFunctionVisible.
        functions_ << Function{d.index, pic, cap};
        if (d.index == menu::kDownload) {
            // The icon's bottom edge rests on the picture's bottom-right corner and is centred on
            // the corner's x; both icons share that spot and stay hidden until Timer1_Timer shows
            // one.
            const QPoint corner = pic->geometry().bottomRight();
            icoGreen_ = new QLabel(menu2_);
            icoGreen_->setObjectName(QStringLiteral("icoGreen"));
            icoGreen_->setPixmap(picture(Picture::StatusGreen, kStatusIcon));
            icoGreen_->setGeometry(corner.x() - kStatusIcon / 2, corner.y() - kStatusIcon, kStatusIcon, kStatusIcon);
            icoRed_ = new QLabel(menu2_);
            icoRed_->setObjectName(QStringLiteral("icoRed"));
            icoRed_->setPixmap(picture(Picture::StatusRed, kStatusIcon));
            icoRed_->setGeometry(icoGreen_->geometry());
            icoGreen_->hide();
            icoRed_->hide();
            // Raised again because the icons were created after the button and would otherwise lie
            // over part of it.
            hot->raise();
        }
    }
    // 7 and 12 stay hidden in the panel.
    for (int hidden : {menu::kHidden7, menu::kHidden12}) {
        MiBtn* hot = buttons().button(hidden);
        hot->setParent(menu2_);
        hot->hide();
    }
}

// Linear search over the six cells; an index without a cell, such as menu::kExit, gives nullptr.
QLabel* MainMenuWindow::caption(int index) const {
    for (const Function& f : functions_)
        if (f.index == index) return f.caption;
    return nullptr;
}

void MainMenuWindow::setFunctionVisible(int index, bool visible) {
    // The button is hidden or shown even when the index has no cell; the loop then changes
    // nothing.
    if (MiBtn* hot = buttons().button(index)) hot->setVisible(visible);
    for (const Function& f : functions_) {
        if (f.index != index) continue;
        f.picture->setVisible(visible);
        f.caption->setVisible(visible);
    }
}

void MainMenuWindow::layoutPanels() {
    // A resize can arrive from fitWorkArea before both panels are built; until then there is
    // nothing to place.
    if (!frameTarsel_ || !menu2_) return;
    const int w = width();
    const int h = height();
    // Help group 60 twips from the right edge, picture centred over its
    // caption (both hidden).
    if (MiBtn* help = buttons().button(menu::kHelp)) {
        const int bw = px(kTopButtonWidth);
        help->setGeometry(w - bw - px(kHelpMargin), 2, bw, px(kTopBarHeight) - 6);
        imgHelp_->setGeometry(help->x() + (bw - 36) / 2, 6, 36, 40);
        lblHelp_->setGeometry(help->x(), 48, bw, 20);
    }
    // The top bar's wordmark: buttons 2 and 3, without action.
    buttons().button(menu::kTopLeft)->setGeometry(w - 220, 6, 200, 34);
    buttons().button(menu::kTopRight)->setGeometry(w - 220, 42, 200, 22);
    // Both panels side by side, centred between the side bar and the right
    // edge, each at least 80 twips from them; on a narrow screen the gap
    // between the panels gives way first (never below that margin).
    const int side = lateral()->geometry().right() + 1;
    const int margin = px(kRightMargin);
    const int room = w - side - 2 * margin;
    const int panels = frameTarsel_->width() + menu2_->width();
    // Example with a 5 px margin, a 33 px maximum gap and panels 760 px wide: a room of 900 gives
    // gap 33 and offset (140 - 33) / 2 = 53; a room of 780 gives gap 20 and offset 0; a room of
    // 700 gives gap 5 and offset 0, and the right panel runs past the edge.
    const int gap = qBound(margin, room - panels, px(kPanelGap));
    const int left = side + margin + qMax(0, (room - panels - gap) / 2);
    // Each panel is centred vertically; on a window shorter than a panel, the top goes negative.
    frameTarsel_->move(left, (h - frameTarsel_->height()) / 2);
    menu2_->move(left + frameTarsel_->width() + gap, (h - menu2_->height()) / 2);
}

void MainMenuWindow::resizeEvent(QResizeEvent* e) {
    // The base class places its bars first, because layoutPanels measures against lateral()'s
    // geometry.
    FullWindow::resizeEvent(e);
    layoutPanels();
}

void MainMenuWindow::Timer1_Timer() {
    const AppContext& c = ctx();
    // statusIcons decides from auto mode, the wanted download state and the look's download
    // button; either, both or neither icon may end up visible.
    const StatusIcons icons = statusIcons(c.gAutoMode, c.gAutoDownloadActive, look_.downloadButton);
    icoGreen_->setVisible(icons.green);
    icoRed_->setVisible(icons.red);
}

void MainMenuWindow::openView(bool table) {
    QPointer<MainMenuWindow> self(this);
    // TestDataReady is called before self is checked, because it is what may destroy this window.
    if (!TestDataReady() || !self) return;  // the message box let other events run
    WindowModel& model = WindowModel::instance();
    TarselWindow* w = model.load(window::kGraph);
    auto* graph = dynamic_cast<GraphWindowApi*>(w);
    if (!graph) return;
    // The graph window stays hidden while it switches to table or graph view; model.show then
    // shows it once, and the menu unloads itself last.
    w->hide();
    if (table) graph->VerTabla();
    else graph->VerGrafico();
    model.show(window::kGraph);
    unload();
}

void MainMenuWindow::openManual() {
    // A missing manual for the current language shows a translated message with style 1 and opens
    // nothing.
    const QString file = manualPath(ctx().gLanguage);
    if (FileExists(file)) {
        // Opened by the desktop's viewer for PDF files; no shell command.
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        return;
    }
    myMsg(Translate(kMain, QStringLiteral("100")), 1, QStringLiteral("Tarsel 1000"));
}

void MainMenuWindow::MiBtn_Click(int index) {
    WindowModel& model = WindowModel::instance();
    // The same index can lead to a different action depending on gMode; MenuAction::None ignores
    // the click.
    switch (menuAction(index, ctx().gMode)) {
    case MenuAction::None: return;
    case MenuAction::Exit:
        // The windows the menu loaded are unloaded before the menu itself, and then the program
        // ends with code 0.
        model.unload(window::kGraph);
        model.unload(window::kTransport);
        model.unload(window::kDownload);
        unload();
        model.endProgram(QStringLiteral("exit"), 0);
        return;
    case MenuAction::Minimise: showMinimized(); return;
    case MenuAction::Help: openManual(); return;
    case MenuAction::TogglePanel: menu2_->setVisible(!menu2_->isVisible()); return;
    case MenuAction::OpenPlants: model.transfer(this, window::kPlants); return;
    case MenuAction::OpenDownload: model.transfer(this, window::kDownload); return;
    case MenuAction::OpenDownloadKrvt: model.transfer(this, window::kDownloadKrvt); return;
    case MenuAction::OpenGraph: openView(false); return;
    case MenuAction::OpenTable: openView(true); return;
    case MenuAction::OpenAlarms: {
        // Same guard as openView: TestAlarmsReady may show a box that lets this window be
        // destroyed.
        QPointer<MainMenuWindow> self(this);
        if (TestAlarmsReady() && self) model.transfer(this, window::kAlarms);
        return;
    }
    case MenuAction::OpenControlPanel: model.transfer(this, window::kControlPanel); return;
    }
}

void registerShellWindows() {
    // The factory builds a new MainMenuWindow each time the model loads the main menu, so the
    // constructor's setup runs on every return.
    WindowModel::instance().registerWindow(window::kMainMenu, [] { return new MainMenuWindow; });
    registerPlaceholderWindows();
}

}  // namespace tarsel::ui
