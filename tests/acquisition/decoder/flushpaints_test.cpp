// A block's flush runs none of the program's events (no click, no timer, no
// read of a view starts inside it, which would read half a block), yet the
// window repaints while it writes: the paints queued meanwhile are
// delivered, and nothing else.
#include "acquisition/decoder/pendingrows.h"
#include "platform/crashpoint.h"
#include "platform/folderlock.h"
#include "support/guiapp.h"
#include "support/sampleplant.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

// A window that asks to be painted again after every paint, and counts the
// paints made while a flush holds the plant.
class Watcher : public QWidget {
public:
    explicit Watcher(QString folder) : folder_(std::move(folder)) { resize(200, 100); }
    int paintsInFlush = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (folderlock::writerIn(folder_)) ++paintsInFlush;
        update();
    }

private:
    QString folder_;
};

TEST(FlushPaints, TheWindowRepaintsDuringAFlushAndNothingElseRuns) {
    test::ensureGuiApp();
    test::SamplePlant plant;
    Watcher w(plant.folder());
    w.show();
    QCoreApplication::processEvents();

    // A full block of eight probes: long enough for several paint turns.
    decoder::PendingRows rows;
    for (int i = 0; i < 6000; ++i) {
        decoder::SampleRow r;
        r.date = QStringLiteral("2024-03-%1 %2:%3:00")
                     .arg(1 + i / 1440, 2, 10, QLatin1Char('0'))
                     .arg(i / 60 % 24, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .toStdString();
        for (int p = 0; p < decoder::kProbeFiles; ++p) {
            r.value[size_t(p)] = float(p + i % 10);
            r.pf[size_t(p)] = 1000 + i * 10 + p;
        }
        r.analogStored = 0xFF;
        rows.samples.push_back(r);
    }
    // A click or a timer queued before the flush: it runs after the flush.
    bool ranInFlush = false, ran = false;
    QMetaObject::invokeMethod(
        &w,
        [&] {
            ran = true;
            ranInFlush = folderlock::writerIn(plant.folder());
        },
        Qt::QueuedConnection);
    w.update();
    decoder::RowCounts added;
    decoder::FlushFailure failure;
    ASSERT_TRUE(decoder::flushRows(plant.dataRoot(), plant.plant(), rows, added, failure))
        << failure.description.toStdString();
    EXPECT_EQ(added.probe, 6000 * decoder::kProbeFiles);
    // Painted again and again, not once: each paint asks for the next.
    EXPECT_GE(w.paintsInFlush, 2);
    EXPECT_FALSE(ran) << "an event other than a paint ran inside the flush";
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ranInFlush);
}

// Nothing of the program runs between two files of a flush, which the
// views must see change together: a call queued at the flush's first
// commit runs after its last.
TEST(FlushPaints, ACallQueuedAtTheFirstCommitRunsAfterTheLast) {
    test::ensureGuiApp();
    test::SamplePlant plant;
    decoder::PendingRows rows;
    decoder::SampleRow r;
    r.date = "2024-03-01 10:00:00";
    for (int p = 0; p < decoder::kProbeFiles; ++p) {
        r.value[size_t(p)] = float(p);
        r.pf[size_t(p)] = 1000 + p;
    }
    r.analogStored = 0xFF;
    rows.samples.push_back(r);
    int commits = 0, seenByTheCall = -1;
    QObject context;
    setPointObserver([&](const char* point) {
        if (std::string(point) != "commit") return;
        if (++commits == 1)
            QMetaObject::invokeMethod(&context, [&] { seenByTheCall = commits; }, Qt::QueuedConnection);
    });
    decoder::RowCounts added;
    decoder::FlushFailure failure;
    const bool flushed = decoder::flushRows(plant.dataRoot(), plant.plant(), rows, added, failure);
    setPointObserver({});
    ASSERT_TRUE(flushed) << failure.description.toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(commits, decoder::kProbeFiles);
    EXPECT_EQ(seenByTheCall, decoder::kProbeFiles);
}

// A block's flush takes the plant once for all its files: one exclusive
// hold from the first write to the last commit, not one per file (a flush
// that let the plant go and took it again before each later file would
// run no event between them, so only a count sees it).
TEST(FlushPaints, AFlushTakesThePlantOnceForAllItsFiles) {
    test::ensureGuiApp();
    test::SamplePlant plant;
    decoder::PendingRows rows;
    for (int i = 0; i < 3; ++i) {
        decoder::SampleRow r;
        r.date = QStringLiteral("2024-03-01 10:0%1:00").arg(i).toStdString();
        for (int p = 0; p < decoder::kProbeFiles; ++p) {
            r.value[size_t(p)] = float(p + i);
            r.pf[size_t(p)] = 2000 + 10 * i + p;
        }
        r.analogStored = 0xFF;
        rows.samples.push_back(r);
    }
    int holds = 0, commits = 0;
    setPointObserver([&](const char* point) {
        holds += std::string(point) == "plantheld";
        commits += std::string(point) == "commit";
    });
    decoder::RowCounts added;
    decoder::FlushFailure failure;
    const bool flushed = decoder::flushRows(plant.dataRoot(), plant.plant(), rows, added, failure);
    setPointObserver({});
    ASSERT_TRUE(flushed) << failure.description.toStdString();
    EXPECT_EQ(commits, decoder::kProbeFiles);
    EXPECT_EQ(holds, 1);
}

}  // namespace
