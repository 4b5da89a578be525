#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/ui/application.h"

#include "platform/userfile.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

uid_t ownerOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

}  // namespace

// The program started with sudo saves an export from a user's folder: a
// folder made with the dialog's "Create New Folder" button (or its menu
// entry) is that user's, like everything the program makes, and so is the
// export saved into it.
TEST(Application, WhatTheSaveDialogMakesGoesThroughTheRule) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
    constexpr uid_t kUser = 4291;
    constexpr gid_t kGroup = 4391;
    setSaveFileHook({});
    int argc = 1;
    char name[] = "application_test";
    char* argv[] = {name, nullptr};
    platform::Application app(argc, argv);
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "the menu entry" : "the button");
        QTemporaryDir dir;
        const QString users = dir.path() + "/users";
        ASSERT_TRUE(QDir().mkdir(users));
        ASSERT_EQ(::chown(QFile::encodeName(users).constData(), kUser, kGroup), 0);
        QString made;
        QTimer::singleShot(0, [&] {
            auto* dialog = waitForModal<QFileDialog>();
            if (!dialog) return;
            if (byMenu) {
                if (auto* entry = dialog->findChild<QAction*>("qt_new_folder_action")) entry->trigger();
            } else if (auto* button = dialog->findChild<QAbstractButton*>("newFolderButton")) {
                button->click();
            }
            const QStringList folders = QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (folders.size() == 1) made = users + "/" + folders.first();
            dialog->selectFile(made + "/export.csv");
            static_cast<QDialog*>(dialog)->accept();  // as its Save button
        });
        const QString chosen = saveFileDialog(nullptr, "Save", users + "/export.csv", "CSV files (*.csv)");
        ASSERT_FALSE(made.isEmpty()) << "no folder made";
        EXPECT_EQ(ownerOf(made), kUser) << made.toStdString();
        ASSERT_EQ(QFileInfo(chosen).absolutePath(), made) << chosen.toStdString();
        QString error;
        ASSERT_TRUE(userfile::writeWhole(chosen, "a;b\r\n", &error)) << error.toStdString();
        EXPECT_EQ(ownerOf(chosen), kUser);
    }
}
