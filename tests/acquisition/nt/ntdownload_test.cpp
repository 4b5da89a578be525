// The Tarsel NT connect, clock and record download against the simulated
// recorder.
#include "support/filebytes.h"
#include "support/ntfixture.h"

#include "acquisition/cards/ntimport.h"
#include "acquisition/plant_databases.h"
#include "devicelink/services/identity.h"
#include "platform/clock.h"
#include "platform/crashpoint.h"
#include "platform/folderlock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/plantlist.h"
#include "sim/sim_ntstore.h"
#include "support/folderholder.h"
#include "support/spoiledfile.h"
#include "support/zoneguard.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <sys/file.h>
#include <array>
#include <unistd.h>

using namespace tarsel;
using namespace nttest;
using Text = nt::NtWindow::Text;

namespace {

// Builds the entry the recorder keeps for a message box, e.g. box(65, "Tarsel 1000", "x") gives
// "65|Tarsel 1000|x".
QString box(int style, const QString& title, const QString& text) {
    return QStringLiteral("%1|%2|%3").arg(style).arg(title, text);
}

// A missing or unreadable log gives an empty string, so a contains() check on it simply fails.
QString acquisitionLog(const QString& folder) {
    QFile f(folder + QStringLiteral("/acquisition.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ---- connect and clock ---------------------------------------------------------

class NtLinkTest : public NtTest, public ::testing::WithParamInterface<Link> {};

// 0x04D2 is 4 × 256 + 210 = 1234, so the plant key is "1234"; records 0 to 3 give four rows and a
// stored position of 3, on each of the three links.
TEST_P(NtLinkTest, SerialRegisterGivesThePlantKeyAndRecordsAreStored) {
    useLink(GetParam());
    device->serialLow = 0x04D2;   // register 004C: 04 D2
    device->serialHigh = 0xBEEF;  // the second word plays no part
    addRecords(0, 3);
    EXPECT_EQ(manualDownload(), QString());
    EXPECT_EQ(ctx().gDownloadPlantId, "1234");
    EXPECT_TRUE(PlantList(dataRoot).findSlot("1234") > 0);
    EXPECT_EQ(lastDownloadedBlock(), 3);
    EXPECT_EQ(probeRows(0).size(), 4);
    EXPECT_EQ(presenter->boxes, QStringList{box(65, "Tarsel 1000", dl("101"))});
    EXPECT_FALSE(window.downloading);
}

// The name generator turns the enum into the test name suffix, since gtest needs alphanumeric
// names.
INSTANTIATE_TEST_SUITE_P(Links, NtLinkTest, ::testing::Values(Link::Tcp, Link::Udp, Link::Pty),
                         [](const auto& info) {
                             return std::string(info.param == Link::Tcp ? "Tcp" : info.param == Link::Udp ? "Udp" : "Pty");
                         });

// With a run already marked as downloading, the connect returns empty without a single request
// reaching the simulator.
TEST_F(NtTest, ConnectWhileAnotherRunsReturnsAtOnceAndSendsNothing) {
    window.downloading = true;
    bool isAutoRun = false;
    EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), QString());
    EXPECT_TRUE(sim->log().empty());
    EXPECT_TRUE(window.downloading);  // the other run's flag stays
}

// An empty address falls back to "D2", written back into the context, and the first request goes
// to 0xD2.
TEST_F(NtTest, EmptyAddressConnectsToD2) {
    ctx().gAddr.clear();
    bool isAutoRun = false;
    EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), "1234");
    EXPECT_EQ(ctx().gAddr, "D2");
    ASSERT_FALSE(sim->log().empty());
    EXPECT_EQ(sim->log().front().address, 0xD2);
    EXPECT_TRUE(window.connected);
    EXPECT_FALSE(window.downloading);
}

// The PTY's slave path is stored as port 1; both a removed port key and "0" must end with gPort
// "1", even though gPort starts each round as "9".
TEST_F(NtTest, MissingOrZeroPortKeyUsesPortOne) {
    QString error;
    ASSERT_TRUE(sim->openPty(QString(), &error)) << qPrintable(error);
    ASSERT_TRUE(ini::write(configIniPath(), "PORTS", "1", sim->ptySlave()));
    for (const QString& value : {QString(), QStringLiteral("0")}) {
        if (value.isEmpty()) {
            ASSERT_TRUE(ini::removeKey(configIniPath(), "config", "port"));
        } else {
            ASSERT_TRUE(ini::write(configIniPath(), "config", "port", value));
        }
        ctx().gPort = QStringLiteral("9");
        bool isAutoRun = false;
        EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), "1234") << qPrintable(value);
        EXPECT_EQ(ctx().gPort, "1");
    }
}

// No device answers at 33: one not-connected report, no plant registered, and the clock is never
// read.
TEST_F(NtTest, NoAnswerShowsNotConnectedAndRegistersNothing) {
    ctx().gAddr = QStringLiteral("33");
    bool isAutoRun = false;
    EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), QString());
    EXPECT_EQ(window.notConnected, 1);
    EXPECT_FALSE(window.connected);
    EXPECT_EQ(PlantList(dataRoot).numPlants(), 0);
    EXPECT_EQ(countOperation("ReadClockNT"), 0);
}

// Serial 0 still registers plant "0" but the window is not marked connected, so neither the clock
// nor the current record is read and the later download sets no plant id.
TEST_F(NtTest, SerialZeroIsRegisteredButNotConnected) {
    device->serialLow = 0;
    bool isAutoRun = false;
    EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), "0");
    EXPECT_TRUE(PlantList(dataRoot).findSlot("0") > 0);
    EXPECT_FALSE(window.connected);
    EXPECT_EQ(countOperation("ReadClockNT"), 0);
    EXPECT_EQ(manualDownload(), QString());
    EXPECT_EQ(countOperation("ReadCurrentPfNT"), 0);
    EXPECT_EQ(ctx().gDownloadPlantId, QString());
}

// A recorder the plant list refuses (plants.lst write-protected) becomes no
// current plant: neither the plant being downloaded nor the viewers' next
// plant (default.ini PLANT); once the list takes it, it becomes both.
TEST_F(NtTest, RecorderThePlantListRefusesBecomesNoCurrentPlant) {
    const QString list = dataRoot + QStringLiteral("/data/plants.lst");
    ASSERT_TRUE(PlantList(dataRoot).createIfMissing(QStringLiteral("TS1000")));
    ctx().gAutoMode = false;
    app->writeFile(QStringLiteral("default.ini"), "[DEFAULT]\r\nPLANT=OLD\r\n");
    ctx().gDownloadPlantId = QStringLiteral("OLD");
    ctx().gDownloadPlantName = QStringLiteral("Old room");
    ASSERT_TRUE(QFile(list).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    bool isAutoRun = false;
    EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), QString());
    ASSERT_TRUE(QFile(list).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(PlantList(dataRoot).findSlot(QStringLiteral("1234")), 0);
    EXPECT_EQ(ctx().gDownloadPlantId, QStringLiteral("OLD"));
    EXPECT_EQ(ctx().gDownloadPlantName, QStringLiteral("Old room"));
    EXPECT_EQ(ini::read(app->path() + QStringLiteral("/default.ini"), QStringLiteral("DEFAULT"), QStringLiteral("PLANT")),
              QStringLiteral("OLD"));
    EXPECT_FALSE(window.connected);
    EXPECT_EQ(countOperation(QStringLiteral("ReadClockNT")), 0);

    EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), QStringLiteral("1234"));
    EXPECT_EQ(ctx().gDownloadPlantId, QStringLiteral("1234"));
    EXPECT_EQ(ini::read(app->path() + QStringLiteral("/default.ini"), QStringLiteral("DEFAULT"), QStringLiteral("PLANT")),
              QStringLiteral("1234"));
}

// Clock words are written at 0x03E8 onwards in the order of the words field; traced: July 2024
// adds two hours (14 to 16), January 2024 one (15), July 2019 none, and 30 February, year 0xFFFF
// or a read without reply all give the zero date.
TEST_F(NtTest, ClockGetsTheSummerHoursOfItsDate) {
    struct Case {
        std::array<quint16, 6> words;  // hour, minute, second, year, month, day
        QDateTime expected;
    } cases[] = {
        {{14, 5, 30, 2024, 7, 15}, *db::makeDate(2024, 7, 15, 16, 5, 30)},
        {{14, 5, 30, 2024, 1, 15}, *db::makeDate(2024, 1, 15, 15, 5, 30)},
        {{14, 5, 30, 2019, 7, 15}, *db::makeDate(2019, 7, 15, 14, 5, 30)},
        {{14, 5, 30, 2024, 2, 30}, zeroDateTime()},
        {{14, 5, 30, 0xFFFF, 7, 15}, zeroDateTime()},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 6; ++i) device->registers[quint16(0x03E8 + i)] = c.words[i];
        EXPECT_EQ(nt->GetTarselNTTime(), c.expected) << c.words[3] << "-" << c.words[4];
    }
    addFault("noreply op=ReadClockNT");
    EXPECT_EQ(nt->GetTarselNTTime(), zeroDateTime());
}

TEST_F(NtTest, ClockWarningOnlyInManualRunsBeyondFifteenMinutes) {
    struct Case {
        qint64 offSecs;
        bool isAutoRun;
        bool warned;
    } cases[] = {{20 * 60, false, true}, {20 * 60, true, false}, {-20 * 60, false, true}, {14 * 60, false, false}};
    for (const Case& c : cases) {
        presenter->boxes.clear();
        setRecorderClockOff(c.offSecs);
        bool isAutoRun = c.isAutoRun;
        EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), "1234");
        const QString warning = dl("105").replace("/*/", "0,25");
        EXPECT_EQ(presenter->boxes.contains(box(65, "Tarsel NT", warning)), c.warned) << c.offSecs << c.isAutoRun;
        EXPECT_TRUE(window.connected);
    }
}

// A second recorder at 0x0A with serial 4321; the automatic connect stores the serial under AUTO
// key "10", the decimal form of 0x0A, names the plant after the serial, shows no box and makes it
// the next plant in default.ini.
TEST_F(NtTest, AutomaticConnectStoresTheSerialUnderTheDecimalAddress) {
    sim->addDevice(sim::defaultDevice(0x0A, sim::Family::TarselNT)).serialLow = 4321;
    ctx().gAddr = QStringLiteral("0A");
    bool isAutoRun = true;
    EXPECT_EQ(nt->ConectarTarselNT(isAutoRun), "4321");
    EXPECT_EQ(configValue("AUTO", "10"), "4321");
    EXPECT_EQ(PlantList(dataRoot).plantName("4321"), "Serial: 4321");
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_EQ(ini::read(defaultIniPath(), "DEFAULT", "PLANT"), "4321");
}

// ---- record download ----------------------------------------------------------------

TEST_F(NtTest, NewPlantIsDownloadedFromRecordZero) {
    addRecords(0, 5);
    manualDownload();
    EXPECT_EQ(countOperation("ReadPfRecordNT"), 6);
    EXPECT_EQ(probeRows(0).size(), 6);
    EXPECT_EQ(lastDownloadedBlock(), 5);
    EXPECT_EQ(window.step, 6);
}

// The stored position equals the newest record, 7, so only that record is read again, giving one
// row.
TEST_F(NtTest, FirstRecordEqualToNewestReadsOneRecord) {
    registerPlant();
    addRecords(0, 7);
    setLastDownloadedBlock(7);
    manualDownload();
    EXPECT_EQ(countOperation("ReadPfRecordNT"), 1);
    EXPECT_EQ(probeRows(0).size(), 1);
    EXPECT_EQ(lastDownloadedBlock(), 7);
}

// Records 100 to 220 from stored position 100; a record that never answers loses its whole batch.
// Traced: failing 120 keeps position 100 and no rows, failing 121 keeps the batch 100 to 120 (21
// rows), failing 171 keeps 100 to 170 (71 rows), no failure stores all 121.
TEST_F(NtTest, BatchesEndAt120And170And220) {
    // Record k of the run never answering ends it there: what was stored
    // shows where the batches ended.
    struct Case {
        int failingRecord;  // 0: none
        qint64 lastStored;
        int rows;
    } cases[] = {{120, 100, 0}, {121, 120, 21}, {171, 170, 71}, {0, 220, 121}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingRecord);
        // TearDown and SetUp are called by hand so each case starts from a fresh app folder and
        // simulator.
        TearDown();
        SetUp();
        registerPlant();
        addRecords(100, 220);
        setLastDownloadedBlock(100);
        if (c.failingRecord) failRecord(c.failingRecord);
        manualDownload();
        EXPECT_EQ(lastDownloadedBlock(), c.lastStored);
        EXPECT_EQ(probeRows(0).size(), c.rows);
        EXPECT_EQ(presenter->texts().last(), dl(c.failingRecord ? "104" : "101"));
    }
}

// Record 2 is shown 11 times before the run gives up; records 0 and 1 are lost with it because
// they share its batch, so the position stays 0.
TEST_F(NtTest, RecordThatNeverAnswersIsTriedElevenTimes) {
    registerPlant();
    addRecords(0, 5);
    failRecord(2);
    int attempts = 0;
    window.onText = [&](Text t, const QString& text) { attempts += t == Text::VirBlockNumber && text == "2"; };
    manualDownload();
    EXPECT_EQ(attempts, 11);
    EXPECT_EQ(lastDownloadedBlock(), 0);
    EXPECT_TRUE(probeRows(0).isEmpty());
    EXPECT_EQ(presenter->boxes, QStringList{box(65, "Tarsel 1000", dl("104"))});
    // The status line says the download failed.
    EXPECT_EQ(window.texts.value(Text::Status), dl("104"));
    EXPECT_FALSE(window.downloading);
}

// The user stops while the recorder is silent: the stop ends the retries of
// that record at once, and the status line says the download was stopped.
TEST_F(NtTest, StopEndsTheRetriesOfASilentRecord) {
    registerPlant();
    addRecords(0, 5);
    failRecord(2);
    int attempts = 0;
    window.onText = [&](Text t, const QString& text) {
        if (t != Text::VirBlockNumber || text != "2") return;
        ++attempts;
        window.stop = true;
    };
    manualDownload();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(presenter->boxes, QStringList{box(65, "Tarsel 1000", dl("102"))});
    EXPECT_EQ(window.texts.value(Text::Status), dl("102"));
    EXPECT_FALSE(window.downloading);
}

// Record 2 fails ten times and answers on the eleventh try, so all six records are stored and only
// message 101 is shown.
TEST_F(NtTest, RecordAnsweredOnItsEleventhTryIsKept) {
    registerPlant();
    addRecords(0, 5);
    failRecord(2, 10);
    manualDownload();
    EXPECT_EQ(lastDownloadedBlock(), 5);
    EXPECT_EQ(probeRows(0).size(), 6);
    EXPECT_EQ(presenter->texts(), QStringList{dl("101")});
}

// Grid row 1: column 3 holds the date, columns 5 to 9 the first five probes; probes 3 and 4 show
// "--" and are stored as 999999.0, probe 5 is not stored at all, and the sixth is stored as 0.0.
TEST_F(NtTest, RecordValuesAreShownInTheGridAndStored) {
    registerPlant();
    // Probes 1-4 from the hand-written bytes; probe 5 = -40.0 (raw E70).
    QByteArray probes = QByteArray::fromHex("C0D7DAFC1F57");
    probes += QByteArray::fromHex("0E7000000000");
    device->ntRecords.set(0, recordBytes(kTime1405, kDate20240715, probes));
    // The automatic run returns the stored date of the newest new row and writes the same value
    // under LASTAUTO/210.
    const QString result = autoDownload(1);
    EXPECT_EQ(result, "2024-07-15 16:05:00");
    EXPECT_EQ(configValue("LASTAUTO", "210"), "2024-07-15 16:05:00");
    const QStringList cells{window.cells[{1, 3}], window.cells[{1, 5}], window.cells[{1, 6}], window.cells[{1, 7}],
                            window.cells[{1, 8}], window.cells[{1, 9}]};
    EXPECT_EQ(cells, (QStringList{"15/07/2024 16:05", "21.5", "-5.2", "--", "--", "-40.0"}));
    // Stored at 16:05, keyed by the recorder's own 14:05.
    EXPECT_EQ(probeRows(0), QStringList{"2024-07-15 16:05:00|21.5|393021390"});
    EXPECT_EQ(probeRows(1), QStringList{"2024-07-15 16:05:00|-5.2|393021390"});
    EXPECT_EQ(probeRows(2), QStringList{"2024-07-15 16:05:00|999999.0|393021390"});
    EXPECT_EQ(probeRows(3), QStringList{"2024-07-15 16:05:00|999999.0|393021390"});
    EXPECT_TRUE(probeRows(4).isEmpty());  // -40.0 is at or below -35.0
    EXPECT_EQ(probeRows(5), QStringList{"2024-07-15 16:05:00|0.0|393021390"});
    EXPECT_TRUE(presenter->boxes.isEmpty());
}

// The details line carries the date, "->" and eight values; probes beyond the record's bytes show
// 0.
TEST_F(NtTest, DetailsLineShowsTheRecord) {
    registerPlant();
    device->ntRecords.set(0, recordBytes(kTime1405, kDate20240715, QByteArray::fromHex("C0D7DAFC1F57")));
    QString details;
    window.onText = [&](Text t, const QString& text) {
        if (t == Text::Details && text.contains("->")) details = text;
    };
    autoDownload(1);
    EXPECT_EQ(details, "15/07/2024 16:05->  21.5  -5.2  0  0  0  0  0  0");
}

// Manual runs still store every record but write nothing to the grid and no details line with
// "->".
TEST_F(NtTest, ManualRunLeavesTheGridAndDetailsAlone) {
    addRecords(0, 3);
    bool detailsShown = false;
    window.onText = [&](Text t, const QString& text) { detailsShown |= t == Text::Details && text.contains("->"); };
    manualDownload();
    EXPECT_EQ(window.gridWrites, 0);
    EXPECT_FALSE(detailsShown);
    EXPECT_EQ(probeRows(0).size(), 4);
}

// A row with the same date and key already in probe1.mdb keeps its value 1.5; the other probe
// files get record 0 once, and a second download re-reads record 0 without adding anything.
TEST_F(NtTest, ExistingSampleKeyIsNotStoredAgain) {
    registerPlant();
    device->ntRecords.set(0, recordBytes(kTime1405, kDate20240715, QByteArray::fromHex("C0D7DAFC1F57")));
    {
        const auto path = plantdb::filePath(dataRoot, "1234", plantdb::FileRef::probeFile(0));
        db::Database d(path.path);
        ASSERT_TRUE(d.run("INSERT INTO data (date, value, PF) VALUES ('2024-07-15 16:05:00', 1.5, 393021390)"));
    }
    manualDownload();
    EXPECT_EQ(probeRows(0), QStringList{"2024-07-15 16:05:00|1.5|393021390"});
    EXPECT_EQ(probeRows(1).size(), 1);
    // The records of a finished download are read again next time (the
    // last one), and nothing is stored twice.
    manualDownload();
    EXPECT_EQ(probeRows(1).size(), 1);
}

// ---- dates ---------------------------------------------------------------------

TEST_F(NtTest, DownloadStoresTheSameRowsWhateverTheMachinesZone) {
    // 200 records ten minutes apart from 2024-03-30 22:00 (recorder time):
    // six of them fall in 02:00-02:50 of 2024-03-31, an hour Berlin skips.
    addRecords(0, 199, *db::makeDate(2024, 3, 30, 22, 0), 600);
    const char* const zones[2] = {"UTC", test::kBerlin};
    std::array<QStringList, nt::kProbes> rows[2];
    for (int z = 0; z < 2; ++z) {
        test::ZoneGuard guard(zones[z]);
        device->serialLow = quint16(1234 + z);  // a fresh plant per zone
        EXPECT_EQ(manualDownload(), QString());
        for (int p = 0; p < nt::kProbes; ++p) rows[z][p] = probeRows(p, QString::number(1234 + z));
    }
    for (int p = 0; p < nt::kProbes; ++p) {
        EXPECT_EQ(rows[0][p].size(), 200) << p;
        EXPECT_EQ(rows[1][p], rows[0][p]) << p;
    }
    // Record 27, the recorder's 02:30 of 2024-03-31, is stored at 04:30.
    EXPECT_EQ(rows[1][0].value(27), "2024-03-31 04:30:00|2.7|392101380");
    EXPECT_EQ(presenter->texts(), (QStringList{dl("101"), dl("101")}));
}

TEST_F(NtTest, RecordsAcrossTheEndOfSummerTimeAllArrive) {
    // 2024-10-26 22:00 to 2024-10-27 01:50 in the recorder, ten minutes
    // apart: 23:00-23:50 (two hours added) and 00:00-00:50 of the next day
    // (one hour added) are both stored as 01:00-01:50, each under the key of
    // its own recorder time.
    addRecords(0, 23, *db::makeDate(2024, 10, 26, 22, 0), 600);
    test::ZoneGuard guard(test::kBerlin);
    manualDownload();
    for (int p = 0; p < nt::kProbes; ++p) {
        const QStringList rows = probeRows(p);
        ASSERT_EQ(rows.size(), 24) << p;
        QSet<QString> keys;
        for (const QString& row : rows) keys << row.section(QLatin1Char('|'), 2);
        EXPECT_EQ(keys.size(), 24) << p;
        EXPECT_EQ(rows[6].section(QLatin1Char('|'), 0, 0), "2024-10-27 01:00:00");
        EXPECT_EQ(rows[12].section(QLatin1Char('|'), 0, 0), "2024-10-27 01:00:00");
    }
    // The next download reads the last record again and adds nothing.
    manualDownload();
    EXPECT_EQ(probeRows(0).size(), 24);
}

// Three lines of two probes each match six rows the link already stored, so the import adds none.
TEST_F(NtTest, CardImportKnowsTheSamplesTheLinkBrought) {
    // The card's text file carries the recorder's own times, and so the
    // same sample keys as the download.
    addRecords(0, 2);  // 14:05, 14:06, 14:07 of 2024-07-15
    manualDownload();
    ASSERT_EQ(probeRows(0).size(), 3);
    const QString file = app->writeFile("card/1234_A.txt",
                                        "--------------------\r\nTarsel NT\r\n--------------------\r\n"
                                        "T1: Air\r\nT2: Floor\r\n--------------------\r\n15/07/2024\r\n"
                                        "1 14:05:00 0.0 -5.2\r\n2 14:06:00 0.1 -5.2\r\n3 14:07:00 0.2 -5.2\r\n");
    const cards::NtImportResult r = cards::readNtFile(file, dataRoot, "1234", nullptr);
    EXPECT_EQ(r.sampleLines, 3);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.present, 6);
    EXPECT_EQ(probeRows(0).size(), 3);
}

// The same key is placed on a 16:08 row in probe1.mdb and an 18:08 row in probe2.mdb; only the
// first matches record 3's stored time, so probe 0 gets records 4 and 5 only while probe 1 also
// gets record 3, ending with four rows.
TEST_F(NtTest, RowsStoredUnderTheFormerLocalTimeKeyAreNotStoredAgain) {
    // An earlier version keyed record 3 (14:08 in the recorder, stored at
    // 16:08) by its local time; the next download starts at that record.
    registerPlant();
    addRecords(0, 5);
    setLastDownloadedBlock(3);
    // In probe1.mdb the same key sits on a row of another time (the
    // recorder's own 16:08, stored at 18:08): no match for record 3.
    const char* const dates[2] = {"2024-07-15 16:08:00", "2024-07-15 18:08:00"};
    for (int p = 0; p < 2; ++p) {
        const auto path = plantdb::filePath(dataRoot, "1234", plantdb::FileRef::probeFile(p));
        db::Database d(path.path);
        ASSERT_TRUE(d.run("INSERT INTO data (date, value, PF) VALUES (?, 0.3, 393022128)", {QString(dates[p])}));
    }
    manualDownload();
    EXPECT_EQ(probeRows(0), (QStringList{"2024-07-15 16:08:00|0.3|393022128", "2024-07-15 16:09:00|0.4|393021414",
                                         "2024-07-15 16:10:00|0.5|393021420"}));
    EXPECT_EQ(probeRows(1).value(1), "2024-07-15 16:08:00|-5.2|393021408");
    EXPECT_EQ(probeRows(1).size(), 4);
}

// Stop at record 150 keeps the finished batch 100 to 120 (21 rows); 51 records, 100 to 150, were
// read, and the run reports itself stopped.
TEST_F(NtTest, StopInTheMiddleOfABatchKeepsTheLastStoredRecord) {
    registerPlant();
    addRecords(100, 220);
    setLastDownloadedBlock(100);
    window.onText = [&](Text t, const QString& text) {
        if (t == Text::VirBlockNumber && text == "150") window.stop = true;
    };
    manualDownload();
    EXPECT_EQ(lastDownloadedBlock(), 120);
    EXPECT_EQ(probeRows(0).size(), 21);
    EXPECT_EQ(countOperation("ReadPfRecordNT"), 51);  // 100 .. 150
    EXPECT_EQ(presenter->boxes, QStringList{box(65, "Tarsel 1000", dl("102"))});
    EXPECT_FALSE(window.downloading);
    EXPECT_TRUE(nt->lastRun().stopped);
}

// Records 0 to 4 are read before the stop, but none is stored; the automatic run returns empty,
// shows message 102 and writes no LASTAUTO value.
TEST_F(NtTest, StopMessageIsShownInAutomaticRunsToo) {
    registerPlant();
    addRecords(0, 10);
    window.onText = [&](Text t, const QString& text) {
        if (t == Text::VirBlockNumber && text == "4") window.stop = true;
    };
    EXPECT_EQ(autoDownload(), QString());
    EXPECT_EQ(presenter->texts(), QStringList{dl("102")});
    EXPECT_EQ(lastDownloadedBlock(), 0);
    EXPECT_EQ(configValue("LASTAUTO", "210"), QString());
}

// The first run returns record 2's stored time; with the LASTAUTO key removed, the second run
// re-reads record 2, finds it stored, returns the zero date and writes no key.
TEST_F(NtTest, AutomaticRunWithoutNewRowsReturnsTheZeroDate) {
    addRecords(0, 2);
    EXPECT_EQ(autoDownload(), "2024-07-15 16:07:00");
    ASSERT_TRUE(ini::removeKey(configIniPath(), "LASTAUTO", "210"));
    EXPECT_EQ(autoDownload(), "1899-12-30 00:00:00");  // record 2 again, already stored
    EXPECT_EQ(configValue("LASTAUTO", "210"), QString());
}

// Position 50 is past the newest record, 10, so nothing is read, message 104 is shown and the
// position stays 50.
TEST_F(NtTest, StoredPositionBeyondTheNewestRecordReadsNothingAndFails) {
    registerPlant();
    addRecords(0, 10);
    setLastDownloadedBlock(50);
    manualDownload();
    EXPECT_EQ(countOperation("ReadPfRecordNT"), 0);
    EXPECT_EQ(presenter->texts(), QStringList{dl("104")});
    EXPECT_EQ(lastDownloadedBlock(), 50);
}

// A manual run shows the box and restores the window once; with an automatic download active, the
// same failure goes only to acquisition.log.
TEST_F(NtTest, NewestRecordUnreadable) {
    addRecords(0, 3);
    addFault("noreply op=ReadCurrentPfNT");
    manualDownload();
    EXPECT_EQ(presenter->boxes,
              QStringList{box(17, "TS1000 DM", "Unable to read CurrentBlock. Please retry")});
    EXPECT_FALSE(window.downloading);
    EXPECT_EQ(window.restores, 1);

    presenter->boxes.clear();
    ctx().gAutoDownloadActive = true;
    manualDownload();
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_TRUE(acquisitionLog(app->path()).contains("Unable to read CurrentBlock"));
}

// In an automatic run the failure text goes to acquisition.log and to the last automatic error,
// with no box.
TEST_F(NtTest, AutomaticFailureIsLoggedNotShown) {
    addRecords(0, 3);
    failRecord(1);
    EXPECT_EQ(autoDownload(), QString());
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_TRUE(acquisitionLog(app->path()).contains(dl("104")));
    EXPECT_EQ(lastAutomaticError().contains(dl("104")), true);
}

// Every way out of a download clears the window's isDownloading, so the
// next download is not refused.
TEST_F(NtTest, EveryWayOutClearsTheDownloadingFlag) {
    enum Way { Success, Stop, FailedRead, NewestUnreadable, WriteError, NoAnswer };
    for (Way way : {Success, Stop, FailedRead, NewestUnreadable, WriteError, NoAnswer}) {
        SCOPED_TRACE(way);
        TearDown();
        SetUp();
        registerPlant();
        addRecords(0, 5);
        switch (way) {
        case Success: break;
        case Stop:
            window.onText = [&](Text t, const QString& text) { window.stop |= t == Text::VirBlockNumber && text == "2"; };
            break;
        case FailedRead: failRecord(1); break;
        // times=1 limits the fault to the first read, so the second download can proceed.
        case NewestUnreadable: addFault("noreply op=ReadCurrentPfNT times=1"); break;
        case WriteError: {
            // probe3.mdb can't be opened: the batch can't be written.
            const auto path = plantdb::filePath(dataRoot, "1234", plantdb::FileRef::probeFile(3));
            ASSERT_TRUE(QFile::remove(path.path));
            ASSERT_TRUE(QDir().mkpath(path.path));
            break;
        }
        case NoAnswer: ctx().gAddr = QStringLiteral("33"); break;
        }
        manualDownload();
        EXPECT_FALSE(window.downloading);
        EXPECT_TRUE(window.buttonVisible);
        // The hook and the address are reset so the second download runs normally whatever the way
        // out was.
        window.onText = nullptr;
        ctx().gAddr = QStringLiteral("D2");
        const int serialReads = countOperation("ReadSerialNT");
        manualDownload();
        EXPECT_EQ(countOperation("ReadSerialNT"), serialReads + 1);
        if (way == WriteError) {
            EXPECT_TRUE(presenter->texts().contains(QStringLiteral("Error on DescargaIncrementalNT\nFase:3c ") +
                                                    nt->lastRun().error));
            EXPECT_EQ(lastDownloadedBlock(), 0);
        }
    }
}

// A probe file that opens but can't take the batch (probe3.mdb) stops the
// batch before its first write: no probe file gets a row of it, the stored
// position stays, and the box names the file and what is wrong.
TEST_F(NtTest, AProbeFileThatCantTakeTheBatchStoresNoneOfItInAny) {
    for (const test::SpoiledFile& spoiled : test::spoiledFiles("probe3.mdb", "PF")) {
        SCOPED_TRACE(spoiled.kind);
        TearDown();
        SetUp();
        addRecords(0, 5);
        manualDownload();  // the plant and its probe files
        ASSERT_EQ(lastDownloadedBlock(), 5);
        std::array<QStringList, 8> before;
        for (int p = 0; p < 8; ++p) before[size_t(p)] = probeRows(p);
        ASSERT_EQ(before[0].size(), 6);
        spoiled.spoil(plantdb::filePath(dataRoot, "1234", plantdb::FileRef::probeFile(3)).path);
        addRecords(6, 60);
        presenter->boxes.clear();
        manualDownload();
        // The message names the phase and carries the damage's own description; probe 3 itself is
        // not compared, since spoiling changed it.
        EXPECT_TRUE(presenter->texts().contains("Error on DescargaIncrementalNT\nFase:3c " + spoiled.told))
            << presenter->texts().join("\n").toStdString();
        EXPECT_EQ(lastDownloadedBlock(), 5);
        for (int p = 0; p < 8; ++p) {
            if (p != 3) {
                EXPECT_EQ(probeRows(p), before[size_t(p)]) << p;
            }
        }
    }
}

// Record 2 is read but skipped for its date, so five reads give four rows; the run still stores up
// to record 4 and reports the skip as message 170 followed by the count 1.
TEST_F(NtTest, RecordWithAnUnreadableDateIsSkippedAndReportedOnce) {
    registerPlant();
    addRecords(0, 4);
    device->ntRecords.set(2, recordBytes(0x70A0, 0x262F));  // 1999
    manualDownload();
    EXPECT_EQ(countOperation("ReadPfRecordNT"), 5);
    EXPECT_EQ(probeRows(0).size(), 4);
    EXPECT_EQ(lastDownloadedBlock(), 4);
    EXPECT_EQ(nt->lastRun().recordsSkipped, 1);
    EXPECT_EQ(presenter->texts(), (QStringList{dl("101"), dl("170") + " 1"}));
}

// Record numbers start at 0xFFFFFFF0 = 4,294,967,280; the stored position is compared as a 64-bit
// value, 4,294,967,285, and the device's selected record ends at the same number.
TEST_F(NtTest, RecordNumbersBeyondThirtyOneBits) {
    registerPlant();
    const quint32 first = 0xFFFFFFF0u;
    addRecords(first, first + 5);
    setLastDownloadedBlock(first);
    manualDownload();
    EXPECT_EQ(lastDownloadedBlock(), qint64(first) + 5);
    EXPECT_EQ(device->selectedPf, first + 5);
    EXPECT_EQ(probeRows(0).size(), 6);
}

// Three records appended after 3 are 4 to 6, so the second download reads 3 to 6, four reads;
// after the records are cleared the run fails with message 104 and keeps position 6.
TEST_F(NtTest, RecordsAddedLaterAndClearedRecords) {
    addRecords(0, 3);
    manualDownload();
    EXPECT_EQ(probeRows(0).size(), 4);
    sim::appendNtRecords(*device, 3);
    const int reads = countOperation("ReadPfRecordNT");
    manualDownload();
    EXPECT_EQ(countOperation("ReadPfRecordNT") - reads, 4);  // record 3 again and 4 .. 6
    EXPECT_EQ(lastDownloadedBlock(), 6);
    EXPECT_EQ(probeRows(0).size(), 7);

    sim::clearNtRecords(*device);
    presenter->boxes.clear();
    manualDownload();
    EXPECT_EQ(presenter->texts(), QStringList{dl("104")});
    EXPECT_EQ(lastDownloadedBlock(), 6);
}

// Time is frozen at t0 and then moved 150 s on, so the feed has produced records 0 and 1 by the
// download; the empty QDateTime releases the fixed clock.
TEST_F(NtTest, RecordsFedOverTimeReachTheNextDownload) {
    const QDateTime t0 = now();
    setFixedNow(t0);
    sim::startNtFeed(*device, 60);
    setFixedNow(t0.addSecs(150));  // two records due
    manualDownload();
    EXPECT_EQ(lastDownloadedBlock(), 1);
    EXPECT_EQ(probeRows(0).size(), 2);
    setFixedNow(QDateTime());
}

// The lock is held in this process under "SD card"; the refusal sends nothing and names the holder
// with this process id, and after release the same download stores four rows.
TEST_F(NtTest, AnotherAcquisitionRunRefusesTheDownload) {
    ASSERT_TRUE(acquisition::tryAcquire(QString(), "SD card"));
    addRecords(0, 3);
    manualDownload();
    EXPECT_TRUE(sim->log().empty());
    EXPECT_EQ(presenter->texts(), QStringList{dl("311") + " (SD card (process " + QString::number(::getpid()) + "))"});
    EXPECT_FALSE(window.downloading);
    acquisition::release();
    manualDownload();
    EXPECT_EQ(probeRows(0).size(), 4);
}

// Every record shown switches the address and port to a recorder that does not answer; the run
// still stores all six records.
TEST_F(NtTest, RunUsesTheDeviceOfItsStartWhateverTheSettingsBecome) {
    addRecords(0, 5);
    window.onText = [&](Text t, const QString&) {
        if (t == Text::VirBlockNumber) {
            ctx().gAddr = QStringLiteral("33");
            ctx().gPort = QStringLiteral("1");
        }
    };
    manualDownload();
    EXPECT_EQ(lastDownloadedBlock(), 5);
    EXPECT_EQ(probeRows(0).size(), 6);
}

// A batch reaches the views whole: the plant stays held from its first
// probe file's write to its last one's commit, and no read of another
// program sees one probe's records without the other's.
TEST_F(NtTest, ABatchHoldsThePlantAcrossItsProbeFiles) {
    registerPlant();
    addRecords(0, 30);
    const QString folder = dataRoot + QStringLiteral("/data/1234");
    QList<bool> heldAtCommits;
    setPointObserver([&](const char* point) {
        if (std::string(point) == "cardcommit") heldAtCommits << folderlock::writerIn(folder);
    });
    manualDownload();
    setPointObserver({});
    EXPECT_EQ(probeRows(0).size(), 31);
    ASSERT_GE(heldAtCommits.size(), 2);
    EXPECT_FALSE(heldAtCommits.contains(false)) << "the plant was let go between two probe files of a batch";
    EXPECT_FALSE(folderlock::writerIn(folder));
}

// Stop pressed while a batch waits for a read of another program that
// keeps the plant ends the download at once: nothing of the batch is
// stored, and the run says it was stopped.
TEST_F(NtTest, StopEndsTheWaitOfABatchForAnotherProgramsRead) {
    registerPlant();
    addRecords(0, 30);
    const QString folder = dataRoot + QStringLiteral("/data/1234");
    ASSERT_TRUE(QDir().mkpath(folder));
    test::OtherFolderLock reader(folder, LOCK_SH);
    // Stop, pressed once the batch waits (it holds the turn).
    QTimer stop;
    // The timer fires only while the download processes events; it sets stop as soon as the batch
    // holds the turn.
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (test::turnHeld(folder)) window.stop = true;
    });
    stop.start(10);
    manualDownload();
    stop.stop();
    EXPECT_TRUE(window.stop);
    EXPECT_TRUE(nt->lastRun().stopped);
    EXPECT_EQ(probeRows(0).size(), 0);
    reader.letGo();
}

// Nothing of the program runs between two probe files of a batch: a call
// queued at the batch's first commit runs after its last.
TEST_F(NtTest, ACallQueuedAtABatchsFirstCommitRunsAfterItsLast) {
    registerPlant();
    addRecords(0, 30);
    int commits = 0, seenByTheCall = -1;
    QObject context;
    setPointObserver([&](const char* point) {
        if (std::string(point) != "cardcommit") return;
        if (++commits == 1)
            QMetaObject::invokeMethod(&context, [&] { seenByTheCall = commits; }, Qt::QueuedConnection);
    });
    manualDownload();
    setPointObserver({});
    EXPECT_EQ(probeRows(0).size(), 31);
    EXPECT_GE(seenByTheCall, 2);
    EXPECT_EQ(seenByTheCall, commits);
}

}  // namespace

namespace {

// Each plant file has one name: a probe file hard-linked to another (a
// restore with cp -l) or a link to a file elsewhere stops the batch before
// its first write, named in the message; no probe file gets a row, the
// file the name leads to is unchanged, and the resume point stays.
TEST_F(NtTest, AProbeFileWithASecondNameStopsTheBatchBeforeItsFirstWrite) {
    const struct {
        const char* kind;
        bool symbolic;
        const char* told;
    } cases[] = {
        {"hard-linked to another probe file", false, "probe1.mdb: a file with other hard links"},
        {"a link to a file elsewhere", true, "probe1.mdb: a link: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        registerPlant();
        addRecords(0, 30);
        const QString folder = dataRoot + QStringLiteral("/data/1234");
        const QString probe1 = folder + QStringLiteral("/probe1.mdb");
        const QString elsewhere = dataRoot + QStringLiteral("/elsewhere.mdb");
        if (c.symbolic) {
            ASSERT_TRUE(QFile::rename(probe1, elsewhere));
            ASSERT_TRUE(QFile::link(elsewhere, probe1));
        } else {
            ASSERT_TRUE(QFile::remove(probe1));
            ASSERT_EQ(::link(QFile::encodeName(folder + "/probe2.mdb").constData(), QFile::encodeName(probe1).constData()), 0);
        }
        // Snapshots the bytes of every probe file and of the moved file, so any write by the batch
        // shows up as a difference.
        QMap<QString, QByteArray> before;
        for (const QString& f : QDir(folder).entryList({"probe*.mdb"}, QDir::Files | QDir::System))
            before[f] = test::readAll(folder + "/" + f);
        const QByteArray elsewhereBefore = test::readAll(elsewhere);
        const qint64 position = lastDownloadedBlock();
        manualDownload();
        EXPECT_TRUE(presenter->texts().join('\n').contains(c.told)) << presenter->texts().join('\n').toStdString();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(test::readAll(folder + "/" + it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(test::readAll(elsewhere), elsewhereBefore);
        EXPECT_EQ(lastDownloadedBlock(), position);
        EXPECT_FALSE(nt->lastRun().completed);
    }
}

}  // namespace
