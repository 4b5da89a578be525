/*
 * Builds the first-run language window and runs it in an application-modal local loop. The
 * constructor lays out one radio button per entry of kFirstRunLanguages, tagged with the language
 * code. An option is hidden and disabled unless languageShips accepts its code. btnGo_Click stores
 * the checked, enabled option's code with storeFirstLanguage and unloads the window. runModal
 * centres the window on the primary screen and calls a static hook once it is shown. Its local
 * loop ends when the window is destroyed or hidden.
 */
#include "shell/ui/firstlanguage.h"

#include "shell/firstlanguage.h"
#include "shell/ui/fullwindow.h"
#include "shell/ui/pictures.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace tarsel::ui {
namespace {

// Sizes in twips, turned into pixels by px; options start at kOptionsLeft, kOptionsTop in three
// columns of kColumnWidth, with rows kRowHeight apart.
constexpr int kWidth = 6600;   // twips
constexpr int kHeight = 4800;
constexpr int kBarHeight = 900;
constexpr int kColumns = 3;
constexpr int kColumnWidth = 1900;
constexpr int kRowHeight = 420;
constexpr int kOptionsLeft = 450;
constexpr int kOptionsTop = 1700;

// A function-local static shared by every window; empty until setShownHook sets it.
std::function<void(FirstLanguageWindow*)>& shownHook() {
    static std::function<void(FirstLanguageWindow*)> hook;
    return hook;
}

}  // namespace

FirstLanguageWindow::FirstLanguageWindow() : TarselWindow(QStringLiteral("frmFirstLanguage")) {
    setWindowTitle(QStringLiteral("Tarsel"));
    resize(px(kWidth), px(kHeight));

    auto* image7 = new QLabel(this);
    image7->setObjectName(QStringLiteral("Image7"));
    image7->setPixmap(picture(Picture::ProductTarsel, 48));
    image7->setGeometry(px(300), px(kBarHeight) + 12, 48, 48);

    QLabel* label1 = plainLabel(QStringLiteral("DATA MANAGER"), this, QStringLiteral("Label1"));
    label1->setGeometry(px(300) + 60, px(kBarHeight) + 12, px(kWidth) - px(300) - 80, 48);
    label1->setStyleSheet(QStringLiteral("color: #123456; font-size: 20px; font-weight: bold; letter-spacing: 2px;"));

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Only the languages whose file ships are shown, in the order of the
    // table, without gaps.
    int shown = 0;
    for (int i = 0; i < int(kFirstRunLanguages.size()); ++i) {
        const auto& lang = kFirstRunLanguages[i];
        auto* option = new QRadioButton(QString::fromLatin1(lang.caption), this);
        option->setObjectName(QStringLiteral("codLanguage%1").arg(i));
        option->setProperty("Tag", QString::number(lang.code));
        // None is selected when the window opens.
        option->setChecked(false);
        const bool offered = languageShips(lang.code);
        option->setVisible(offered);
        option->setEnabled(offered);
        // Place comes from the count of offered options before this one, so hidden ones leave no
        // gap: with entries 0 and 2 shipping and 1 not, entry 2 takes column 1 of row 0.
        const int col = shown % kColumns;
        const int row = shown / kColumns;
        if (offered) ++shown;
        option->setGeometry(px(kOptionsLeft + col * kColumnWidth), px(kOptionsTop + row * kRowHeight),
                            px(kColumnWidth), px(kRowHeight));
        // The group id is the table index and options_ keeps table order, so codLanguage(i) is
        // table entry i, hidden or not.
        group->addButton(option, i);
        options_ << option;
    }

    btnGo_ = new QPushButton(QStringLiteral(">>"), this);
    btnGo_->setObjectName(QStringLiteral("btnGo"));
    btnGo_->setGeometry(px(kWidth) - px(1500), px(kHeight) - px(800), px(1200), px(480));
    connect(btnGo_, &QPushButton::clicked, this, &FirstLanguageWindow::btnGo_Click);
}

void FirstLanguageWindow::setShownHook(std::function<void(FirstLanguageWindow*)> hook) {
    shownHook() = std::move(hook);
}

void FirstLanguageWindow::btnGo_Click() {
    for (QRadioButton* option : options_) {
        // The exclusive group lets at most one option be checked; a checked but disabled option is
        // passed over.
        if (!option->isChecked() || !option->isEnabled()) continue;
        storeFirstLanguage(option->property("Tag").toString().toInt());
        unload();
        return;
    }
    // Nothing chosen: the window stays open.
}

void FirstLanguageWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette::kPanel);
    paintBoxWindow(p, rect(), px(kBarHeight), 24);
}

void FirstLanguageWindow::runModal() {
    // QPointer becomes null if the window is deleted while the loop runs, so every later use
    // checks it first.
    QPointer<FirstLanguageWindow> w = new FirstLanguageWindow;
    w->setWindowModality(Qt::ApplicationModal);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        w->move(g.x() + (g.width() - w->width()) / 2, g.y() + (g.height() - w->height()) / 2);
    }
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Hiding the window ends the loop as well as destroying it.
    QObject::connect(w, &TarselWindow::visibilityChanged, &loop, [w, &loop] {
        if (!w || !w->isVisible()) loop.quit();
    });
    w->show();
    if (shownHook()) shownHook()(w);
    // Ends when the window closes (a language chosen, or closed by the
    // window manager) and when the program quits.
    if (w && w->isVisible()) loop.exec();
    // Unloads the window if it still exists after the loop, whichever way the loop ended.
    if (w) w->unload();
}

}  // namespace tarsel::ui
