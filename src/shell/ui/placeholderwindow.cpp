/*
 * Builds a full-size window with Back and Minimise buttons and, centred under its top bar, a
 * framed panel showing a title, a fixed translated line, the current plant's id and that plant's
 * name. The panel is re-filled on each show, by calling the title function and reading the plant
 * from the context, so it follows the current language and plant. It is re-centred on each resize.
 * registerPlaceholderWindows registers one factory per window name in the window model, and each
 * factory builds a new window with its own title function.
 */
#include "shell/ui/placeholderwindow.h"

#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "shell/ui/windowmodel.h"

#include <QShowEvent>

namespace tarsel::ui {
namespace {
constexpr int kFrameWidth = 7200;   // twips
constexpr int kFrameHeight = 2700;
}  // namespace

PlaceholderWindow::PlaceholderWindow(const QString& name, std::function<QString()> title)
    : FullWindow(name, 2, ButtonBarRules{}), title_(std::move(title)) {
    // Indices 0 and 1 are the ones MiBtn_Click dispatches on: 0 goes back, 1 minimises.
    addTopButton(0, Picture::Back, Translate(QStringLiteral("GENERAL"), QStringLiteral("1")), 0);
    addTopButton(1, Picture::Minimise, Translate(QStringLiteral("GENERAL"), QStringLiteral("4")), 1);

    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("frame"));
    frame_->setStyleSheet(QStringLiteral("#frame { background: #f4f6f9; border: 1px solid #c4ccd6; border-radius: 8px; }"));
    header_ = plainLabel(QString(), frame_, QStringLiteral("lblHeader"));
    header_->setStyleSheet(QStringLiteral("color: #123456; font-size: 22px; font-weight: bold;"));
    header_->setAlignment(Qt::AlignCenter);
    lblSerial_ = plainLabel(QString(), frame_, QStringLiteral("lblSerial"));
    lblSerial_->setAlignment(Qt::AlignCenter);
    lblSerial_->setStyleSheet(QStringLiteral("color: #5a6270;"));
    lblCurrentPlant_ = plainLabel(QString(), frame_, QStringLiteral("lblCurrentPlant"));
    lblCurrentPlant_->setAlignment(Qt::AlignCenter);
    lblCurrentPlant_->setStyleSheet(QStringLiteral("color: #1e2630; font-size: 18px; font-weight: bold;"));
    lblCurrentName_ = plainLabel(QString(), frame_, QStringLiteral("lblCurrentName"));
    lblCurrentName_->setAlignment(Qt::AlignCenter);
    // Each label spans the whole frame width, so AlignCenter centres its text in the frame; the
    // heights and offsets are in pixels.
    header_->setGeometry(0, 24, px(kFrameWidth), 36);
    lblSerial_->setGeometry(0, 84, px(kFrameWidth), 20);
    lblCurrentPlant_->setGeometry(0, 108, px(kFrameWidth), 28);
    lblCurrentName_->setGeometry(0, 140, px(kFrameWidth), 22);
    frame_->resize(px(kFrameWidth), px(kFrameHeight));

    fitWorkArea();
    SetCharset(this);
    PintaBtn(kNoButton);
}

// With no title function the title is empty.
QString PlaceholderWindow::title() const { return title_ ? title_() : QString(); }

void PlaceholderWindow::refresh() {
    const QString t = title();
    setWindowTitle(t);
    header_->setText(t);
    lblSerial_->setText(Translate(QStringLiteral("MAIN"), QStringLiteral("7")));
    lblCurrentPlant_->setText(ctx().gPlantId);
    lblCurrentName_->setText(GetPlantName(ctx().gPlantId));
}

void PlaceholderWindow::showEvent(QShowEvent* e) {
    // Refreshing before the base show event makes the first paint already show the current title
    // and plant.
    refresh();
    FullWindow::showEvent(e);
}

void PlaceholderWindow::resizeEvent(QResizeEvent* e) {
    FullWindow::resizeEvent(e);
    const int top = px(kTopBarHeight);
    // The frame is centred in the area under the top bar. For a 768-pixel window, a 60-pixel bar
    // and a 180-pixel frame, y = 60 + (768 - 60 - 180) / 2 = 324.
    frame_->move((width() - frame_->width()) / 2, top + (height() - top - frame_->height()) / 2);
}

void PlaceholderWindow::MiBtn_Click(int index) {
    if (index == 0) back();
    else if (index == 1) showMinimized();
}

void PlaceholderWindow::back() { WindowModel::instance().transfer(this, window::kMainMenu); }

void registerPlaceholderWindows() {
    auto& m = WindowModel::instance();
    // name and title are copied into each factory so it can still build windows after this
    // function returns.
    auto add = [&m](const QString& name, std::function<QString()> title) {
        m.registerDefault(name, [name, title] { return new PlaceholderWindow(name, title); });
    };
    const QString main = QStringLiteral("MAIN");
    add(window::kPlants, [main] { return Translate(main, QStringLiteral("1")); });
    // The lambda reads gIsNT each time the title is evaluated, so the suffix follows the flag at
    // that moment.
    add(window::kDownload, [main] {
        return Translate(main, QStringLiteral("2")) +
               (ctx().gIsNT ? QStringLiteral(" Tarsel NT") : QStringLiteral(" Tarsel 1000"));
    });
    add(window::kDownloadKrvt, [main] { return Translate(main, QStringLiteral("2")) + QStringLiteral(" KRVT"); });
    add(window::kAlarms, [main] { return Translate(main, QStringLiteral("5")); });
    add(window::kControlPanel, [] { return Translate(QStringLiteral("CONTROLPANEL"), QStringLiteral("1")); });
}

}  // namespace tarsel::ui
