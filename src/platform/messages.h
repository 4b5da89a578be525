#pragma once
// The program's message, input and choice boxes. Every call goes through
// this one service: it writes the TARSEL_TRACE line, answers at once under
// TARSEL_AUTOANSWER, and otherwise hands the call to the installed
// presenter (the shell's own box window in the GUI program, a console
// presenter in tarselctl). Each call gets its own answer, also when calls
// nest.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tarsel {

// Answers: 1 OK, 6 Yes, 7 No, 0 closed (double-click or window manager).
enum MsgAnswer { kAnswerClosed = 0, kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual int message(const QString& text, int style, const QString& title) = 0;
    // "" when answered No or closed.
    virtual QString input(const QString& text, const QString& title) = 0;
    // `items` already split at "//" (stopping at the first empty item).
    virtual QString choice(const QString& text, const QString& title, const QStringList& items) = 0;
    // The platform's plain box (platformMessage). The GUI program shows it
    // modal to the program's windows; a presenter without a box of its own
    // shows it as a message (style 0 as the information icon with OK).
    virtual int platformBox(const QString& text, int style, const QString& title) {
        return message(text, style == 0 ? 64 : style, title);
    }
};

// The program's title: the title of every box whose caller gives none
// (an empty or blank title), and of the windows without one of their own.
QString programTitle();

void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter);
std::shared_ptr<MessagePresenter> messagePresenter();

int myMsg(const QString& text, int style, const QString& title);
QString myInput(const QString& text, int style, const QString& title);
QString myDialog(const QString& text, int style, const QString& title, const QString& items);

// The plain platform box used for a few diagnostics (start-up failure, a
// table that can't be built, a decoder's failure): shown by the box set
// with setPlatformBox while no presenter is installed, otherwise handed to
// the presenter's platformBox. `style` as the platform's box reads it
// (platform/messagestyle.h): 0 is OK alone without an icon. The answer is
// the button's (1 OK, 2 Cancel, ... 6 Yes, 7 No).
int platformMessage(const QString& text, const QString& title = QString(), int style = 0);
// The widget side of the platform (platform/ui/application.h) puts the
// plain box in place for the life of the program's application object; an
// empty box takes it away.
using PlatformBox = std::function<int(const QString& text, const QString& title, int style)>;
void setPlatformBox(PlatformBox box);

// Splits "A//B////C" into {"A","B"}: stops at the first empty field.
QStringList splitDialogItems(const QString& items);

// ---- automatic (unattended) runs -------------------------------------
// Automatic runs never block on a box: the error is kept as the run's last
// error text and appended to acquisition.log in the work folder (made, like
// every file the program makes, so that its user's runs can write it after
// root's). A log that can't be written is said once for each reason: the
// reason ("<file>: <reason>") is kept as an error itself and written on the
// standard error.
void setAcquisitionLogFolder(const QString& folder);
void logAutomaticError(const QString& text);
// Why the last error could not be written to acquisition.log, "" when it was.
QString acquisitionLogFault();
QString lastAutomaticError();
// How many errors automatic runs kept so far (the same text twice counts twice).
int automaticErrorCount();
// The errors kept after the first `count` of them (an automaticErrorCount()
// taken earlier), oldest first; at most the last 1000.
QStringList automaticErrorsSince(int count);

}  // namespace tarsel
