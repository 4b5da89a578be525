#include "platform/messages.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/messagestyle.h"
#include "platform/trace.h"

#include <QFile>
#include <QTextStream>

namespace tarsel {
namespace {

constexpr qsizetype kRecentErrors = 1000;

struct State {
    std::shared_ptr<MessagePresenter> presenter;
    PlatformBox platformBox;
    QString logFolder;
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

void logAutomaticError(const QString& text) {
    state().lastError = text;
    ++state().errorCount;
    state().recentErrors.append(text);
    if (state().recentErrors.size() > kRecentErrors) state().recentErrors.removeFirst();
    if (state().logFolder.isEmpty()) return;
    QFile f(state().logFolder + QStringLiteral("/acquisition.log"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QString line = now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + " " + QString(text).replace('\n', ' ');
    f.write(line.toUtf8() + "\n");
}

QString lastAutomaticError() { return state().lastError; }

int automaticErrorCount() { return state().errorCount; }

QStringList automaticErrorsSince(int count) {
    const QStringList& recent = state().recentErrors;
    const qsizetype n = std::clamp<qsizetype>(state().errorCount - qsizetype(count), 0, recent.size());
    return recent.mid(recent.size() - n);
}

}  // namespace tarsel
