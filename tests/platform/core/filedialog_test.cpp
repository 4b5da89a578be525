#include "platform/filedialog.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tarsel;

// The save-file dialog is a widget the platform's own library does not hold:
// a test's hook answers first, then the dialog put in place (by the
// program's application object); with neither the call is cancelled, so a
// run without widgets never waits on a dialog.
TEST(SaveFileDialog, HookThenTheDialogPutInPlaceThenCancelled) {
    setSaveFileHook({});
    setSaveFileWindow({});
    EXPECT_EQ(saveFileDialog(nullptr, "Save", "/tmp/a.csv", "CSV files (*.csv)"), QString());

    QStringList asked;
    setSaveFileWindow([&](QWidget*, const QString& title, const QString& initial, const QString& filter) {
        asked << title + "|" + initial + "|" + filter;
        return QStringLiteral("/tmp/b.csv");
    });
    EXPECT_EQ(saveFileDialog(nullptr, "Save", "/tmp/a.csv", "CSV files (*.csv)"), "/tmp/b.csv");
    EXPECT_EQ(asked, QStringList{"Save|/tmp/a.csv|CSV files (*.csv)"});

    setSaveFileHook([](const QString&, const QString&, const QString&) { return QStringLiteral("/tmp/c.csv"); });
    EXPECT_EQ(saveFileDialog(nullptr, "Save", "/tmp/a.csv", "CSV files (*.csv)"), "/tmp/c.csv");
    EXPECT_EQ(asked.size(), 1);

    setSaveFileHook({});
    setSaveFileWindow({});
}
