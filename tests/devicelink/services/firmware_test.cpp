// The firmware upgrade against the simulated recorder's program flash.
#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "devicelink/services/firmware.h"
#include "devicelink/ui/upgradepanel.h"
#include "shell/acquisition_lock.h"
#include "shell/language.h"
#include "sim/faults.h"
#include "sim/sim_flash.h"
#include "svcfixture.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <unistd.h>

namespace tarsel::test {
namespace {

// Returns deterministic file contents that differ per seed. Each byte is (i * 7 + seed) mod 251;
// for example, i = 36 with seed 1 gives 253 mod 251 = 2.
QByteArray pattern(int size, int seed) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 7 + seed) % 251);
    return b;
}

// Records every view call so a test can check the texts, each frame position as a (high, low)
// pair, the latest progress fraction and the final result. onInfo lets a test act in the middle of
// a run.
struct RecordingView : UpgradeView {
    QStringList info, info2;
    std::vector<std::pair<int, int>> positions;
    double progress = -1;
    std::optional<bool> ok;
    QString result;
    std::function<void(const QString&)> onInfo;
    void setInfo(const QString& t) override {
        info << t;
        if (onInfo) onInfo(t);
    }
    void setInfo2(const QString& t) override { info2 << t; }
    void setPosition(int h, int l) override { positions.emplace_back(h, l); }
    void setProgress(double f) override { progress = f; }
    void setResult(bool good, const QString& t) override {
        ok = good;
        result = t;
    }
};

class UpgradeTest : public ServicesTest {
protected:
    // Each upgrade test starts with upgrades allowed in the config and with FBS = 3, so blocks 0
    // to 2 are program blocks. Those blocks are prefilled with 0x5A, so any write that skipped an
    // erase would be counted by the simulated flash.
    void SetUp() override {
        ServicesTest::SetUp();
        ASSERT_TRUE(ini::write(configIniPath(), "CONFIG", "allowupgrade", "1"));
        setRingStart(3);
        // An old program in blocks 0 to 2: writing over it without an erase
        // would show in the flash.
        for (int b = 0; b < 3; ++b) device->storage.setBlock(b, QByteArray(65536, '\x5A'));
    }
    void setRingStart(int fbs) { device->variables["FBS"] = fbs; }
    QString addFile(const QString& name, const QByteArray& content) {
        return appDir->writeFile("upgrade/" + name, content);
    }
    // A fresh FirmwareUpgrade is built on each call, while the shared view keeps collecting across
    // runs.
    UpgradeResult run() {
        FirmwareUpgrade up(view);
        return up.UpgradeDevice();
    }
    // Counts every request that could change the recorder (flash writes, erases and variable
    // writes), so a zero proves a refusal came before any of them.
    int flashRequests() const {
        return countOperation("WriteFlashChunk") + countOperation("EraseFlashBlock") +
               countOperation("WriteTextVariable");
    }
    // Drops the two CRC bytes from each logged request, so the request texts can be compared
    // directly.
    QStringList requestTexts(const QString& operation) const {
        QStringList out;
        for (const auto& e : sim->log())
            if (e.operation == operation) out << replyText(e.request.chopped(2));
        return out;
    }
    RecordingView view;
};

// Run with a ring start of 5, this shows the naming rules. A usable file ends in two digits before
// a .bin extension, with the extension checked without regard to case. Its block must lie below
// the ring start, and its size must be 1 to 65536 bytes. Each broken rule adds one problem naming
// the file. readme.txt adds no problem, so files that are not .bin are ignored.
TEST(FirmwarePlan, FilesAreCheckedOneByOne) {
    TempAppDir dir;
    dir.writeFile("upgrade/ts00.bin", pattern(200, 1));
    dir.writeFile("upgrade/ts01.BIN", pattern(65536, 2));
    dir.writeFile("upgrade/ts3.bin", pattern(10, 3));      // one digit
    dir.writeFile("upgrade/tsx2.bin", pattern(10, 3));     // "x2"
    dir.writeFile("upgrade/ts05.bin", pattern(10, 3));     // not a program block
    dir.writeFile("upgrade/ts02.bin", QByteArray());        // empty
    dir.writeFile("upgrade/big04.bin", pattern(65537, 4));  // too large (block 4 < 5)
    dir.writeFile("upgrade/readme.txt", "not firmware");
    const FirmwarePlan plan = planFirmware(dir.path() + "/upgrade", 5);
    ASSERT_EQ(plan.files.size(), 2);
    EXPECT_EQ(plan.files[0].name, "ts00.bin");
    EXPECT_EQ(plan.files[0].block, 0);
    // frames() counts 128-byte frames, rounding up: 200 bytes give 2 frames and 65536 bytes give
    // 512.
    EXPECT_EQ(plan.files[0].frames(), 2);
    EXPECT_EQ(plan.files[1].block, 1);
    EXPECT_EQ(plan.files[1].frames(), 512);
    EXPECT_EQ(plan.problems.size(), 5) << qPrintable(plan.problems.join("\n"));
    for (const char* bad : {"ts3.bin", "tsx2.bin", "ts05.bin", "ts02.bin", "big04.bin"})
        EXPECT_EQ(plan.problems.filter(QString(bad) + ": ").size(), 1) << bad;
    EXPECT_FALSE(plan.usable());

    // Both files claiming block 01 are reported, so only c00.bin is kept: one file and two
    // problems.
    TempAppDir dup;
    dup.writeFile("upgrade/a01.bin", pattern(10, 1));
    dup.writeFile("upgrade/b01.bin", pattern(10, 1));
    dup.writeFile("upgrade/c00.bin", pattern(10, 1));
    const FirmwarePlan twice = planFirmware(dup.path() + "/upgrade", 3);
    EXPECT_EQ(twice.files.size(), 1);
    EXPECT_EQ(twice.problems.size(), 2);
}

// A second device at address 05 is added, and gAddr selects it. The default D2 device must then
// see no request at all.
TEST_F(UpgradeTest, DeviceAtAddress05IsUpgraded) {
    sim::Device& d5 = sim->addDevice(sim::defaultDevice(0x05, sim::Family::Tarsel1000));
    d5.variables["FBS"] = 3;
    for (int b = 0; b < 3; ++b) d5.storage.setBlock(b, QByteArray(65536, '\x5A'));
    ctx().gAddr = "05";
    const QByteArray f0 = pattern(200, 9), f1 = pattern(65536, 3), f2 = pattern(1000, 5);
    addFile("fw00.bin", f0);
    addFile("fw01.bin", f1);
    addFile("fw02.bin", f2);

    EXPECT_EQ(run(), UpgradeResult::Completed) << qPrintable(view.info.join("\n") + "\n" + view.result);
    EXPECT_EQ(view.ok, true);
    EXPECT_EQ(view.result, Translate("DEVICE", "14"));
    EXPECT_TRUE(view.info2.last().startsWith("Process confirmed: 05,1A,")) << qPrintable(view.info2.last());
    EXPECT_TRUE(view.info.contains("Prog mode confirmed."));
    EXPECT_TRUE(view.info.last().startsWith("Block 0 initialized: 05,20,"));
    EXPECT_DOUBLE_EQ(view.progress, 4.0 / 255);  // of the last file: position high 4 of 255

    // The flash holds the files, block 0 with its validity byte; nothing was
    // written over bytes that were not erased.
    const sim::ProgramFlash& f = d5.programFlash;
    EXPECT_EQ(f.unerasedWrites, 0);
    EXPECT_TRUE(f.validityWritten);
    EXPECT_EQ(f.completedUpgrades, 1);
    EXPECT_EQ(f.mode, sim::ProgramFlash::Mode::Normal);
    // The count covers the frames of all three files: 200, 65536 and 1000 bytes give 2, 512 and 8
    // frames of 128 bytes.
    EXPECT_EQ(f.framesWritten, 2 + 512 + 8);
    const QByteArray block0 = d5.storage.read(0, 0, 65536);
    // The file's first byte in block 0 is replaced by the validity byte 0x32. The rest of the
    // erased block stays 0xFF beyond the 200 bytes written.
    EXPECT_EQ(static_cast<quint8>(block0[0]), 0x32);
    EXPECT_EQ(block0.mid(1, 199), f0.mid(1));
    EXPECT_EQ(block0.mid(200), QByteArray(65536 - 200, '\xFF'));
    EXPECT_EQ(d5.storage.read(1, 0, 65536), f1);
    EXPECT_EQ(d5.storage.read(2, 0, 1000), f2);
    // Block 0 is erased in 8 separate requests, as RingStartOneErasesOnlyBlockZero lists. Blocks 1
    // and 2 take one erase request each.
    EXPECT_EQ(countOperation("EraseFlashBlock"), 8 + 2);
    EXPECT_EQ(device->requestCount, 0);  // D2 was never asked
}

// A 200-byte file for block 1 is sent as two frames, at offsets 0 and 0x80. The second frame still
// carries 128 data bytes after its 7 leading fields, padded with 0xFF. Block 0's validity byte
// follows as a frame of its own.
TEST_F(UpgradeTest, FileOf200BytesIsTwoFrames) {
    addFile("fw01.bin", pattern(200, 1));
    EXPECT_EQ(run(), UpgradeResult::Completed);
    const QStringList frames = requestTexts("WriteFlashChunk");
    ASSERT_EQ(frames.size(), 3);  // two data frames, then the validity byte
    EXPECT_TRUE(frames[0].startsWith("D2,20,80,00,01,00,00,"));
    EXPECT_TRUE(frames[1].startsWith("D2,20,80,00,01,00,80,"));
    EXPECT_EQ(frames[1].split(',').size(), 7 + 128);
    EXPECT_TRUE(frames[1].endsWith(",FF,FF,FF"));  // filled up with the erased value
    EXPECT_EQ(frames[2], "D2,20,01,00,00,00,00,32");
    EXPECT_EQ(view.positions, (std::vector<std::pair<int, int>>{{0, 0}, {0, 128}}));
    EXPECT_EQ(device->programFlash.unerasedWrites, 0);
}

TEST_F(UpgradeTest, BadFilesAreRefusedBeforeAnyFlashRequest) {
    struct Case {
        const char* name;
        int size;
    } cases[] = {{"fw3.bin", 10}, {"firmware.bin", 10}, {"fw05.bin", 10}, {"fw01.bin", 0}, {"fw02.bin", 65537}};
    // Each round clears the folder, the log and the boxes. It then pairs the good fw00.bin with
    // one bad file, and that single bad file must stop the whole plan before any flash request.
    for (const Case& c : cases) {
        QDir(appDir->path() + "/upgrade").removeRecursively();
        addFile("fw00.bin", pattern(300, 1));
        addFile(c.name, pattern(c.size, 2));
        sim->clearLog();
        presenter->boxes.clear();
        EXPECT_EQ(run(), UpgradeResult::NotStarted) << c.name;
        EXPECT_EQ(flashRequests(), 0) << c.name;
        ASSERT_FALSE(presenter->boxes.empty()) << c.name;
        EXPECT_TRUE(presenter->boxes.back().text.startsWith(Translate("DEVICE", "11"))) << c.name;
        EXPECT_TRUE(presenter->boxes.back().text.contains(QString(c.name) + ": ")) << c.name;
    }
    // Two files for one block.
    QDir(appDir->path() + "/upgrade").removeRecursively();
    // Two files for block 1 are refused as well, and block 1 keeps the 0x5A bytes put there in
    // SetUp.
    addFile("a01.bin", pattern(10, 1));
    addFile("b01.bin", pattern(10, 1));
    sim->clearLog();
    EXPECT_EQ(run(), UpgradeResult::NotStarted);
    EXPECT_EQ(flashRequests(), 0);
    EXPECT_EQ(device->storage.read(1, 0, 4), QByteArray(4, '\x5A'));
}

// A missing folder and a folder without .bin files give two different messages. Neither case sends
// anything that changes the recorder.
TEST_F(UpgradeTest, MissingFolderOrFilesStopBeforeTheRecorderIsTouched) {
    EXPECT_EQ(run(), UpgradeResult::NotStarted);
    EXPECT_EQ(presenter->boxes.back().text, "No files found in '\\upgrade' directory");
    QDir().mkpath(appDir->path() + "/upgrade");
    appDir->writeFile("upgrade/notes.txt", "x");
    EXPECT_EQ(run(), UpgradeResult::NotStarted);
    EXPECT_EQ(presenter->boxes.back().text, "No .bin files found in the '\\upgrade' directory");
    EXPECT_EQ(flashRequests(), 0);
}

// With allowupgrade = 0 nothing is sent at all. Answering No to the confirmation box (style 36),
// which lists the files, stops the run before any flash request.
TEST_F(UpgradeTest, OnlyWhenAllowedAndConfirmed) {
    addFile("fw00.bin", pattern(300, 1));
    ASSERT_TRUE(ini::write(configIniPath(), "CONFIG", "allowupgrade", "0"));
    EXPECT_EQ(run(), UpgradeResult::NotStarted);
    EXPECT_TRUE(sim->log().empty());
    EXPECT_EQ(presenter->boxes.back().text, Translate("DEVICE", "9"));

    ASSERT_TRUE(ini::write(configIniPath(), "CONFIG", "allowupgrade", "1"));
    presenter->answers = {kAnswerNo};
    EXPECT_EQ(run(), UpgradeResult::NotStarted);
    EXPECT_EQ(presenter->boxes.back().style, 36);
    EXPECT_TRUE(presenter->boxes.back().text.contains("fw00.bin"));
    EXPECT_EQ(flashRequests(), 0);
}

// With confirmAfterReads = -1 the simulated flash never confirms programming mode. The upgrade
// gives up after its 15-second wait, after more than 6 polls and without erasing anything.
TEST_F(UpgradeTest, ProgrammingModeNeverConfirmed) {
    addFile("fw00.bin", pattern(300, 1));
    device->programFlash.confirmAfterReads = -1;
    EXPECT_EQ(run(), UpgradeResult::Failed);
    EXPECT_EQ(view.info.last(), "Error, more than 15 seconds waiting...");
    EXPECT_GT(countOperation("ReadTextVariable"), 6);
    EXPECT_EQ(countOperation("EraseFlashBlock"), 0);
    EXPECT_EQ(view.ok, false);
    EXPECT_TRUE(view.result.contains("Error, more than 15 seconds waiting..."));
}

TEST_F(UpgradeTest, LostReadsWhileWaitingForProgrammingMode) {
    addFile("fw00.bin", pattern(300, 1));
    // The recorder confirms after one read. Of the variable reads after the first five, two get no
    // reply, which must show "Prog mode aborted." and then still reach confirmation.
    device->programFlash.confirmAfterReads = 1;
    // Two lost reads must fit well inside the wait for programming mode,
    // also on a busy machine: short answer waits, a gentler time scale.
    setWaitScale(0.1);
    ctx().gAnswerWait = 1;
    // The first five variable reads are the device variables.
    device->faults = {fault("noreply op=ReadTextVariable skip=5 times=2")};
    EXPECT_EQ(run(), UpgradeResult::Completed);
    const int aborted = static_cast<int>(view.info.indexOf("Prog mode aborted."));
    ASSERT_GE(aborted, 0);
    EXPECT_GT(view.info.indexOf("Prog mode confirmed."), aborted);
}

// An exception reply to the programming-mode request ends the run before any erase.
TEST_F(UpgradeTest, RequestForProgrammingModeRefused) {
    addFile("fw00.bin", pattern(300, 1));
    device->faults = {fault("exception op=WriteTextVariable")};
    EXPECT_EQ(run(), UpgradeResult::Failed);
    EXPECT_EQ(view.info.last(), "Request has failed.");
    EXPECT_EQ(countOperation("EraseFlashBlock"), 0);
}

// With FBS = 4, blocks 0 to 3 are erased. skip=9 lets the 8 sector erases of block 0 and the erase
// of block 1 pass, then drops block 2's request. Block 3 is still erased, but no frame is written.
TEST_F(UpgradeTest, UnacknowledgedBlockEraseStopsBeforeWriting) {
    setRingStart(4);
    addFile("fw00.bin", pattern(300, 1));
    device->faults = {fault("noreply op=EraseFlashBlock skip=9 times=1")};  // block 2
    EXPECT_EQ(run(), UpgradeResult::Failed);
    EXPECT_EQ(countOperation("EraseFlashBlock"), 8 + 3);  // the other blocks are still tried
    EXPECT_TRUE(view.info2.contains("Block 2 cancel error"));
    EXPECT_TRUE(view.info2.contains("Block 3 cancelled"));
    EXPECT_EQ(view.info.last(), "Error cancelling flash.");
    EXPECT_EQ(countOperation("WriteFlashChunk"), 0);
}

// skip=2 fails the third sector erase of block 0, which is reported as "0:4". The remaining
// sectors through "0:E" are still cancelled, and nothing is written.
TEST_F(UpgradeTest, UnacknowledgedSectorEraseStopsBeforeWriting) {
    addFile("fw00.bin", pattern(300, 1));
    device->faults = {fault("exception op=EraseFlashBlock skip=2 times=1")};
    EXPECT_EQ(run(), UpgradeResult::Failed);
    EXPECT_TRUE(view.info.contains("Block 0:4 cancel error"));
    EXPECT_TRUE(view.info.contains("Block 0:E cancelled"));
    EXPECT_EQ(countOperation("WriteFlashChunk"), 0);
}

// With FBS = 1 only block 0 is a program block. Its 8 erase requests differ only in the fifth
// field, which steps by 20 hex from 00 to E0.
TEST_F(UpgradeTest, RingStartOneErasesOnlyBlockZero) {
    setRingStart(1);
    addFile("fw00.bin", pattern(300, 1));
    EXPECT_EQ(run(), UpgradeResult::Completed);
    EXPECT_EQ(requestTexts("EraseFlashBlock"),
              (QStringList{"D2,21,00,00,00,00", "D2,21,00,00,20,00", "D2,21,00,00,40,00", "D2,21,00,00,60,00",
                           "D2,21,00,00,80,00", "D2,21,00,00,A0,00", "D2,21,00,00,C0,00", "D2,21,00,00,E0,00"}));
}

// With FBS = 12, block 10 is a program block, and it goes out as 0A in both erase and write
// requests.
TEST_F(UpgradeTest, BlockNumbersGoOutInHexadecimal) {
    setRingStart(12);
    addFile("fw10.bin", pattern(100, 1));
    EXPECT_EQ(run(), UpgradeResult::Completed);
    EXPECT_TRUE(requestTexts("EraseFlashBlock").contains("D2,21,00,0A,00,00"));
    EXPECT_TRUE(requestTexts("WriteFlashChunk").first().startsWith("D2,20,80,00,0A,00,00,"));
    EXPECT_EQ(device->storage.read(10, 0, 100), pattern(100, 1));
}

// skip=1 leaves the second frame of block 1 unanswered. The write stops after 2 frames, and the
// programming-ending value 3.0 is never written. The result text carries the values 1, 0 and 128.
TEST_F(UpgradeTest, UnacknowledgedFrameEndsTheWrite) {
    addFile("fw01.bin", pattern(1000, 1));
    device->faults = {fault("noreply op=WriteFlashChunk skip=1 times=1")};
    EXPECT_EQ(run(), UpgradeResult::Failed);
    EXPECT_EQ(countOperation("WriteFlashChunk"), 2);
    EXPECT_EQ(device->programFlash.completedUpgrades, 0);  // 3.0 not written
    EXPECT_EQ(view.ok, false);
    EXPECT_TRUE(view.result.startsWith(Translate("DEVICE", "15")));
    EXPECT_TRUE(view.result.contains(Translate("DEVICE", "18").arg(1).arg(0).arg(128))) << qPrintable(view.result);
}

// For a 200-byte file the third WriteFlashChunk is the validity byte. Its failure is reported, yet
// programming mode is still ended: the upgrade counts as completed on the flash, while the result
// is a failure.
TEST_F(UpgradeTest, UnacknowledgedValidityByteStillEndsProgramming) {
    addFile("fw00.bin", pattern(200, 1));
    device->faults = {fault("exception op=WriteFlashChunk skip=2 times=1")};
    EXPECT_EQ(run(), UpgradeResult::Failed);
    EXPECT_TRUE(view.info.contains("Problem initializing Block 0"));
    EXPECT_TRUE(view.info2.last().startsWith("Process confirmed: "));
    EXPECT_EQ(device->programFlash.completedUpgrades, 1);
    EXPECT_EQ(view.ok, false);
    EXPECT_TRUE(view.result.contains("Problem initializing Block 0"));
}

// While the first run reports "Cancelling flash.", a second FirmwareUpgrade is started from the
// callback. It must return NotStarted with the DEVICE 10 text, and the running flag must be
// cleared once the first run ends.
TEST_F(UpgradeTest, SecondStartWhileOneRunsIsRefused) {
    addFile("fw00.bin", pattern(200, 1));
    std::optional<UpgradeResult> nested;
    view.onInfo = [&](const QString& t) {
        if (t == "Cancelling flash." && !nested) {
            RecordingView other;
            FirmwareUpgrade second(other);
            nested = second.UpgradeDevice();
        }
    };
    EXPECT_EQ(run(), UpgradeResult::Completed);
    EXPECT_EQ(nested, UpgradeResult::NotStarted);
    EXPECT_TRUE(presenter->texts().contains(Translate("DEVICE", "10")));
    EXPECT_FALSE(FirmwareUpgrade::isRunning());
}

// A held acquisition guard for a download blocks the upgrade before any request is sent. The
// refusal names the plant and this process's id.
TEST_F(UpgradeTest, NotWhileADownloadRuns) {
    addFile("fw00.bin", pattern(200, 1));
    acquisition::Guard download("0012 3456", "download");
    ASSERT_TRUE(download.held());
    EXPECT_EQ(run(), UpgradeResult::NotStarted);
    EXPECT_TRUE(sim->log().empty());
    // The refusal names the run and its plant.
    EXPECT_EQ(presenter->boxes.back().text,
              Translate("DEVICE", "19") + " download of plant 0012 3456 (process " + QString::number(::getpid()) + ")");
}

// The simulated flash itself: NOR rules and programming mode.
TEST_F(ServicesTest, SimulatedFlashDetectsWritesWithoutErase) {
    // These two payloads are written to FLSPRG below: one to request programming mode and three to
    // end it.
    const QByteArray one = QByteArray::fromHex("100000000081"), three = QByteArray::fromHex("300000000081");
    const QString addr = "D2";
    // Outside programming mode writes and erases are refused.
    EXPECT_FALSE(WriteFlashChunk::read(exchange(WriteFlashChunk::request(addr, 1, 0, QByteArray(128, '\0'))), addr));
    EXPECT_FALSE(EraseFlashBlock::read(exchange(EraseFlashBlock::request(addr, 1, 0)), addr));
    EXPECT_EQ(device->programFlash.refusedOutsideProgramming, 2);
    // Blocks of the storage ring (from "FBS" = 2 on) are no program blocks.
    EXPECT_TRUE(WriteFlashChunk::read(exchange(WriteFlashChunk::request(addr, 2, 0, QByteArray(128, '\0'))), addr));

    // With confirmAfterReads = 2, FLSPRG reads back 1.0 twice before reporting 2.0.
    device->programFlash.confirmAfterReads = 2;
    EXPECT_TRUE(WriteTextVariable::read(exchange(WriteTextVariable::request(addr, one, "FLSPRG")), addr));
    for (float expected : {1.0f, 1.0f, 2.0f, 2.0f})
        EXPECT_EQ(ReadTextVariable::read(exchange(ReadTextVariable::request(addr, "FLSPRG", 0)), addr), expected);

    // NOR rules: writing 0xF0 over 0x0F without an erase stores their AND, 0x00, and counts one
    // unerased write. After the erase the same write stores 0xF0 and the count stays at 1.
    device->storage.setBlock(1, QByteArray(65536, '\x0F'));
    EXPECT_TRUE(WriteFlashChunk::read(exchange(WriteFlashChunk::request(addr, 1, 0, QByteArray(128, '\xF0'))), addr));
    EXPECT_EQ(device->programFlash.unerasedWrites, 1);
    EXPECT_EQ(device->storage.read(1, 0, 1), QByteArray(1, '\0'));  // old AND new
    EXPECT_TRUE(EraseFlashBlock::read(exchange(EraseFlashBlock::request(addr, 1, 0)), addr));
    EXPECT_TRUE(WriteFlashChunk::read(exchange(WriteFlashChunk::request(addr, 1, 0, QByteArray(128, '\xF0'))), addr));
    EXPECT_EQ(device->programFlash.unerasedWrites, 1);
    EXPECT_EQ(device->storage.read(1, 0, 1), QByteArray(1, '\xF0'));

    // Writing the second payload ends programming mode, counts one completed upgrade and sets
    // FLSPRG back to 0.
    EXPECT_TRUE(WriteTextVariable::read(exchange(WriteTextVariable::request(addr, three, "FLSPRG")), addr));
    EXPECT_EQ(device->programFlash.completedUpgrades, 1);
    EXPECT_EQ(ReadTextVariable::read(exchange(ReadTextVariable::request(addr, "FLSPRG", 0)), addr), 0.0f);
}

TEST_F(ServicesTest, SimulatedCounterReset) {
    int resets = 0;
    device->programFlash.onCounterReset = [&] { ++resets; };
    // The request text must make the simulated recorder reset its counter once and call
    // onCounterReset.
    const LinkRequest r{"D2,1A,10,00,00,00,00,81,43,46", 4, 0};
    EXPECT_TRUE(WriteTextVariable::read(exchange(r), "D2"));
    EXPECT_EQ(device->programFlash.counterResets, 1);
    EXPECT_EQ(resets, 1);
}

// With upgrades disallowed, the button is disabled. With them allowed, the panel runs the whole
// upgrade. A 700-byte file takes 6 frames, and the last frame at offset 640 (0x280) shows as high
// 2, low 128.
TEST_F(UpgradeTest, UpgradePanel) {
    addFile("fw00.bin", pattern(700, 1));
    ASSERT_TRUE(ini::write(configIniPath(), "CONFIG", "allowupgrade", "0"));
    {
        UpgradePanel off;
        EXPECT_FALSE(off.upgradeButton()->isEnabled());
    }
    ASSERT_TRUE(ini::write(configIniPath(), "CONFIG", "allowupgrade", "1"));
    UpgradePanel panel;
    panel.resize(420, 200);
    panel.show();
    EXPECT_TRUE(panel.upgradeButton()->isEnabled());
    EXPECT_EQ(panel.startUpgrade(), UpgradeResult::Completed);
    EXPECT_EQ(panel.result()->text(), Translate("DEVICE", "14"));
    EXPECT_EQ(panel.positionLow()->text(), "128");
    EXPECT_EQ(panel.positionHigh()->text(), "2");
    EXPECT_TRUE(panel.bar()->isVisible());
    EXPECT_TRUE(panel.upgradeButton()->isEnabled());
    const QString dir = QDir(buildAppDir()).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    EXPECT_TRUE(panel.grab().save(dir + "/upgrade.png"));
}

}  // namespace
}  // namespace tarsel::test
