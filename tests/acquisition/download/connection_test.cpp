// The connect step, the port scan and the plant registration against the
// simulated recorder.
#include "downloadfixture.h"

#include "platform/clock.h"
#include "platform/ini.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QFile>
#include <unistd.h>

using namespace tarsel;
using namespace tarsel::download;
using dltest::kSerial;

namespace {

class Connect : public dltest::DownloadLinkTest {
protected:
    void SetUp() override {
        DownloadLinkTest::SetUp();
        makeRing(2, 200, 12, 1, {});
    }
    // Sets isAuto on the object before passing the same member as the argument, so ConectarTarsel
    // sees one flag either way; it returns the serial on success and an empty string on any
    // failure.
    QString connect(bool automatic = false) {
        dl_->isAuto = automatic;
        return dl_->ConectarTarsel(dl_->isAuto);
    }
};

TEST_P(Connect, NewRecorderIsRegisteredWithItsFolder) {
    // With the address cleared, the connect has to fall back to D2 and write it back into the
    // context, which the next assertions check.
    ctx().gAddr.clear();
    presenter->inputs.push_back(QStringLiteral("Cold room"));
    EXPECT_EQ(connect(), kSerial);
    // An empty address means D2.
    EXPECT_EQ(ctx().gAddr, QStringLiteral("D2"));
    EXPECT_TRUE(dl_->deviceConnected);
    EXPECT_EQ(dl_->display().lblStatus, dl("2"));
    EXPECT_FALSE(dl_->display().lineNoConect);
    EXPECT_EQ(dl_->display().lblPlanta, kSerial + QStringLiteral("-Cold room"));
    EXPECT_EQ(ctx().gDownloadPlantId, kSerial);
    EXPECT_EQ(presenter->boxes,
              QStringList{QStringLiteral("input|Tarsel 1000|") + dl("103") + QStringLiteral(" (S/N:0012 3456)")});
    const PlantList plants(dataRoot);
    EXPECT_EQ(plants.numPlants(), 1);
    EXPECT_EQ(plants.slot(1), kSerial);
    EXPECT_EQ(plants.plantName(kSerial), QStringLiteral("Cold room"));
    // Registration copies each of these files into the plant folder; a missing one fails the loop
    // and names itself through the streamed file name.
    for (const char* f : {"config.mdb", "system.mdb", "probe0.mdb", "probe7.mdb"})
        EXPECT_TRUE(QFile::exists(plantFolder() + QLatin1Char('/') + QLatin1String(f))) << f;
    // A manual connect makes the new plant the DEFAULT PLANT in default.ini; the automatic case
    // further down expects this key to stay empty.
    EXPECT_EQ(ini::read(defaultIniPath(), QStringLiteral("DEFAULT"), QStringLiteral("PLANT")), kSerial);
    EXPECT_FALSE(dl_->isDownloading);
    EXPECT_FALSE(acquisition::isRunning());
    // ringRead records that this connect read the ring bounds. The block download refuses to run
    // without it (see RingNotReadByThisConnectEndsTheRun).
    EXPECT_TRUE(dl_->run().ringRead);
}

TEST_P(Connect, DetailsTextNamesTheRecorderAndItsRing) {
    registerPlant();
    connect();
    const QStringList lines = dl_->display().lblDetallesAvanzado.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], dl("10") + QStringLiteral(" 0012 3456"));
    EXPECT_EQ(lines[1], dl("11") + QStringLiteral(" 2.61"));
    EXPECT_EQ(lines[2], dl("12") + QStringLiteral(" 2.5"));
    EXPECT_EQ(lines[3], dl("13") + QStringLiteral(" 200"));
    EXPECT_EQ(lines[4], dl("14") + QStringLiteral(" 2"));
    EXPECT_EQ(lines[5], dl("15") + QStringLiteral(" 64Kb"));
    EXPECT_EQ(lines[6], dl("16") + QStringLiteral(" 12736Kb"));
    EXPECT_EQ(lines[7], dl("17") + QStringLiteral(" 1200000"));
    EXPECT_TRUE(lines[8].endsWith(QStringLiteral(" 1:0")));
}

INSTANTIATE_TEST_SUITE_P(Links, Connect, ::testing::Values(dltest::Link::Tcp, dltest::Link::Udp, dltest::Link::Pty),
                         dltest::linkName);

// Same connect helper as Connect, but over TCP only, for the cases where the link plays no part.
class ConnectTcp : public dltest::DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        useLink(dltest::Link::Tcp);
        makeRing(2, 200, 12, 1, {});
    }
    QString connect(bool automatic = false) {
        dl_->isAuto = automatic;
        return dl_->ConectarTarsel(dl_->isAuto);
    }
    // Adds a NoReply fault on ReadClock with no skip set, so the first `times` clock reads go
    // unanswered. The clock read is the presence probe that the next two tests exercise.
    void noReplyToClock(int times) {
        sim::Fault f;
        f.kind = sim::FaultKind::NoReply;
        f.op = QStringLiteral("ReadClock");
        f.times = times;
        device->faults.push_back(f);
    }
};

// One silent clock read is tolerated: the connect tries again and the second answer counts.
TEST_F(ConnectTcp, SecondPresenceTryCounts) {
    registerPlant();
    noReplyToClock(1);
    EXPECT_EQ(connect(), kSerial);
    EXPECT_TRUE(dl_->deviceConnected);
}

// Two silent reads use up the presence tries (exactly 2 ReadClock) and the connect stops before
// ReportSlaveId. deviceConnected is preset true to show that the failure clears it and shows the
// not-connected status with no box.
TEST_F(ConnectTcp, NoAnswerShowsNotConnectedWithoutABox) {
    registerPlant();
    noReplyToClock(2);
    dl_->deviceConnected = true;
    EXPECT_TRUE(connect().isEmpty());
    EXPECT_FALSE(dl_->deviceConnected);
    EXPECT_TRUE(dl_->display().lineNoConect);
    EXPECT_EQ(dl_->display().lblStatus, dl("3"));
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_EQ(countOperation(QStringLiteral("ReadClock")), 2);
    EXPECT_EQ(countOperation(QStringLiteral("ReportSlaveId")), 0);
}

TEST_F(ConnectTcp, MissingOrZeroPortMeansComOne) {
    // Both an empty and a "0" port value must resolve to COM 1. PORTS 1 maps to a path that does
    // not exist, so the attempt fails without touching a real port, and the preset "9" proves
    // gPort is overwritten.
    for (const char* port : {"", "0"}) {
        ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("PORTS"), QStringLiteral("1"),
                               app->path() + QStringLiteral("/no-such-device")));
        ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("config"), QStringLiteral("port"),
                               QString::fromLatin1(port)));
        ctx().gPort = QStringLiteral("9");
        EXPECT_TRUE(connect().isEmpty());
        EXPECT_EQ(ctx().gPort, QStringLiteral("1")) << port;
        EXPECT_EQ(dl_->display().lblStatus, dl("3"));
        EXPECT_TRUE(presenter->boxes.isEmpty());
    }
}

TEST_F(ConnectTcp, KnownRecorderWritesNoPlantListButMakesMissingFiles) {
    registerPlant(QStringLiteral("Known"));
    connect();
    ASSERT_TRUE(QFile::remove(plantFolder() + QStringLiteral("/probe3.mdb")));
    // Snapshot of the plant list's bytes before the second connect; an unopenable file gives an
    // empty array, which the comparison at 581 would then catch.
    const QByteArray before = [&] {
        QFile f(PlantList(dataRoot).file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    presenter->boxes.clear();
    // Reconnecting a known recorder must leave plants.lst byte-for-byte unchanged, yet recreate
    // the probe3.mdb removed above, and ask for no name.
    connect();
    QFile f(PlantList(dataRoot).file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(QFile::exists(plantFolder() + QStringLiteral("/probe3.mdb")));
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_EQ(dl_->display().lblPlanta, kSerial + QStringLiteral("-Known"));
}

// An automatic connect asks for no name: the plant is named "Serial: " plus the serial, and the
// serial is stored under AUTO in section 210.
TEST_F(ConnectTcp, AutomaticRunNamesThePlantBySerialAndStoresTheAddress) {
    ctx().gAutoMode = true;
    EXPECT_EQ(connect(true), kSerial);
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_EQ(PlantList(dataRoot).plantName(kSerial), QStringLiteral("Serial: 0012 3456"));
    EXPECT_EQ(ini::read(configIniPath(), QStringLiteral("AUTO"), QStringLiteral("210")), kSerial);
    // An automatic-mode installation leaves the main menu's plant alone.
    EXPECT_TRUE(ini::read(defaultIniPath(), QStringLiteral("DEFAULT"), QStringLiteral("PLANT")).isEmpty());
}

// numPlants 3 with slot 2 empty: the new plant takes slot 4 and the count becomes 4, so the gap in
// slot 2 is left empty.
TEST_F(ConnectTcp, NewPlantTakesTheSlotAfterTheCount) {
    const QString list = PlantList(dataRoot).file();
    ASSERT_TRUE(ini::write(list, QStringLiteral("GENERAL"), QStringLiteral("numPlants"), QStringLiteral("3")));
    ASSERT_TRUE(ini::write(list, QStringLiteral("GENERAL"), QStringLiteral("1"), QStringLiteral("1111 1111")));
    ASSERT_TRUE(ini::write(list, QStringLiteral("GENERAL"), QStringLiteral("2"), QString()));
    ASSERT_TRUE(ini::write(list, QStringLiteral("GENERAL"), QStringLiteral("3"), QStringLiteral("3333 3333")));
    presenter->inputs.push_back(QStringLiteral("Fourth"));
    connect();
    const PlantList plants(dataRoot);
    EXPECT_EQ(plants.numPlants(), 4);
    EXPECT_EQ(plants.slot(4), kSerial);
    EXPECT_TRUE(plants.slot(2).isEmpty());
}

TEST_F(ConnectTcp, ClockWarningBeyondFifteenMinutesInManualRuns) {
    registerPlant();
    struct Case {
        int minutes;
        bool automatic;
        bool warned;
    };
    // Offsets of ±14 minutes give no warning and ±16 do in manual runs; 16 minutes in an automatic
    // run stays silent. A warning never blocks the connect.
    for (const Case& c : {Case{14, false, false}, Case{-14, false, false}, Case{16, false, true},
                          Case{-16, false, true}, Case{16, true, false}}) {
        presenter->boxes.clear();
        device->clockOffsetSecs = c.minutes * 60;
        connect(c.automatic);
        const QString warning = dl("105").replace(QStringLiteral("/*/"), QStringLiteral("0,25"));
        EXPECT_EQ(presenter->boxes.contains(QStringLiteral("65|Tarsel 1000|") + warning), c.warned) << c.minutes;
        EXPECT_TRUE(dl_->deviceConnected);
    }
    EXPECT_TRUE(dl("105").contains(QStringLiteral("/*/")));
}

TEST_F(ConnectTcp, FailedRegistrationFailsTheConnect) {
    // Removing the probe template makes creating the plant files fail after the plant is already
    // listed. The connect then fails, keeps the typed name in the list, and the download that
    // follows reads no chunk.
    ASSERT_TRUE(QFile::remove(app->path() + QStringLiteral("/data/default/defaultprobe.mdb")));
    presenter->inputs.push_back(QStringLiteral("Half made"));
    EXPECT_TRUE(connect().isEmpty());
    EXPECT_FALSE(dl_->deviceConnected);
    EXPECT_TRUE(dl_->display().lineNoConect);
    ASSERT_EQ(presenter->texts().size(), 1);
    // The plant is listed: the box says its files could not be made, and
    // names the missing template.
    EXPECT_TRUE(presenter->texts()[0].startsWith(dl("318").arg(kSerial) + " ")) << presenter->texts()[0].toStdString();
    EXPECT_TRUE(presenter->texts()[0].contains("defaultprobe.mdb: ")) << presenter->texts()[0].toStdString();
    // The list keeps what was written; nothing is downloaded into the plant.
    EXPECT_EQ(PlantList(dataRoot).plantName(kSerial), QStringLiteral("Half made"));
    // The log is cleared so that only the download's own operations are counted.
    sim->clearLog();
    bool isAuto = false;
    dl_->DescargaIncremental(isAuto);
    EXPECT_EQ(countOperation(QStringLiteral("ReadBlockChunk")), 0);
}

// A recorder the plant list refuses (plants.lst write-protected) becomes no
// current plant: neither the plant being downloaded nor the viewers' next
// plant (default.ini PLANT); once the list takes it, it becomes both.
TEST_F(ConnectTcp, RecorderThePlantListRefusesBecomesNoCurrentPlant) {
    const QString list = dataRoot + QStringLiteral("/data/plants.lst");
    ASSERT_TRUE(PlantList(dataRoot).createIfMissing(QStringLiteral("TS1000")));
    app->writeFile(QStringLiteral("default.ini"), "[DEFAULT]\r\nPLANT=OLD\r\n");
    ctx().gDownloadPlantId = QStringLiteral("OLD");
    ctx().gDownloadPlantName = QStringLiteral("Old room");
    // plants.lst is made read-only so the list refuses the new recorder. Permissions are restored
    // at 661 before any ASSERT can stop the test and leave the file unwritable.
    ASSERT_TRUE(QFile(list).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    presenter->inputs.push_back(QStringLiteral("New room"));
    EXPECT_TRUE(connect().isEmpty());
    ASSERT_TRUE(QFile(list).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_EQ(presenter->texts().size(), 1);
    EXPECT_TRUE(presenter->texts()[0].startsWith(dl("151"))) << presenter->texts()[0].toStdString();
    EXPECT_TRUE(presenter->texts()[0].contains(QStringLiteral("plants.lst: "))) << presenter->texts()[0].toStdString();
    // findSlot 0 means the serial is not in the list; the previous plant id, name and default.ini
    // PLANT all stay as they were.
    EXPECT_EQ(PlantList(dataRoot).findSlot(kSerial), 0);
    EXPECT_EQ(ctx().gDownloadPlantId, QStringLiteral("OLD"));
    EXPECT_EQ(ctx().gDownloadPlantName, QStringLiteral("Old room"));
    EXPECT_EQ(ini::read(app->path() + QStringLiteral("/default.ini"), QStringLiteral("DEFAULT"), QStringLiteral("PLANT")),
              QStringLiteral("OLD"));
    EXPECT_FALSE(dl_->deviceConnected);
    // The heading names the recorder, with no name after it.
    EXPECT_EQ(dl_->display().lblPlanta, kSerial);

    // Once the list is writable again, the same recorder registers and becomes both the download
    // plant and the default plant.
    presenter->inputs.push_back(QStringLiteral("New room"));
    EXPECT_EQ(connect(), kSerial);
    EXPECT_EQ(dl_->display().lblPlanta, kSerial + QStringLiteral("-New room"));
    EXPECT_EQ(ctx().gDownloadPlantId, kSerial);
    EXPECT_EQ(ini::read(app->path() + QStringLiteral("/default.ini"), QStringLiteral("DEFAULT"), QStringLiteral("PLANT")),
              kSerial);
}

TEST_F(ConnectTcp, RefusedWhileAnotherRunHoldsTheLock) {
    // The lock is held with an empty plant name, so the refusal names only the source and the
    // process, without the "of plant" part seen in the block tests. The empty simulator log shows
    // the recorder was never asked, and the release keeps later tests unblocked.
    ASSERT_TRUE(acquisition::tryAcquire(QString(), QStringLiteral("SD card")));
    EXPECT_TRUE(connect().isEmpty());
    // The refusal names the run that holds the lock.
    EXPECT_EQ(presenter->texts(), QStringList{dl("311") + " (SD card (process " + QString::number(::getpid()) + "))"});
    EXPECT_TRUE(sim->log().empty());
    acquisition::release();
    // A connect in progress refuses a second one silently.
    dl_->isDownloading = true;
    presenter->boxes.clear();
    EXPECT_TRUE(connect().isEmpty());
    EXPECT_TRUE(presenter->boxes.isEmpty());
}

// ---- the port scan ----------------------------------------------------------

class PortScan : public dltest::DownloadTest {
protected:
    // A pty is opened and COM 1 to 10 all point at a missing device; each test then remaps the one
    // port that should reach the recorder.
    void SetUp() override {
        DownloadTest::SetUp();
        registerPlant();
        QString error;
        ASSERT_TRUE(sim->openPty(QString(), &error)) << qPrintable(error);
        makeRing(2, 200, 12, 1, {});
        // COM 1 .. 10 are mapped, so no port of the machine is touched.
        for (int n = 1; n <= 10; ++n)
            ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("PORTS"), QString::number(n),
                                   app->path() + QStringLiteral("/no-such-device")));
    }
};

TEST_F(PortScan, FindsTheRecorderWhenTheSecondClockReadAnswers) {
    // The recorder sits on COM 4 and its first clock read is silent, so the scan must retry on the
    // same port to find it there. It then stores "4" as gPort and as the config port, and
    // announces the port in a box.
    ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("PORTS"), QStringLiteral("4"), sim->ptySlave()));
    sim::Fault f;
    f.kind = sim::FaultKind::NoReply;
    f.op = QStringLiteral("ReadClock");
    f.times = 1;
    device->faults.push_back(f);
    dl_->DetectTarsel();
    EXPECT_EQ(ctx().gPort, QStringLiteral("4"));
    EXPECT_EQ(configValue(QStringLiteral("port")), QStringLiteral("4"));
    EXPECT_EQ(presenter->boxes.first(), QStringLiteral("65|Tarsel1000|") + dl("106") + QStringLiteral("4"));
    EXPECT_TRUE(dl_->deviceConnected);
    EXPECT_FALSE(dl_->isDownloading);
}

// No mapped port answers. gPort falls back to "1" while the configured port 6 stays untouched, and
// the empty log shows the recorder was never reached.
TEST_F(PortScan, NothingFoundOnTenPorts) {
    // lastPort "0": ports 1 to 10.
    ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("lastPort"), QStringLiteral("0")));
    ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("config"), QStringLiteral("port"), QStringLiteral("6")));
    dl_->DetectTarsel();
    EXPECT_EQ(ctx().gPort, QStringLiteral("1"));
    EXPECT_EQ(dl_->display().lblPuerto, QStringLiteral("1"));
    EXPECT_EQ(presenter->texts(), QStringList{dl("107")});
    EXPECT_EQ(dl_->display().lblStatus, dl("3"));
    EXPECT_EQ(configValue(QStringLiteral("port")), QStringLiteral("6"));
    EXPECT_TRUE(sim->log().empty());
}

TEST_F(PortScan, OnlyForSerialInstallations) {
    // In an automatic-mode installation the scan is refused with a box and goes no further.
    ctx().gAutoMode = true;
    dl_->DetectTarsel();
    EXPECT_EQ(presenter->boxes, QStringList{QStringLiteral("65|Información|Opción sólo disponible para conexión rs232")});
}

}  // namespace
