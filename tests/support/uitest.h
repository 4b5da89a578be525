#pragma once
// Helpers of the window tests: one offscreen QApplication for the whole
// test program, event pumping, and a window model that records program
// ends instead of ending the test program.
#include "platform/messages.h"
#include "shell/ui/windowmodel.h"

#include "support/testenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tarsel::test {

inline QApplication* guiApp() {
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "shell_ui_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Lets events run for `ms` milliseconds, or until `done` holds.
inline bool pumpUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done && done()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done && done();
}
inline void pump(int ms = 30) { pumpUntil({}, ms); }

// The window model with every window of the program registered and the
// program's ends recorded in `ends` ("reason|code").
struct ModelScope {
    ModelScope();
    ~ModelScope();
    WindowModel& model() { return WindowModel::instance(); }
    QStringList ends;
};

// A message presenter that records each box and answers with `answer`.
struct RecordingPresenter : MessagePresenter {
    int answer = kAnswerOk;
    QStringList shown;  // "style|title|text"
    int message(const QString& text, int style, const QString& title) override {
        shown << QStringLiteral("%1|%2|%3").arg(style).arg(title, text);
        return answer;
    }
    QString input(const QString& text, const QString& title) override {
        shown << QStringLiteral("input|%1|%2").arg(title, text);
        return QString();
    }
    QString choice(const QString& text, const QString& title, const QStringList&) override {
        shown << QStringLiteral("choice|%1|%2").arg(title, text);
        return QString();
    }
};

// The visible top-level window of that name, or nullptr.
QWidget* visibleWindow(const QString& name);

// A window test's world: the window model with every window of the
// program, a temporary application folder, and a presenter that records
// every box. TearDown leaves nothing behind (work database, instance lock,
// command line).
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& relative) const { return app->path() + "/" + relative; }

    std::unique_ptr<ModelScope> scope;
    std::unique_ptr<TempAppDir> app;
    std::shared_ptr<RecordingPresenter> presenter;
};

}  // namespace tarsel::test
