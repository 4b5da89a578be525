#pragma once
// The start-up sequence of the program (the load step of the start-up
// window): fills the application context, refuses a second instance, has
// the user choose a language on the first run, checks the screen size,
// creates the folders and the empty plant list the rest of the program
// expects, prepares the viewer's work database, and opens the viewer
// directly when a command line asks for it.
//
// The steps are numbered 0 to 12 in order (loadStep); a failure names the
// step it met.
#include "shell/instancelock.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace tarsel {

// What the sequence asks of the screen and of the user.
struct StartupHooks {
    // Screen size and work area (screen less the task bar), pixels.
    std::function<QSize()> screenSize;
    std::function<QRect()> workArea;
    // Shows the first-run language window modally; it stores the code in
    // config.ini and in gLanguage.
    std::function<void()> chooseFirstLanguage;
    // The language of the system's user interface (firstlanguage.h
    // systemLanguage when not set): what the start-up tells before
    // config.ini names a language is told in it.
    std::function<int()> systemLanguage;
};

// Splash picture and header by data-source mode.
enum class SplashPicture { Tarsel, Minaro, Minaro600, KRVT };

struct StartupResult {
    enum class Outcome {
        ShowSplash,      // no command line: splash, then the main menu
        CommandLine,     // the viewer was opened (or nothing, without a valid switch)
        SecondInstance,  // another instance runs: end silently
        ScreenTooSmall,  // GENERAL/100, then end
        Failed,          // "Error on Load": failureText, then end
    };
    Outcome outcome = Outcome::ShowSplash;
    int loadStep = 0;
    QString failureText;
    SplashPicture picture = SplashPicture::Tarsel;
    QString header = QStringLiteral("Tarsel Series");
};

// The minimum screen the windows are laid out for.
inline constexpr int kMinScreenWidth = 800;
inline constexpr int kMinScreenHeight = 600;
bool screenLargeEnough(const QSize& pixels);

// gWorkAreaWidth and gWorkAreaHeight (twips) of the context from the work
// area in pixels: its width, and its bottom edge as the height.
void setWorkArea(const QRect& pixels);

// Splash picture and header text of a data-source mode.
void splashLookForMode(const QString& mode, StartupResult* result);

// The start-up failure message: "Error on Load", the error number, "-",
// its description and "Step:" with the step, on three lines.
QString loadErrorText(int number, const QString& description, int loadStep);

// Runs the sequence. `commandLine` is the program's command line as one
// text (see commandline.h); it becomes the process's command line.
StartupResult runStartup(const QString& commandLine, const StartupHooks& hooks);

}  // namespace tarsel
