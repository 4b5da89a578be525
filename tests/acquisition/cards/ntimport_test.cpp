// The NT text file import and the NT probe configuration: header names,
// sample lines, the -35 limit, the PF key and the duplicate test.
#include "cardsfixture.h"

#include "acquisition/cards/cardview.h"
#include "acquisition/cards/ntconfig.h"
#include "acquisition/cards/ntimport.h"
#include "acquisition/plant_databases.h"
#include "platform/db.h"
#include "shell/context.h"
#include "support/spoiledfile.h"
#include "support/zoneguard.h"

#include <QFile>
#include <QLocale>
#include <QTime>

namespace tarsel::cards::test {
namespace {

// Plant key used by every NtImport helper, so all of them read and write the same plant folder.
const QString kPlant = QStringLiteral("42");

// import writes the content as a card file and reads it into the data root for kPlant with no
// view. probe(i) lists probe i's rows ordered by their PF key, and config lists the network-0
// probe names.
class NtImport : public CardTest {
protected:
    NtImportResult import(const QByteArray& content, const QString& name = "0042_A.txt") {
        return readNtFile(cardFile(name, content), dataRoot(), kPlant, nullptr);
    }
    QStringList probe(int i) const {
        return rows(kPlant, QStringLiteral("probe%1.mdb").arg(i), "SELECT date, value, PF FROM data ORDER BY PF");
    }
    QStringList config() const {
        return rows(kPlant, "config.mdb",
                    "SELECT fecha, NumSonda, Nombre, tipo, Activo, PF FROM config_net0_A ORDER BY NumSonda");
    }
};

// 2024-03-01 is day 45352 after 1899-12-30: 8640 ten-second units a day.
constexpr qint64 kMarch1 = 45352LL * 8640;

// 10:30:00 is 37800 s, which is 3780 ten-second units after midnight, giving PF kMarch1+3780. The
// -36 sample is dropped and counted below the limit. ERR is stored as the sentinel 999999.
TEST_F(NtImport, SampleLineValuesLimitAndSentinel) {
    const auto r = import(ntFile({"T1: Air", "T2: Floor", "T3: Cold room"},
                                 {"Nr  Time      T1    T2    T3", "01/03/2024", "12  10:30:00  4  -36  ERR"}));
    EXPECT_TRUE(r.headerOk);
    EXPECT_EQ(r.sampleLines, 1);
    const QString pf = QString::number(kMarch1 + (10 * 3600 + 30 * 60) / 10);
    EXPECT_EQ(probe(0), QStringList{"2024-03-01 10:30:00|4|" + pf});
    EXPECT_TRUE(probe(1).isEmpty());  // -36 is below -35.0
    EXPECT_EQ(probe(2), QStringList{"2024-03-01 10:30:00|999999|" + pf});
    EXPECT_EQ(r.belowLimit, 1);
    // Names of the header as the plant's one configuration period.
    EXPECT_EQ(config(), (QStringList{"2000-01-01 00:00:00|0|Air|C|1|0", "2000-01-01 00:00:00|1|Floor|C|1|0",
                                     "2000-01-01 00:00:00|2|Cold room|C|1|0"}));
    // Every probe file and the plant's templates exist.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(QFile::exists(plantPath(kPlant, QStringLiteral("probe%1.mdb").arg(i))));
    // Besides the eight probe files, the import also creates the plant's system.mdb template.
    EXPECT_TRUE(QFile::exists(plantPath(kPlant, "system.mdb")));
    // A clean import shows no box.
    EXPECT_TRUE(shown().isEmpty()) << shown().join("\n").toStdString();
}

// The details box names the probe being stored, 1 to 8, for each stretch
// of lines the import stores at once (here two), and is cleared at the end.
TEST_F(NtImport, TheDetailsShowTheProbeBeingStored) {
    // A view that records every details text it is given, in order.
    struct Details : CardView {
        QStringList shown;
        void setDetails(const QString& t) override { shown << t; }
    } view;
    // 1500 lines, ten seconds apart, from 00:00:00 to 04:09:50, each with two values.
    QStringList lines{"01/03/2024"};
    for (int n = 0; n < 1500; ++n)
        lines << QStringLiteral("%1  %2  4  5").arg(n + 1).arg(QTime(0, 0).addSecs(10 * n).toString("HH:mm:ss"));
    const auto r = readNtFile(cardFile("0042_A.txt", ntFile({"T1: Air", "T2: Floor"}, lines)), dataRoot(), kPlant,
                              &view);
    ASSERT_EQ(r.sampleLines, 1500);
    QStringList probes;
    for (int i = 1; i <= 8; ++i) probes << QStringLiteral(" Download step... %1").arg(i);
    // Eight probe captions for each of the two stored stretches, then an empty string when the box
    // is cleared: 17 entries in all.
    EXPECT_EQ(view.shown, probes + probes + QStringList{QString()}) << view.shown.join('|').toStdString();
}

// A probe file that opens but can't take the samples (probe4.mdb, the
// fifth of eight) stops the import before its first chunk: no probe file
// gets a sample, the probes' names (new in this file) stay as they were,
// and the box names the file and what is wrong.
TEST_F(NtImport, AProbeFileThatCantTakeTheSamplesStoresNoneInAny) {
    // The first import's names. The sample file below uses other names, so the test can tell
    // whether a failed import changed them.
    const QStringList names{"T1: A", "T2: B", "T3: C", "T4: D", "T5: E", "T6: F", "T7: G", "T8: H"};
    QStringList lines{"01/03/2024"};
    for (int n = 0; n < 1500; ++n)
        lines << QStringLiteral("%1  %2  1  2  3  4  5  6  7  8").arg(n + 1).arg(QTime(0, 0).addSecs(10 * n).toString("HH:mm:ss"));
    const QByteArray samples =
        ntFile({"T1: Z", "T2: Y", "T3: X", "T4: W", "T5: V", "T6: U", "T7: T", "T8: S"}, lines);
    // Each way of spoiling probe4.mdb's PF gets a fresh sandbox through TearDown and SetUp.
    for (const tarsel::test::SpoiledFile& spoiled : tarsel::test::spoiledFiles("probe4.mdb", "PF")) {
        SCOPED_TRACE(spoiled.kind);
        TearDown();
        SetUp();
        // The plant and its probe files, a sample in each.
        ASSERT_EQ(import(ntFile(names, {"29/02/2024", "1 10:00:00 1 2 3 4 5 6 7 8"})).added, 8);
        spoiled.spoil(plantPath(kPlant, "probe4.mdb"));
        presenter->boxes.clear();
        // This shadows the outer names, holding the configuration as it was before the failing
        // import.
        const QStringList names = config();
        const auto r = import(samples);
        EXPECT_TRUE(r.storeFailed);
        EXPECT_EQ(r.added, 0);
        EXPECT_EQ(config(), names);
        // The box is DOWNLOAD text 317 followed by the spoiled case's own message.
        EXPECT_EQ(shown(), QStringList{text("DOWNLOAD", "317") + " " + spoiled.told});
        // probe4 is skipped because it is the spoiled file. Every other probe still holds only the
        // first import's sample.
        for (int i = 0; i < 8; ++i) {
            if (i != 4) {
                EXPECT_EQ(probe(i).size(), 1) << i;
            }
        }
    }
}

// "Probe T1: Air " gives "Air" with the trailing blank gone. A lower-case t and a missing colon
// give no name, while a blank before the colon (T8) is accepted. Only probes 0 and 7 get
// configuration rows.
TEST_F(NtImport, HeaderNamesNeedAnUpperCaseTAndAColon) {
    const auto r = import(ntFile({"Probe T1: Air ", "t2: lower", "T4 no colon", "Sensor T8 : Door"}, {}));
    EXPECT_EQ(r.names[0], "Air");
    EXPECT_EQ(r.names[1], "");
    EXPECT_EQ(r.names[3], "");
    EXPECT_EQ(r.names[7], "Door");
    EXPECT_EQ(config(), (QStringList{"2000-01-01 00:00:00|0|Air|C|1|0", "2000-01-01 00:00:00|7|Door|C|1|0"}));
}

// Three lines of two values make 6 samples. The second run finds all 6 present and adds none. The
// last key is a whole day, 8640 units, after kMarch1.
TEST_F(NtImport, ImportingTwiceStoresNothingTheSecondTime) {
    const QByteArray f = ntFile({"T1: A", "T2: B"}, {"01/03/2024", "1 10:00:00 1.5 2.5", "2 10:00:10 1.6 2.6",
                                                     "02/03/2024", "3 00:00:00 1.7 2.7"});
    const auto first = import(f);
    EXPECT_EQ(first.added, 6);
    const auto second = import(f);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.present, 6);
    EXPECT_EQ(probe(0).size(), 3);
    EXPECT_EQ(probe(1).last(), "2024-03-02 00:00:00|2.7|" + QString::number(kMarch1 + 8640));
}

// With no date line yet, 00:00:20 falls on the origin 1899-12-30: 20 s is 2 units.
TEST_F(NtImport, SamplesBeforeTheFirstDateLineTakeTheDateOrigin) {
    import(ntFile({"T1: A"}, {"1 00:00:20 3"}));
    EXPECT_EQ(probe(0), QStringList{"1899-12-30 00:00:20|3|2"});
}

// German uses a decimal comma, yet "4.5" and "-34.9" are still read. 10:30:07 is 3780.7 units,
// rounded to 3781, and 10:30:04 rounds to 3780. The -35 sample is not stored.
TEST_F(NtImport, KeysAreRoundedIntegersWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    import(ntFile({"T1: A"}, {"01/03/2024", "1 10:30:07 4.5", "2 10:30:04 -34.9", "3 10:30:20 -35"}));
    QLocale::setDefault(before);
    EXPECT_EQ(probe(0), (QStringList{"2024-03-01 10:30:04|-34.9|" + QString::number(kMarch1 + 3780),
                                     "2024-03-01 10:30:07|4.5|" + QString::number(kMarch1 + 3781)}));
    // Every stored PF has SQLite's integer type, never real.
    EXPECT_EQ(rows(kPlant, "probe0.mdb", "SELECT DISTINCT typeof(PF) FROM data"), QStringList{"integer"});
}

TEST_F(NtImport, SummerTimeNightsImportTheSameWhateverTheMachinesZone) {
    // The file's times are the recorder's own: 02:00-02:50 of 2024-03-31 (an
    // hour Berlin skips) and of 2024-10-27 (an hour it repeats) are taken as
    // they stand, each under its own key.
    QStringList body;
    // n counts lines across both days (12 in all), and each line's value is its own line number.
    int n = 0;
    for (const char* day : {"31/03/2024", "27/10/2024"}) {
        body << day;
        for (int m = 0; m < 60; m += 10, ++n)
            body << QStringLiteral("%1 02:%2:00 %1").arg(n + 1).arg(m, 2, 10, QLatin1Char('0'));
    }
    const QByteArray file = ntFile({"T1: A"}, body);
    const char* const zones[2] = {"UTC", tarsel::test::kBerlin};
    QStringList stored[2];
    for (int z = 0; z < 2; ++z) {
        tarsel::test::ZoneGuard guard(zones[z]);
        // Each zone imports into its own plant (42 and 43), so the second run does not find the
        // first one's samples as duplicates.
        const QString plant = QString::number(42 + z);
        const auto r = readNtFile(cardFile(plant + "_A.txt", file), dataRoot(), plant, nullptr);
        EXPECT_EQ(r.added, 12) << zones[z];
        stored[z] = rows(plant, "probe0.mdb", "SELECT date, value, PF FROM data ORDER BY PF");
    }
    ASSERT_EQ(stored[0].size(), 12);
    EXPECT_EQ(stored[1], stored[0]);
    // Row 3 is 02:30 on 2024-03-31, day 45382: 45382*8640 + 9000/10 = 392101380.
    EXPECT_EQ(stored[1][3], "2024-03-31 02:30:00|4|392101380");
}

// "2" has no time, "25:00:00" is no valid hour, and nine values are more than eight probes: 3
// malformed lines. The blank line and the caption line are skipped without being counted. The
// single box gives the count and the file name.
TEST_F(NtImport, MalformedLinesAreSkippedCountedAndReportedOnce) {
    const auto r = import(ntFile({"T1: A"}, {"01/03/2024", "1 10:00:00 5", "2", "3 25:00:00 5",
                                              "4 10:00:20 1 2 3 4 5 6 7 8 9", "", "Caption line",
                                              "5 10:00:30 6"}));
    EXPECT_EQ(r.malformedLines, 3);
    EXPECT_EQ(r.sampleLines, 2);
    EXPECT_EQ(probe(0).size(), 2);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0], text("DOWNLOAD", "310").arg(3).arg("0042_A.txt"));
}

// The blank before the tab leaves the first value empty, so probe 0 gets the sentinel and 7 moves
// to probe 1. Key: 36000 s / 10 = 3600.
TEST_F(NtImport, ABlankNextToATabMovesTheValuesRight) {
    import(ntFile({"T1: A", "T2: B"}, {"01/03/2024", "1 10:00:00 \t7"}));
    EXPECT_EQ(probe(0), QStringList{"2024-03-01 10:00:00|999999|" + QString::number(kMarch1 + 3600)});
    EXPECT_EQ(probe(1), QStringList{"2024-03-01 10:00:00|7|" + QString::number(kMarch1 + 3600)});
}

TEST_F(NtImport, WithoutItsDashHeaderAFileIsRefusedButItsNamesAreKept) {
    const struct {
        int linesBeforeThirdDash;  // header lines between the second and the third dash line
        bool ok;
    } cases[] = {{15, true}, {16, false}};  // the third dash line at line 19 / line 20
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        QStringList names{"T1: A"};
        for (int i = 1; i < c.linesBeforeThirdDash; ++i) names << "x";
        const auto r = import(ntFile(names, {"01/03/2024", "1 10:00:00 5"}));
        EXPECT_EQ(r.headerOk, c.ok) << c.linesBeforeThirdDash;
        EXPECT_EQ(probe(0).size(), c.ok ? 1 : 0);
        EXPECT_EQ(shown(), c.ok ? QStringList{} : QStringList{"Fichero incorrecto"});
        EXPECT_EQ(config().size(), 1);
    }
    TearDown();
    SetUp();
    // A single dash line and no date: refused, no sample stored, but the name "Kept" is still
    // saved.
    const auto r = import("T1: Kept\r\n--------------------\r\n1 10:00:00 5\r\n");
    EXPECT_FALSE(r.headerOk);
    EXPECT_EQ(config(), QStringList{"2000-01-01 00:00:00|0|Kept|C|1|0"});
    EXPECT_EQ(probe(0).size(), 0);
}

// "../evil" is refused as a plant key. Apart from the card file the test itself wrote, the sandbox
// is unchanged.
TEST_F(NtImport, ARefusedPlantKeyCreatesNothing) {
    const QStringList before = sandboxTree();
    const auto r = readNtFile(cardFile("x_A.txt", ntFile({"T1: A"}, {"1 10:00:00 5"})), dataRoot(), "../evil",
                              nullptr);
    EXPECT_TRUE(r.storeFailed);
    QStringList after = sandboxTree();
    after.removeAll("card/x_A.txt");
    EXPECT_EQ(after, before);
}

// config.mdb is created before each test. Rows are ordered by probe number and rowid, so a
// duplicate row for one probe would show.
class NtConfig : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        ASSERT_TRUE(plantdb::ensureFile(dataRoot(), kPlant, plantdb::FileRef::config()));
    }
    QStringList config() const {
        return rows(kPlant, "config.mdb", "SELECT NumSonda, Nombre FROM config_net0_A ORDER BY NumSonda, rowid");
    }
};

// The second save renames probe 1 and adds probe 5. Probe 0, unnamed in it, keeps "Air" from the
// first save.
TEST_F(NtConfig, LaterNamesOverwriteAndUnnamedProbesKeepTheirRows) {
    NtProbeNames first{"Air", "Floor"};
    ASSERT_TRUE(saveProbeConfigNT(dataRoot(), kPlant, first));
    NtProbeNames second;
    second[1] = "Wall";
    second[5] = "Door";
    ASSERT_TRUE(saveProbeConfigNT(dataRoot(), kPlant, second));
    EXPECT_EQ(config(), (QStringList{"0|Air", "1|Wall", "5|Door"}));
}

// Saving no names, or saving with an empty plant key, succeeds and shows nothing. Through the
// context, plant 7 fails with a routine-prefixed box, and its config.mdb is not created.
TEST_F(NtConfig, NoNamesNoKeyOrNoFileChangeNothing) {
    EXPECT_TRUE(saveProbeConfigNT(dataRoot(), kPlant, NtProbeNames{}));
    EXPECT_TRUE(config().isEmpty());
    EXPECT_TRUE(saveProbeConfigNT(dataRoot(), QString(), NtProbeNames{"A"}));
    EXPECT_TRUE(shown().isEmpty());
    // Through the context, as the NT link download calls it.
    ctx().gDownloadPlantId = "7";
    EXPECT_FALSE(SaveProbeConfigNT(NtProbeNames{"A"}));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith("Routine: WriteNetwork0toDB > ")) << shown()[0].toStdString();
    EXPECT_FALSE(QFile::exists(plantPath("7", "config.mdb")));
}

// Seconds since 1899-12-30 divided by ten and rounded: 10:30:05 is 3780.5 units, giving 3781, and
// 10:30:04 is 3780.4, giving 3780.
TEST(NtSampleKey, TenSecondUnitsFromTheDateOrigin) {
    EXPECT_EQ(ntSampleKey(*db::makeDate(1899, 12, 30)), 0);
    EXPECT_EQ(ntSampleKey(*db::makeDate(2024, 3, 1, 10, 30, 0)), kMarch1 + 3780);
    EXPECT_EQ(ntSampleKey(*db::makeDate(2024, 3, 1, 10, 30, 5)), kMarch1 + 3781);  // half a unit rounds up
    EXPECT_EQ(ntSampleKey(*db::makeDate(2024, 3, 1, 10, 30, 4)), kMarch1 + 3780);
}

}  // namespace
}  // namespace tarsel::cards::test
