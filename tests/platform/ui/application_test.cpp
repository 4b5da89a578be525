#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/ui/application.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

// The modal widget of type W once it shows, within five seconds.
template <class W>
W* waitForModal() {
    W* found = nullptr;
    QTimer poll;
    poll.setInterval(10);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        found = qobject_cast<W*>(QApplication::activeModalWidget());
        if (found) loop.quit();
    });
    poll.start();
    deadline.start(5000);
    loop.exec();
    return found;
}

}  // namespace

// The program's application object puts the platform's two widget dialogs
// in place for its life: the plain box of platformMessage and the save-file
// dialog.
TEST(Application, PutsThePlainBoxAndTheSaveDialogInPlaceForItsLife) {
    qunsetenv("TARSEL_AUTOANSWER");
    setMessagePresenter(nullptr);
    setSaveFileHook({});
    int argc = 1;
    char name[] = "application_test";
    char* argv[] = {name, nullptr};
    {
        platform::Application app(argc, argv);
        QString boxText;
        QTimer::singleShot(0, [&] {
            if (auto* box = waitForModal<QMessageBox>()) {
                boxText = box->windowTitle() + "|" + box->text();
                box->accept();
            }
        });
        EXPECT_EQ(platformMessage("Start-up failed"), kAnswerOk);
        EXPECT_EQ(boxText, "Tarsel|Start-up failed");

        bool dialogShown = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = waitForModal<QFileDialog>()) {
                dialogShown = true;
                dialog->reject();
            }
        });
        EXPECT_EQ(saveFileDialog(nullptr, "Save", QString(), "CSV files (*.csv)"), QString());
        EXPECT_TRUE(dialogShown);
    }
    // Gone with the application object: nothing shows, the call is cancelled.
    EXPECT_EQ(saveFileDialog(nullptr, "Save", QString(), "CSV files (*.csv)"), QString());
}
