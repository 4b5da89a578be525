#include "platform/messages.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/filefaults.h"
#include "platform/inplace.h"
#include "platform/messagestyle.h"
#include "platform/rootowner.h"
#include "platform/trace.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tarsel {
namespace {

constexpr qsizetype kRecentErrors = 1000;

struct State {
    std::shared_ptr<MessagePresenter> presenter;
    PlatformBox platformBox;
    QString logFolder;
    QString logFault;            // why the last line could not be logged
    QStringList toldLogFaults;   // each said once
    QString lastError;
    int errorCount = 0;
    QStringList recentErrors;  // the last kRecentErrors texts, oldest first
    int inputIndex = 0;
};

State& state() {
    static State s;
    return s;
}

// TARSEL_AUTOANSWER=<n>: every box is answered at once with n; inputs get
// "" or, in turn, the "|"-separated texts of TARSEL_AUTOANSWER_INPUT.
bool autoAnswer(int* answer) {
    QByteArray v = qgetenv("TARSEL_AUTOANSWER");
    if (v.isEmpty()) return false;
    bool ok = false;
    int n = v.toInt(&ok);
    *answer = ok ? n : 0;
    return true;
}

QString autoInput(int answer) {
    if (answer == kAnswerNo || answer == kAnswerClosed) return QString("");
    QString all = qEnvironmentVariable("TARSEL_AUTOANSWER_INPUT");
    if (all.isEmpty()) return QString("");
    QStringList items = all.split('|');
    QString t = items.value(state().inputIndex % items.size());
    ++state().inputIndex;
    return t;
}

// Without a presenter (tarselctl, tests): print the box and answer OK/Yes,
// "" for inputs, so nothing ever waits on a box nobody can see.
class ConsolePresenter : public MessagePresenter {
public:
    int message(const QString& text, int style, const QString& title) override {
        QTextStream(stderr) << "[" << title << "] " << text << Qt::endl;
        // The first button of the style: Yes for a question, else OK.
        return style == 0 ? kAnswerOk : decodeStyle(style).buttons.value(0, kAnswerOk);
    }
    QString input(const QString& text, const QString& title) override {
        QTextStream(stderr) << "[" << title << "] " << text << Qt::endl;
        return QString("");
    }
    QString choice(const QString& text, const QString& title, const QStringList&) override {
        QTextStream(stderr) << "[" << title << "] " << text << Qt::endl;
        return QString("");
    }
};

// A box always has a title: the caller's, or the program's.
QString titleOf(const QString& title) { return title.trimmed().isEmpty() ? programTitle() : title; }

}  // namespace

QString programTitle() { return QStringLiteral("Tarsel"); }

void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter) { state().presenter = std::move(presenter); }

std::shared_ptr<MessagePresenter> messagePresenter() {
    if (!state().presenter) state().presenter = std::make_shared<ConsolePresenter>();
    return state().presenter;
}

int myMsg(const QString& text, int style, const QString& callerTitle) {
    const QString title = titleOf(callerTitle);
    trace::messageBox(style, title, text);
    int answer = 0;
    if (autoAnswer(&answer)) return answer;
    auto p = messagePresenter();  // keeps the presenter alive across nested calls
    return p->message(text, style, title);
}

QString myInput(const QString& text, int style, const QString& callerTitle) {
    const QString title = titleOf(callerTitle);
    trace::messageBox(style, title, text);
    int answer = 0;
    if (autoAnswer(&answer)) return autoInput(answer);
    auto p = messagePresenter();
    return p->input(text, title);
}

QString myDialog(const QString& text, int style, const QString& callerTitle, const QString& items) {
    const QString title = titleOf(callerTitle);
    trace::messageBox(style, title, text);
    int answer = 0;
    if (autoAnswer(&answer)) return autoInput(answer);
    auto p = messagePresenter();
    return p->choice(text, title, splitDialogItems(items));
}

int platformMessage(const QString& text, const QString& callerTitle, int style) {
    const QString title = titleOf(callerTitle);
    trace::messageBox(style, title, text);
    int answer = 0;
    if (autoAnswer(&answer)) return answer;
    if (state().platformBox && !state().presenter) return state().platformBox(text, title, style);
    auto p = messagePresenter();
    return p->platformBox(text, style, title);
}

void setPlatformBox(PlatformBox box) { state().platformBox = std::move(box); }

QStringList splitDialogItems(const QString& items) {
    QStringList out;
    for (const QString& f : items.split(QStringLiteral("//"))) {
        if (f.isEmpty()) break;
        out << f;
    }
    return out;
}

void setAcquisitionLogFolder(const QString& folder) { state().logFolder = folder; }

namespace {

// Keeps `text` as the last error of the automatic runs.
void keepAutomaticError(const QString& text) {
    state().lastError = text;
    ++state().errorCount;
    state().recentErrors.append(text);
    if (state().recentErrors.size() > kRecentErrors) state().recentErrors.removeFirst();
}

// Appends `line` to the log `file`, made by the rule of every file the
// program makes (a log root made is its folder's owner's). Why it could
// not ("<file>: <reason>"), "" when it did. Nothing there is opened so that
// it could wait (a named pipe).
QString appendToLog(const QString& file, const QByteArray& line) {
    const auto fault = [&](const QString& reason) { return QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason; };
    filefault::Reason kind{};
    if (filefault::notAFile(file, &kind)) return fault(filefault::text(kind));
    QString refused;
    const int fd = rootowner::openOrCreate(file, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, &refused);
    if (fd < 0) return fault(refused.isEmpty() ? filefault::systemText(errno) : refused);
    // Written where it stands: what was opened is checked first (one with
    // other hard links is some other file too, a settings file; one of
    // another user is not this run's to write).
    const QString unfit = inplace::fault(fd, file);
    QString why = unfit.isEmpty() ? QString() : fault(unfit);
    for (qsizetype done = 0; why.isEmpty() && done < line.size();) {
        const ssize_t n = ::write(fd, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) why = fault(filefault::systemText(n < 0 ? errno : EIO));
        else done += n;
    }
    ::close(fd);
    return why;
}

}  // namespace

void logAutomaticError(const QString& text) {
    keepAutomaticError(text);
    if (state().logFolder.isEmpty()) return;
    const QString line = now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + " " + QString(text).replace('\n', ' ');
    state().logFault = appendToLog(state().logFolder + QStringLiteral("/acquisition.log"), line.toUtf8() + "\n");
    // A log that can't be written is said once for each reason: kept as
    // an error of the automatic runs itself, and on the standard error.
    const QString& why = state().logFault;
    if (why.isEmpty() || state().toldLogFaults.contains(why)) return;
    state().toldLogFaults.append(why);
    keepAutomaticError(why);
    QTextStream(stderr) << why << Qt::endl;
}

QString acquisitionLogFault() { return state().logFault; }

QString lastAutomaticError() { return state().lastError; }

int automaticErrorCount() { return state().errorCount; }

QStringList automaticErrorsSince(int count) {
    const QStringList& recent = state().recentErrors;
    const qsizetype n = std::clamp<qsizetype>(state().errorCount - qsizetype(count), 0, recent.size());
    return recent.mid(recent.size() - n);
}

}  // namespace tarsel
