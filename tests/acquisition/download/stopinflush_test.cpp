// Stop pressed while a block's flush waits for a read of another program
// (a program that never lets the plant go: one that locked the folder, or
// a read past its turns), which the window says it waits for, ends the
// download at once: the blocks stored
// stay, the block not flushed is not stored and not reported, and the next
// download, once the plant is free, stores it exactly.
#include "downloadfixture.h"

#include "platform/folderlock.h"
#include "support/folderholder.h"

#include <QFile>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tarsel;

namespace {

// Whether a flush of this process waits for the plant: it holds the turn.
bool flushWaits(const QString& folder) { return test::turnHeld(folder); }

class StopInFlush : public dltest::DownloadTest {};

TEST_F(StopInFlush, StopEndsTheFlushsWaitForAnotherProgramsRead) {
    ASSERT_NO_FATAL_FAILURE(storeFirstBlock());
    bool isAuto = false;
    const qint64 stored = lastDownloadedBlock();
    makeRing(2, 200, 3, 0, {{2, blockImage(5, 6, true)}, {3, blockImage(6, 6)}});

    test::OtherFolderLock reader(plantFolder(), LOCK_SH);
    // Stop, pressed once a flush has waited a few turns; the wait goes on
    // meanwhile, and the program's events (this timer) run in it. The
    // window says what the run waits for.
    bool pressed = false;
    int turnsInWait = 0;
    QString statusInWait;
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (pressed || !flushWaits(plantFolder()) || ++turnsInWait < 3) return;
        pressed = true;
        statusInWait = dl_->display().lblStatus;
        dl_->btnDetenerDescarga_Click();
    });
    stop.start(10);
    presenter->boxes.clear();
    dl_->DescargaIncremental(isAuto);
    stop.stop();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(statusInWait, dl("24"));
    EXPECT_FALSE(dl_->lastRunOk());
    // The plant is still read by the other program: the run did not wait
    // for it.
    EXPECT_FALSE(flushWaits(plantFolder()));
    EXPECT_EQ(presenter->texts(), QStringList{dl("102")});
    EXPECT_EQ(probeRows(0), 6);
    EXPECT_EQ(lastDownloadedBlock(), stored);

    reader.letGo();
    presenter->boxes.clear();
    dl_->DescargaIncremental(isAuto);
    ASSERT_TRUE(dl_->lastRunOk()) << presenter->texts().join('\n').toStdString();
    EXPECT_EQ(probeRows(0), 12);
    EXPECT_EQ(probeRows(1), 12);
    EXPECT_EQ(lastDownloadedBlock(), stored + 1);
}

}  // namespace
