// Rows stored without a record key (a digital input's, PF 0) in a chosen
// stretch of recording: read when their date lies within the stretch's
// dates, while keyed rows keep their PF limits; the files are read as they
// were stored, never rewritten.
#include "platform/db.h"
#include "support/sampleplant.h"
#include "support/stretchplant.h"
#include "viewer/pfstretch.h"
#include "viewer/samples.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::viewer;
using tarsel::test::SamplePlant;

namespace {

class StretchRows : public ::testing::Test {
protected:
    SamplePlant plant;
    void SetUp() override {
        ASSERT_TRUE(test::makeStretchPlant(plant.app().path(), plant.dataRoot(), plant.plant()));
    }
    SampleSource file(const QString& tag) const {
        return {DataSource::Ts1000, plant.folder() + "/" + tag + ".mdb", {}, {}};
    }
    static SampleLimits day(qint64 pfFrom, qint64 pfTo) {
        SampleLimits l;
        l.from = *db::parseDate(QStringLiteral("2024-03-04 07:00:00"));
        l.to = *db::parseDate(QStringLiteral("2024-03-04 16:00:00"));
        l.pfFrom = pfFrom;
        l.pfTo = pfTo;
        return l;
    }
    // "HH:mm" of every row read, and the PF of each.
    static std::pair<QStringList, QList<qint64>> read(const SampleSource& s, const SampleLimits& l) {
        SampleStream stream(s, l);
        std::pair<QStringList, QList<qint64>> out;
        Sample x;
        while (stream.next(x)) {
            out.first << sampleDateTime(x.when).toString("HH:mm");
            out.second << x.pf;
        }
        EXPECT_EQ(stream.status(), SampleStream::Status::Ok) << stream.error().toStdString();
        return out;
    }
    static QString text(const std::optional<StretchDates>& d) {
        return d ? d->from.toString("MM-dd HH:mm") + " .. " + d->to.toString("MM-dd HH:mm") : QStringLiteral("none");
    }
};

TEST_F(StretchRows, AStretchSpansItsFirstKeyedRecordToItsLastBeforeTheNextBreak) {
    const struct {
        qint64 from, to;
        const char* want;
    } cases[] = {
        {0, 200, "03-03 10:00 .. 03-04 12:00"},          // from the first record ever
        {200, 300, "03-04 10:00 .. 03-04 14:00"},        // the break's record opens it; PF 300 (13:00) is the next
        {300, kPfOpenTo, "03-04 13:00 .. 03-04 15:00"},  // to the last record
        {0, kPfOpenTo, "03-03 10:00 .. 03-04 15:00"},
        {250, 250, "03-04 13:45 .. 03-04 13:45"},        // one record
        {400, 500, "none"},                              // no record there
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(stretchDates(plant.folder(), c.from, c.to)), c.want) << c.from << ".." << c.to;
}

TEST_F(StretchRows, OnlyTheKeyedFilesGiveTheDatesAndAnUnreadableOneIsPassedOver) {
    // A digital file whose rows carry keys far off, a file that is no
    // database, and a probe file without the PF column change nothing.
    plant.recorderRow("digit3", "2024-03-04 05:00:00", 1, 220);
    plant.app().writeFile("dataroot/data/12345/probe5.mdb", "not a database");
    SamplePlant::exec(plant.folder() + "/device001-1.mdb", "CREATE TABLE data (date TEXT, value REAL)");
    SamplePlant::exec(plant.folder() + "/device001-1.mdb", "INSERT INTO data VALUES ('2024-03-04 04:00:00', 1)");
    EXPECT_EQ(text(stretchDates(plant.folder(), 200, 300)), "03-04 10:00 .. 03-04 14:00");
    // A network probe's keyed rows count like the probes'.
    plant.recorderRow("device002-1", "2024-03-04 14:20:00", 3, 260);
    EXPECT_EQ(text(stretchDates(plant.folder(), 200, 300)), "03-04 10:00 .. 03-04 14:20");
}

TEST_F(StretchRows, TheDoorIsReadForEveryStretchWhoseDatesItFallsIn) {
    for (int button = 0; button <= 3; ++button) {
        const std::array<qint64, 4> from{kPfOpenFrom, 0, test::kStretchBreak1, test::kStretchBreak2};
        const std::array<qint64, 4> to{kPfOpenTo, test::kStretchBreak1, test::kStretchBreak2, kPfOpenTo};
        const auto [times, pfs] = read(file("digit0"), day(from[size_t(button)], to[size_t(button)]));
        EXPECT_EQ(times, test::stretchDoorRows(button)) << "button " << button;
        for (qint64 pf : pfs) EXPECT_FALSE(isKeyedPf(pf));
    }
    // The keyed rows keep their PF limits, the break's record in both.
    EXPECT_EQ(read(file("probe0"), day(test::kStretchBreak1, test::kStretchBreak2)).second,
              (QList<qint64>{201, 202, 203, 204, 205, 206, 207, 208, 209}));
    EXPECT_EQ(read(file("probe0"), day(0, 110)).first.size(), 9);
}

TEST_F(StretchRows, KeyedDigitalRowsKeepTheirKeysAndAnEmptyStretchShowsNoDoor) {
    plant.recorderRow("digit1", "2024-03-04 11:00:00", 1, 203);
    plant.recorderRow("digit1", "2024-03-04 13:10:00", 0, 302);
    EXPECT_EQ(read(file("digit1"), day(200, 300)).first, QStringList{"11:00"});
    EXPECT_EQ(read(file("digit1"), day(300, kPfOpenTo)).first, QStringList{"13:10"});
    EXPECT_EQ(read(file("digit1"), day(0, kPfOpenTo)).first, (QStringList{"11:00", "13:10"}));
    EXPECT_TRUE(read(file("digit0"), day(400, 500)).first.isEmpty());
}

TEST_F(StretchRows, FilesStoredAsTheyWereAreReadWithoutAChange) {
    auto hash = [this](const QString& name) {
        QFile f(plant.folder() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QStringList files{"digit0.mdb", "probe0.mdb", "system.mdb"};
    QList<QByteArray> before;
    for (const QString& f : files) before << hash(f);
    read(file("digit0"), day(test::kStretchBreak1, test::kStretchBreak2));
    read(file("digit0"), SampleLimits{day(0, 0).from, day(0, 0).to, 5, 6});
    for (int i = 0; i < files.size(); ++i) EXPECT_EQ(hash(files[i]), before[i]) << files[i].toStdString();
}

}  // namespace
