#pragma once
// frmSplash: the program's first window. Its load step runs the start-up
// sequence; without a command line it shows itself as a splash screen and
// opens the main menu three seconds later.
#include "shell/ui/startup.h"
#include "shell/ui/tarselwindow.h"

#include <QTimer>

class QLabel;

namespace tarsel::ui {

// Start-up hooks of the GUI program: the primary screen, the first-run
// language window. (Under the offscreen platform the screen is sized with
// QT_QPA_PLATFORM=offscreen:configfile=<json file>.)
StartupHooks guiStartupHooks();

class SplashWindow : public TarselWindow {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 3000;

    SplashWindow();
    // Form_Load: the sequence and what follows from its outcome.
    void Form_Load(const QString& commandLine, const StartupHooks& hooks = guiStartupHooks());
    const StartupResult& result() const { return result_; }
    const QTimer& timer1() const { return timer1_; }
    QLabel* header() const { return lblHeader_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Timer1_Timer();
    void applyLook();

    StartupResult result_;
    QTimer timer1_;
    QLabel* imgTarsel_;
    QLabel* imgKRVT_;
    QLabel* imgMinaro_;
    QLabel* imgMinaro600_;
    QLabel* lblHeader_;
    QLabel* label3_;
};

}  // namespace tarsel::ui
