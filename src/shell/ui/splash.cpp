/*
 * The program's first window. The constructor lays out four product pictures in one spot (only the
 * Tarsel one shown), a header and a version line. Form_Load adopts the window into the window
 * model and runs the start-up sequence while the model's Hold is in place. It then acts on the
 * outcome: it ends the program (after a box for a screen that is too small or a failed load),
 * unloads the window, or centres and shows it as a splash and starts the single-shot timer. When
 * the timer fires, the window hands over to the main menu. guiStartupHooks gives the sequence the
 * primary screen's sizes and the first-run language window.
 */
#include "shell/ui/splash.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "shell/language.h"
#include "shell/ui/firstlanguage.h"
#include "shell/ui/fullwindow.h"
#include "shell/ui/pictures.h"
#include "shell/ui/windowmodel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace tarsel::ui {
namespace {

constexpr int kWidth = 7200;   // twips
constexpr int kHeight = 4200;
constexpr int kPicture = 150;  // pixels

// The four pictures share one geometry, stacked on top of each other; applyLook makes only the one
// for the mode visible.
QLabel* productPicture(Picture kind, const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(picture(kind, kPicture));
    l->setGeometry(px(450), px(900), kPicture, kPicture);
    l->hide();
    return l;
}

}  // namespace

StartupHooks guiStartupHooks() {
    StartupHooks h;
    h.screenSize = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        // Without a primary screen the hook returns an invalid, default-built size.
        return s ? s->geometry().size() : QSize();
    };
    h.workArea = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->availableGeometry() : QRect();
    };
    h.chooseFirstLanguage = [] { FirstLanguageWindow::runModal(); };
    return h;
}

SplashWindow::SplashWindow() : TarselWindow(QStringLiteral("frmSplash")) {
    setWindowTitle(QStringLiteral("Tarsel"));
    resize(px(kWidth), px(kHeight));
    imgTarsel_ = productPicture(Picture::ProductTarsel, QStringLiteral("imgTarsel"), this);
    imgTarsel_->show();
    imgKRVT_ = productPicture(Picture::ProductKRVT, QStringLiteral("imgKRVT"), this);
    imgMinaro_ = productPicture(Picture::ProductMinaro, QStringLiteral("imgMinaro"), this);
    imgMinaro600_ = productPicture(Picture::ProductMinaro600, QStringLiteral("imgMinaro600"), this);

    lblHeader_ = plainLabel(QStringLiteral("Tarsel Series"), this, QStringLiteral("lblHeader"));
    // The header starts 24 pixels right of the picture. Its right edge is px(450) + kPicture + 24
    // + the width = px(kWidth) - 16, so it stays 16 pixels inside the window.
    lblHeader_->setGeometry(px(450) + kPicture + 24, px(1200), px(kWidth) - px(450) - kPicture - 40, 64);
    lblHeader_->setWordWrap(true);
    lblHeader_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblHeader_->setStyleSheet(QStringLiteral("color: #123456; font-size: 21px; font-weight: bold;"));

    // The version shows as "0.1" when the application has no version set.
    label3_ = plainLabel(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion().isEmpty()
                                                               ? QStringLiteral("0.1")
                                                               : QCoreApplication::applicationVersion()),
                         this, QStringLiteral("Label3"));
    // The version line sits 8 pixels under the header, with the same x and width.
    label3_->setGeometry(lblHeader_->x(), lblHeader_->geometry().bottom() + 8, lblHeader_->width(), 20);
    label3_->setStyleSheet(QStringLiteral("color: #5a6270;"));

    // Single shot, so the hand-over to the main menu happens once.
    timer1_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, &SplashWindow::Timer1_Timer);
}

void SplashWindow::applyLook() {
    imgTarsel_->setVisible(result_.picture == SplashPicture::Tarsel);
    imgKRVT_->setVisible(result_.picture == SplashPicture::KRVT);
    imgMinaro_->setVisible(result_.picture == SplashPicture::Minaro);
    imgMinaro600_->setVisible(result_.picture == SplashPicture::Minaro600);
    lblHeader_->setText(result_.header);
}

void SplashWindow::Form_Load(const QString& commandLine, const StartupHooks& hooks) {
    WindowModel& model = WindowModel::instance();
    model.adopt(this);
    {
        // No window is visible while the sequence runs.
        WindowModel::Hold hold(&model);
        result_ = runStartup(commandLine, hooks);
        using O = StartupResult::Outcome;
        switch (result_.outcome) {
        case O::SecondInstance:
            // Each early return also ends the Hold's scope, since the Hold is destroyed on the way
            // out.
            model.endProgram(QStringLiteral("second instance"), 0);
            return;
        case O::ScreenTooSmall:
            myMsg(Translate(QStringLiteral("GENERAL"), QStringLiteral("100")), 1, QStringLiteral("Tarsel 1000"));
            model.endProgram(QStringLiteral("screen too small"), 1);
            return;
        case O::Failed:
            platformMessage(result_.failureText, QStringLiteral("Tarsel"));
            model.endProgram(QStringLiteral("error on load"), 1);
            return;
        case O::CommandLine:
            // The viewer took the start-up window's place (or, without a
            // valid switch, nothing did and the program ends).
            unload();
            return;
        case O::ShowSplash:
            break;
        }
        // Only the splash outcome reaches here, so the picture and header are set only for a
        // window that will be shown.
        applyLook();
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect g = s->geometry();
            // The centring adds the screen's own x and y, so it also holds for a screen that
            // doesn't start at (0, 0).
            move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
        }
        show();
        // The delay counts from here: after the first-run language window
        // when there was one.
        timer1_.start(scaledMs(kDelayMs));
    }
}

void SplashWindow::Timer1_Timer() { WindowModel::instance().transfer(this, window::kMainMenu); }

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, palette::kPanel.darker(104));
    p.fillRect(rect(), g);
    // The band along the bottom is px(300) tall in the bar colour. It is painted before
    // paintBoxWindow, so the border is drawn over it.
    p.fillRect(QRect(0, height() - px(300), width(), px(300)), palette::kBar);
    // The title bar is px(600) tall, with an 18-pixel wordmark.
    paintBoxWindow(p, rect(), px(600), 18);
}

}  // namespace tarsel::ui
