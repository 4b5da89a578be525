// The sample reader over its three sources: what a row gives for each kind
// of stored value, skipped dates, and the failures that end a read (a file
// that is no database, a damaged page met halfway through).
#include "platform/db.h"
#include "support/sampleplant.h"
#include "viewer/readpacing.h"
#include "viewer/samples.h"

#include <QFile>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::viewer;
using tarsel::test::SamplePlant;

namespace {

SampleLimits march() {
    SampleLimits l;
    l.from = *db::parseDate(QStringLiteral("2024-03-01 00:00:00"));
    l.to = *db::parseDate(QStringLiteral("2024-03-02 00:00:00"));
    return l;
}

SampleSource recorder(const SamplePlant& plant, const QString& tag) {
    return {DataSource::Ts1000, plant.folder() + "/" + tag + ".mdb", {}, {}};
}

// The same dates written to the three kinds of source: a recorder probe
// (value k, PF 100 + k), a Minaro column (10 + k) and a ZHQ device (20 + k
// with the state `stateOf(k)`); returns the three sources.
std::array<SampleSource, 3> threeSources(SamplePlant& plant, const std::vector<const char*>& dates,
                                         const std::function<QVariant(int)>& stateOf) {
    int k = 0;
    for (const char* d : dates) plant.recorderRow("probe1", d, k, 100 + k), ++k;
    k = 0;
    for (const char* d : dates) plant.minaroRow("T1", d, 10 + k++);
    const QString rec = plant.zhqFile(plant.dataRoot(), "DEV1");
    k = 0;
    for (const char* d : dates) {
        const QString t = QString::fromLatin1(d);
        plant.recRow(rec, t.left(10), t.mid(11), 1, 20 + k, stateOf(k));
        ++k;
    }
    return {recorder(plant, "probe1"),
            SampleSource{DataSource::Minaro, plant.dataRoot() + "/database/12345/data.mdb", "T1", {}},
            SampleSource{DataSource::Zhq, rec, {}, QStringLiteral("1")}};
}

// Every row as "hh:mm value|-- pf state", "--" for a value that is no number.
QStringList readAll(SampleStream& s) {
    QStringList out;
    Sample x;
    while (s.next(x)) {
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(sampleDateTime(x.when).toString("HH:mm"), x.numeric ? QString::number(x.value) : "--")
                   .arg(x.pf)
                   .arg(x.stateNull ? QStringLiteral("null") : QString::number(x.state));
    }
    return out;
}

}  // namespace

TEST(SampleStream, RecorderValuesOfEveryStoredKindAndSkippedDates) {
    SamplePlant plant;
    plant.recorderRow("probe1", "2024-03-01 10:00:00", 4, 7);
    plant.recorderRow("probe1", "2024-03-01 10:01:00", 4.5, 8);
    plant.recorderRow("probe1", "2024-03-01 10:02:00", QStringLiteral("6.25"), 9);
    plant.recorderRow("probe1", "2024-03-01 10:03:00", QStringLiteral("abc"), 10);
    plant.recorderRow("probe1", "2024-03-01 10:04:00", QVariant(), 11);
    plant.recorderRow("probe1", "2024-03-01 10:05", 5, 12);       // no seconds: read
    plant.recorderRow("probe1", "2024-03-01 1x:06:00", 5, 13);    // no date: skipped
    plant.recorderRow("probe1", "2024-03-02 00:00:01", 5, 14);    // after the period
    SampleStream s(recorder(plant, "probe1"), march());
    ASSERT_EQ(s.status(), SampleStream::Status::Ok) << s.error().toStdString();
    EXPECT_EQ(readAll(s), (QStringList{"10:00 4 7 null", "10:01 4.5 8 null", "10:02 6.25 9 null", "10:03 -- 10 null",
                                       "10:04 -- 11 null", "10:05 5 12 null"}));
    EXPECT_EQ(s.status(), SampleStream::Status::Ok);
    EXPECT_EQ(s.skippedRows(), 1);
    Sample x;
    EXPECT_FALSE(s.next(x)) << "an ended stream stays ended";
}

TEST(SampleStream, PfLimitsAndValuesOnly) {
    SamplePlant plant;
    for (int i = 0; i < 5; ++i) plant.recorderRow("probe2", QStringLiteral("2024-03-01 10:0%1:00").arg(i), i, 100 + i);
    SampleLimits l = march();
    l.pfFrom = 101;
    l.pfTo = 103;
    SampleStream s(recorder(plant, "probe2"), l);
    EXPECT_EQ(readAll(s), (QStringList{"10:01 1 101 null", "10:02 2 102 null", "10:03 3 103 null"}));
    SampleStream values(recorder(plant, "probe2"), march(), SampleFields::ValuesOnly);
    QStringList got;
    Sample x;
    while (values.next(x)) got << QString::number(x.value) + (x.when == 0 && x.pf == 0 ? "" : "?");
    EXPECT_EQ(got, (QStringList{"0", "1", "2", "3", "4"}));
}

TEST(SampleStream, ZhqStatesNullAndSet) {
    SamplePlant plant;
    const QString file = plant.zhqFile(plant.dataRoot(), "DEV1");
    plant.recRow(file, "2024-03-01", "10:00:00", 2, 3.5, 0);
    plant.recRow(file, "2024-03-01", "10:01:00", 2, 3.75, QVariant());
    plant.recRow(file, "2024-03-01", "10:02:00", 2, QVariant(), 4);
    SampleStream s({DataSource::Zhq, file, {}, QStringLiteral("2")}, march());
    ASSERT_EQ(s.status(), SampleStream::Status::Ok) << s.error().toStdString();
    EXPECT_EQ(readAll(s), (QStringList{"10:00 3.5 0 0", "10:01 3.75 0 null", "10:02 -- 0 4"}));
}

TEST(SampleStream, AFileThatIsNoDatabaseFailsWithItsReason) {
    SamplePlant plant;
    plant.recorderRow("probe3", "2024-03-01 10:00:00", 1);
    const QString path = plant.folder() + "/probe3.mdb";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, 'x'));
    f.close();
    SampleStream s(recorder(plant, "probe3"), march());
    EXPECT_EQ(s.status(), SampleStream::Status::Failed);
    EXPECT_FALSE(s.error().isEmpty());
    Sample x;
    EXPECT_FALSE(s.next(x));
}

TEST(SampleStream, ADamagedPageHalfwayEndsTheReadAsFailedAfterTheRowsBeforeIt) {
    SamplePlant plant;
    const QString path = plant.folder() + "/probe4.mdb";
    // Enough rows for many pages.
    for (int i = 0; i < 600; ++i)
        plant.recorderRow("probe4", db::formatDate(march().from.addSecs(60LL * i)), i, i);
    SampleStream check(recorder(plant, "probe4"), march());
    ASSERT_EQ(readAll(check).size(), 600);

    // Damage the last quarter of the file (table pages of the later rows).
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, 8 * 4096);
    f.seek(size - size / 4);
    f.write(QByteArray(int(size / 4), '\xA5'));
    f.close();

    SampleStream s(recorder(plant, "probe4"), march());
    ASSERT_EQ(s.status(), SampleStream::Status::Ok) << "the first pages are whole";
    const QStringList rows = readAll(s);
    EXPECT_GT(rows.size(), 0);
    EXPECT_LT(rows.size(), 600);
    EXPECT_EQ(s.status(), SampleStream::Status::Failed);
    EXPECT_FALSE(s.error().isEmpty());
}

// A read released between rows (as before every cooperative wait) closes
// its file and goes on after the last row read: rows of one time, rows
// with unreadable dates, one time written two ways side by side (without
// seconds, with a "T") and the period's ends come out exactly as in one
// piece, for the three kinds of sources and every field choice.
TEST(SampleStream, AReleasedReadGoesOnWhereItStoodWithNothingOpen) {
    SamplePlant plant;
    const char* dates[] = {"2024-03-01 10:00:00", "2024-03-01 10:00:00", "2024-03-01 10:00:00",
                           "2024-03-01 10:01:00", "2024-03-01 1x:02:00", "2024-03-01 1x:02:00",
                           "2024-03-01 10:03",    "2024-03-01 10:03:00", "2024-03-01 10:03:00",
                           "2024-03-01 23:59:59", "2024-03-01T23:59:59", "2024-03-01T23:59:59"};
    const auto sources = threeSources(plant, {std::begin(dates), std::end(dates)},
                                      [](int k) { return k % 2 ? QVariant(1) : QVariant(); });
    plant.recorderRow("probe1", "2024-03-02 00:00:01", 99, 1);  // after the period
    auto rowsOf = [](SampleStream& s, bool release) {
        QStringList out;
        Sample x;
        if (release) s.release();  // before the first row too
        while (s.next(x)) {
            out << QStringLiteral("%1 %2 %3 %4").arg(x.when).arg(x.value).arg(x.pf).arg(x.stateNull ? -1 : x.state);
            if (release) {
                s.release();
                EXPECT_EQ(db::openCount(), 0) << "a released read holds no file open";
            }
        }
        return out + QStringList{QString::number(s.skippedRows())};
    };
    for (const SampleSource& src : sources)
        for (const SampleFields fields :
             {SampleFields::All, SampleFields::ValuesOnly, SampleFields::ValuesOfReadableDates}) {
            SampleStream whole(src, march(), fields), sliced(src, march(), fields);
            const QStringList expected = rowsOf(whole, false);
            EXPECT_EQ(rowsOf(sliced, true), expected) << src.path.toStdString() << " " << int(fields);
            EXPECT_EQ(sliced.status(), SampleStream::Status::Ok);
            EXPECT_EQ(expected.size(), fields == SampleFields::ValuesOnly ? 13 : 11);
        }
}

// The sources' work clock (the slice clock of the tests of slices) counts
// what a read costs: kOpenWork for each opening of a source, the first one
// and each one after a release, and one for each row read.
TEST(SampleStream, TheWorkClockCountsEachOpeningAndEachRowRead) {
    SamplePlant plant;
    const char* dates[] = {"2024-03-01 10:00:00", "2024-03-01 10:01:00", "2024-03-01 10:02:00",
                           "2024-03-01 10:03:00", "2024-03-01 10:04:00"};
    const auto sources = threeSources(plant, {std::begin(dates), std::end(dates)}, [](int) { return QVariant(1); });
    for (const SampleSource& src : sources) {
        SCOPED_TRACE(src.path.toStdString());
        std::unique_ptr<SampleStream> s;
        Sample rows[5];
        const struct {
            const char* what;
            std::function<void()> step;
            qint64 work;
        } steps[] = {
            {"opened", [&] { s = std::make_unique<SampleStream>(src, march()); }, kOpenWork},
            {"two rows read", [&] { EXPECT_EQ(s->read(rows, 2), 2); }, 2},
            {"released", [&] { s->release(); }, 0},
            {"opened again, a row read", [&] { EXPECT_EQ(s->read(rows, 1), 1); }, kOpenWork + 1},
            {"the last two read", [&] { EXPECT_EQ(s->read(rows, 5), 2); }, 2},
        };
        for (const auto& step : steps) {
            const qint64 before = sourceWork();
            step.step();
            EXPECT_EQ(sourceWork() - before, step.work) << step.what;
        }
        EXPECT_EQ(s->status(), SampleStream::Status::Ok);
    }
}

// The statistics' reading: the value of each row whose date reads, the
// date only checked (no time, no PF handed out).
TEST(SampleStream, ValuesOfReadableDatesSkipsUnreadableDatesAndGivesNoTime) {
    SamplePlant plant;
    plant.recorderRow("probe2", "2024-03-01 10:00:00", 1, 7);
    plant.recorderRow("probe2", "2024-02-30 10:00:00", 2, 8);  // no such day, inside the period's text range
    plant.recorderRow("probe2", "2024-03-01 10:61:00", 3, 9);
    plant.recorderRow("probe2", "2024-03-01 10:02", 4, 10);
    SampleLimits l = march();
    l.from = *db::parseDate(QStringLiteral("2024-02-01 00:00:00"));
    SampleStream s(recorder(plant, "probe2"), l, SampleFields::ValuesOfReadableDates);
    QStringList got;
    Sample x;
    while (s.next(x)) got << QStringLiteral("%1 %2 %3").arg(x.value).arg(x.when).arg(x.pf);
    EXPECT_EQ(got, (QStringList{"1 0 0", "4 0 0"}));
    EXPECT_EQ(s.skippedRows(), 2);
}

namespace {

// The rows of `s` as text, read `batch` at a time, the read released after
// every batch when `release` (nothing open then), and the rows skipped.
QStringList rowsInBatches(SampleStream& s, int batch, bool release) {
    QStringList out;
    std::vector<Sample> rows(size_t(batch) + 1);
    rows[size_t(batch)].when = -1;  // a guard past the batch: never written
    for (int n; (n = s.read(rows.data(), batch)) > 0;) {
        EXPECT_LE(n, batch);
        for (int k = 0; k < n; ++k) {
            const Sample& x = rows[size_t(k)];
            out << QStringLiteral("%1 %2 %3 %4").arg(x.when).arg(x.value).arg(x.pf).arg(x.stateNull ? -1 : x.state);
        }
        if (release) {
            s.release();
            EXPECT_EQ(db::openCount(), 0) << "a released read holds no file open";
        }
    }
    EXPECT_EQ(rows[size_t(batch)].when, -1);
    return out + QStringList{QString::number(s.skippedRows())};
}

}  // namespace

// Rows read many at a time (as the curve painter reads them) are the rows
// read one by one, in the same order, whatever the batch's size and
// wherever a release falls: among rows of one time, next to unreadable
// dates and at the period's end, for every source and field choice.
TEST(SampleStream, RowsReadInBatchesAreTheRowsReadOneByOne) {
    SamplePlant plant;
    const char* dates[] = {"2024-03-01 10:00:00", "2024-03-01 10:00:00", "2024-03-01 10:00:00",
                           "2024-03-01 10:00:00", "2024-03-01 1x:02:00", "2024-03-01 10:02:00",
                           "2024-03-01 10:03",    "2024-03-01 10:03:00", "2024-03-01 10:03:00",
                           "2024-03-01 10:03:00", "2024-03-01 23:59:59", "2024-03-01T23:59:59"};
    const auto sources = threeSources(plant, {std::begin(dates), std::end(dates)},
                                      [](int k) { return k % 3 ? QVariant(k) : QVariant(); });
    for (const SampleSource& src : sources)
        for (const SampleFields fields :
             {SampleFields::All, SampleFields::ValuesOnly, SampleFields::ValuesOfReadableDates}) {
            SampleStream one(src, march(), fields);
            const QStringList expected = rowsInBatches(one, 1, false);
            ASSERT_EQ(expected.size(), fields == SampleFields::ValuesOnly ? 13 : 12);
            for (const int batch : {1, 2, 3, 5, 12, 64})
                for (const bool release : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1 fields %2 batch %3 release %4")
                                     .arg(src.path)
                                     .arg(int(fields))
                                     .arg(batch)
                                     .arg(release)
                                     .toStdString());
                    SampleStream s(src, march(), fields);
                    EXPECT_EQ(rowsInBatches(s, batch, release), expected);
                    EXPECT_EQ(s.status(), SampleStream::Status::Ok);
                }
        }
}
