/*
 * Plans and runs a rewrite of the recorder's program. planFirmware checks the *.bin files of the
 * upgrade folder against the ring start, and firmwareConfirmation turns the accepted plan into a
 * question the user must answer with yes. UpgradeDevice then drives a fixed sequence: programming
 * mode through the variable FLSPRG, the erase in Cancel_flash, the frame writes in Write_flash and
 * writeFile, the block-0 validity byte and the final confirmation. Each failed step adds its text
 * to failures_ through fail(), and finish() turns that list into the view's final result. The
 * file-level flag g_running stays set for the whole sequence and refuses a second upgrade started
 * meanwhile.
 */
#include "devicelink/services/firmware.h"

#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "devicelink/services/exchange.h"
#include "devicelink/services/identity.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace tarsel {
namespace {

// The variable name written to request programming mode and to confirm its end, and polled while
// waiting for the mode.
const QByteArray kProgrammingName("FLSPRG");
// The six-byte values written to FLSPRG: kOne at the start of programming mode, kThree at its end.
const QByteArray kOne("\x10\x00\x00\x00\x00\x81", 6);
const QByteArray kThree("\x30\x00\x00\x00\x00\x81", 6);
// The FLSPRG reading that waitProgrammingMode takes as the recorder being in programming mode; it
// is compared exactly, as a float.
constexpr float kInProgrammingMode = 2.0f;
// kModeWaitMs bounds the poll for programming mode, after passing through scaledMs; kEraseWaitMs
// is the pause after each erase request.
constexpr int kModeWaitMs = 15000;
constexpr int kEraseWaitMs = 2000;
// The eight sector numbers of block 0, 0x20 apart; Cancel_flash erases them one by one, whereas
// blocks 1 and up are erased whole with sector 0.
constexpr int kBlockZeroSectors[] = {0x00, 0x20, 0x40, 0x60, 0x80, 0xA0, 0xC0, 0xE0};

// Shared by the whole process rather than kept per object. UpgradeDevice sets it after it holds
// the acquisition lock, and its local Guard clears it on every return, so isRunning() answers for
// any instance.
bool g_running = false;

const QString kUpgradeTitle = QStringLiteral("Upgrade");

}  // namespace

// Only the exact text "1" allows the upgrade; any other value refuses it.
bool upgradeAllowed() { return configValue(QStringLiteral("allowupgrade")) == QLatin1String("1"); }

QString upgradeFolder() { return joinPath(appDir(), QStringLiteral("upgrade")); }

// Works in two passes. The first refuses files by name, block and size and groups the rest by
// block. The second refuses every file of a block that has more than one candidate, so neither of
// two clashing files is written. Files keep the order listDir gives them.
FirmwarePlan planFirmware(const QString& folder, qint64 ringStart) {
    FirmwarePlan plan;
    QMap<int, QStringList> byBlock;
    QList<FirmwareFile> candidates;
    for (const QString& name : listDir(folder, QStringLiteral("*.bin"))) {
        FirmwareFile f;
        f.name = name;
        f.path = QDir(folder).filePath(name);
        f.size = QFileInfo(f.path).size();
        // The two characters before the four-character extension: "prog07.bin" gives "07", block
        // 7, while "a.bin" gives "a", which fails the two-digit test.
        const QString digits = name.left(name.size() - 4).right(2);
        bool ok = digits.size() == 2 && digits[0].isDigit() && digits[1].isDigit();
        f.block = ok ? digits.toInt() : -1;
        if (!ok) {
            plan.problems << name + QStringLiteral(": ") + Translate("DEVICE", "20");
            continue;
        }
        // The ring starts at gFBS, so program blocks must lie below it: with ringStart 20, blocks
        // 0 to 19 pass. The cap of 255 matches the highest block Cancel_flash erases.
        if (f.block >= ringStart || f.block > kMaxFirmwareBlock) {
            plan.problems << name + QStringLiteral(": ") + Translate("DEVICE", "21").arg(f.block).arg(ringStart);
            continue;
        }
        // An empty file or one above 65,536 bytes is refused here; writeFile checks the size again
        // when it reads the file.
        if (f.size < 1 || f.size > kMaxFirmwareBytes) {
            plan.problems << name + QStringLiteral(": ") + Translate("DEVICE", "22").arg(f.size);
            continue;
        }
        byBlock[f.block] << name;
        candidates << f;
    }
    // byBlock is complete only after the first loop, so duplicates are sorted out in this second
    // pass. Each clashing file gets its own line, which names every file of its block.
    for (const FirmwareFile& f : candidates) {
        if (byBlock[f.block].size() > 1)
            plan.problems << f.name + QStringLiteral(": ") +
                                 Translate("DEVICE", "23").arg(f.block).arg(byBlock[f.block].join(QStringLiteral(", ")));
        else
            plan.files << f;
    }
    return plan;
}

QString firmwareConfirmation(const FirmwarePlan& plan, const QString& addr, qint64 ringStart) {
    // ringStart - 1 is the last block that Cancel_flash erases (blocks 1 to gFBS - 1), so the user
    // sees how far the erase reaches.
    QString text = Translate("DEVICE", "24").arg(addr).arg(ringStart - 1);
    for (const FirmwareFile& f : plan.files)
        text += QStringLiteral("\n") + Translate("DEVICE", "25").arg(f.block).arg(f.name).arg(f.size).arg(f.frames());
    return text + QStringLiteral("\n") + Translate("DEVICE", "26");
}

bool FirmwareUpgrade::isRunning() { return g_running; }

// A sequence that reached its end still counts as Failed when any step noted a failure on the way,
// such as an unacknowledged validity byte. NotStarted leaves the view's result untouched.
UpgradeResult FirmwareUpgrade::finish(UpgradeResult result) {
    if (result == UpgradeResult::Completed && !failures_.isEmpty()) result = UpgradeResult::Failed;
    if (result == UpgradeResult::Completed)
        view_.setResult(true, Translate("DEVICE", "14"));
    else if (result == UpgradeResult::Failed)
        view_.setResult(false, Translate("DEVICE", "15") + QLatin1Char(' ') + failures_.join(QStringLiteral("; ")));
    return result;
}

// The checks run from cheapest to costliest: the config switch, the running flag, the acquisition
// lock, the recorder's variables, the folder and the plan, and finally the user's consent. Every
// return before programming mode gives NotStarted without touching the flash; from programming
// mode on, results go through finish().
UpgradeResult FirmwareUpgrade::UpgradeDevice() {
    if (!upgradeAllowed()) {
        myMsg(Translate("DEVICE", "9"), 16, kUpgradeTitle);
        return UpgradeResult::NotStarted;
    }
    if (g_running) {
        myMsg(Translate("DEVICE", "10"), 16, kUpgradeTitle);
        return UpgradeResult::NotStarted;
    }
    // No download or card import may talk to the recorder meanwhile.
    acquisition::Guard lock(QString(), QStringLiteral("firmware upgrade"));
    // When refusalOr has a refusal text it is shown; otherwise the user sees the generic text with
    // the current holder of the lock.
    if (!lock.held()) {
        myMsg(acquisition::refusalOr(Translate("DEVICE", "19") + QLatin1Char(' ') + acquisition::heldBy()), 16,
              kUpgradeTitle);
        return UpgradeResult::NotStarted;
    }
    // The flag is set only after the lock is held, so a refused lock never leaves it set. The
    // Guard below clears it on every return path, including the early NotStarted ones.
    g_running = true;
    struct Guard {
        ~Guard() { g_running = false; }
    } guard;
    // Without this, failures from an earlier run on the same object would turn this run's result
    // into Failed.
    failures_.clear();
    // The address is fixed once for the whole sequence, so every request goes to the same device.
    addr_ = currentAddress();

    // 1-2: the recorder's ring start, then every file checked and the list
    // confirmed before the recorder is touched.
    view_.setInfo(QStringLiteral("Conecting..."));
    // ReadDeviceVariables fails when any of its five variables fails, the font numbers included,
    // so the upgrade needs all five. It also refreshes gFBS, which is read next.
    if (!ReadDeviceVariables()) {
        myMsg(QStringLiteral("Impossible to read TS1000 basic variables"), 65, QStringLiteral("TS1000 Upgrade"));
        return UpgradeResult::NotStarted;
    }
    // Planning and the confirmation text use this copy, while Cancel_flash reads ctx().gFBS
    // itself.
    const qint64 ringStart = ctx().gFBS;
    const QString folder = upgradeFolder();
    if (!QFileInfo(folder).isDir()) {
        myMsg(QStringLiteral("No files found in '\\upgrade' directory"), 65, kUpgradeTitle);
        return UpgradeResult::NotStarted;
    }
    const FirmwarePlan plan = planFirmware(folder, ringStart);
    // An empty plan without problems means there is no *.bin at all. A plan with problems is
    // refused whole, even when other files were fine, so nothing is written from a partial set.
    if (plan.files.isEmpty() && plan.problems.isEmpty()) {
        myMsg(QStringLiteral("No .bin files found in the '\\upgrade' directory"), 65, kUpgradeTitle);
        return UpgradeResult::NotStarted;
    }
    if (!plan.problems.isEmpty()) {
        myMsg(Translate("DEVICE", "11") + QLatin1Char('\n') + plan.problems.join(QLatin1Char('\n')), 16, kUpgradeTitle);
        view_.setInfo(Translate("DEVICE", "13"));
        return UpgradeResult::NotStarted;
    }
    // Any answer other than yes leaves the recorder untouched.
    if (myMsg(firmwareConfirmation(plan, addr_, ringStart), 36, kUpgradeTitle) != kAnswerYes) {
        view_.setInfo(Translate("DEVICE", "13"));
        return UpgradeResult::NotStarted;
    }

    // 3-5: programming mode.
    if (!requestProgrammingMode() || !waitProgrammingMode()) return finish(UpgradeResult::Failed);

    // 6-7: erase, then write.
    view_.setInfo(QStringLiteral("Cancelling flash."));
    // The erase comes before any write. Cancel_flash tries every block, but a single
    // unacknowledged erase makes it return false and stops the upgrade here.
    if (!Cancel_flash()) {
        view_.setInfo(QStringLiteral("Error cancelling flash."));
        fail(QStringLiteral("Error cancelling flash."));
        return finish(UpgradeResult::Failed);
    }
    // writeFile notes its own failure, so no fail() is needed here.
    if (!Write_flash(plan.files)) return finish(UpgradeResult::Failed);

    // 8: the validity byte of block 0; 9: the end of programming.
    view_.setInfo(QStringLiteral("Confirming end of process"));
    // Sent only after every file was written. Block 0's first frame went out with FF in its first
    // byte, and this request supplies the validity byte last. A failure here is noted, but the
    // final confirmation is still sent.
    const QString endReply = exchange(WriteFlashChunk::endRequest(addr_));
    if (isAcknowledgement(endReply, addr_, fn::kWriteFlashChunk)) {
        view_.setInfo(QStringLiteral("Block 0 initialized: ") + endReply);
    } else {
        view_.setInfo(QStringLiteral("Problem initializing Block 0"));
        fail(QStringLiteral("Problem initializing Block 0"));
    }
    // Writing kThree to FLSPRG ends programming. It is tried even when the validity byte failed,
    // and finish() then reports Failed.
    const QString confirm = exchange(WriteTextVariable::request(addr_, kThree, kProgrammingName));
    if (isAcknowledgement(confirm, addr_, fn::kWriteTextVariable)) {
        view_.setInfo2(QStringLiteral("Process confirmed: ") + confirm);
    } else {
        view_.setInfo2(QStringLiteral("Problem confirming process 3"));
        fail(QStringLiteral("Problem confirming process 3"));
    }
    return finish(UpgradeResult::Completed);
}

// Writes kOne to FLSPRG; only the four-byte acknowledgement for the write-text-variable function
// counts as success.
bool FirmwareUpgrade::requestProgrammingMode() {
    view_.setInfo(QStringLiteral("Requesting prog mode..."));
    const QString reply = exchange(WriteTextVariable::request(addr_, kOne, kProgrammingName));
    if (isAcknowledgement(reply, addr_, fn::kWriteTextVariable)) {
        view_.setInfo(QStringLiteral("Request completed."));
        return true;
    }
    view_.setInfo(QStringLiteral("Request has failed."));
    fail(QStringLiteral("Request has failed."));
    return false;
}

bool FirmwareUpgrade::waitProgrammingMode() {
    view_.setInfo(QStringLiteral("Waiting TS1000 confirmation"));
    // The deadline is fixed before the first poll, so the time each exchange takes counts against
    // it.
    const qint64 deadline = monotonicMs() + scaledMs(kModeWaitMs);
    while (monotonicMs() < deadline) {
        // The request uses timeout 0. The loop polls without a pause, and processEvents keeps the
        // window responsive between polls.
        const QString reply = exchange(ReadTextVariable::request(addr_, kProgrammingName, 0));
        QCoreApplication::processEvents();
        // A missing or malformed reply does not end the wait; the loop tries again until the
        // deadline.
        if (!isAnswer(reply)) {
            view_.setInfo(QStringLiteral("Prog mode aborted."));
            continue;
        }
        // An undecodable value counts as 0, meaning not yet in mode; only exactly 2.0 ends the
        // wait early.
        if (ReadTextVariable::read(reply, addr_).value_or(0.0f) == kInProgrammingMode) {
            view_.setInfo(QStringLiteral("Prog mode confirmed."));
            return true;
        }
    }
    view_.setInfo(QStringLiteral("Error, more than 15 seconds waiting..."));
    fail(QStringLiteral("Error, more than 15 seconds waiting..."));
    return false;
}

bool FirmwareUpgrade::Cancel_flash() {
    // The method is public, so it may run without UpgradeDevice having set addr_ first.
    if (addr_.isEmpty()) addr_ = currentAddress();
    bool result = true;
    // Every sector is tried even after a failure, so the notes list each sector that was not
    // acknowledged.
    for (int sector : kBlockZeroSectors) {
        const QString reply = exchange(EraseFlashBlock::request(addr_, 0, sector));
        // The pause follows every request, whether or not it was acknowledged.
        waitMs(kEraseWaitMs);
        // The label is the sector number's upper hex digit: 0x20 gives "2", 0xA0 gives "A".
        const QString x = QString::number(sector >> 4, 16).toUpper();
        if (isAcknowledgement(reply, addr_, fn::kEraseFlashBlock)) {
            view_.setInfo(QStringLiteral("Block 0:") + x + QStringLiteral(" cancelled"));
        } else {
            // Firmware must never be written over a sector whose erase was
            // not acknowledged: the erase counts as failed.
            view_.setInfo(QStringLiteral("Block 0:") + x + QStringLiteral(" cancel error"));
            fail(QStringLiteral("Block 0:") + x + QStringLiteral(" cancel error"));
            result = false;
        }
    }
    // One more pause after the last sector, before the whole-block erases.
    waitMs(kEraseWaitMs);
    // Blocks 1 to gFBS - 1, capped at 255; with gFBS at 1 or below, the loop does not run. Timing
    // example: gFBS 20 gives 8 sector erases and 19 block erases, each followed by 2 s, plus the
    // extra pause, so 8×2 + 2 + 19×2 = 56 s of waiting.
    const qint64 last = std::min<qint64>(ctx().gFBS - 1, kMaxFirmwareBlock);
    for (qint64 n = 1; n <= last; ++n) {
        view_.setInfo(QStringLiteral("Cancelling flash block: %1/%2").arg(n).arg(ctx().gFBS - 1));
        const QString reply = exchange(EraseFlashBlock::request(addr_, static_cast<int>(n), 0));
        if (isAcknowledgement(reply, addr_, fn::kEraseFlashBlock)) {
            view_.setInfo2(QStringLiteral("Block %1 cancelled").arg(n));
        } else {
            view_.setInfo2(QStringLiteral("Block %1 cancel error").arg(n));
            fail(QStringLiteral("Block %1 cancel error").arg(n));
            result = false;
        }
        waitMs(kEraseWaitMs);
    }
    return result;
}

bool FirmwareUpgrade::Write_flash(const QList<FirmwareFile>& files) {
    // The same address fallback as in Cancel_flash.
    if (addr_.isEmpty()) addr_ = currentAddress();
    view_.setProgress(0);
    // Reached only through direct calls, since UpgradeDevice refuses an empty plan before this
    // point.
    if (files.isEmpty()) {
        myMsg(QStringLiteral("No .bin files found in the '\\upgrade' directory"), 65, kUpgradeTitle);
        fail(Translate("DEVICE", "16"));
        return false;
    }
    // Stops at the first file that fails; files written before it stay written.
    for (const FirmwareFile& f : files)
        if (!writeFile(f)) return false;
    return true;
}

bool FirmwareUpgrade::writeFile(const FirmwareFile& f) {
    QFile file(f.path);
    QByteArray content;
    // Reads one byte past the limit, so an oversized file shows up as content.size() above
    // kMaxFirmwareBytes instead of being cut short without notice.
    if (file.open(QIODevice::ReadOnly)) content = file.read(kMaxFirmwareBytes + 1);
    // The size must still equal the planned one, so a file that changed or shrank since planning
    // is refused before any of its frames is sent.
    if (!file.isOpen() || content.size() != f.size || content.isEmpty() || content.size() > kMaxFirmwareBytes) {
        const QString text = Translate("DEVICE", "17").arg(f.name);
        myMsg(text, 16, QStringLiteral("Writting Flash"));
        fail(text);
        return false;
    }
    view_.setInfo(QStringLiteral("Writing block:%1. Content:%2").arg(f.block, 2, 10, QLatin1Char('0')).arg(f.name));
    // Positions step by 128: a 300-byte file sends frames at 0, 128 and 256, and the last one
    // holds 44 bytes of content plus 84 of FF.
    for (int position = 0; position < content.size(); position += kFlashFrameBytes) {
        // The frame offset is split into two bytes for the view: position 384 gives high 1, low
        // 128.
        const int high = position >> 8, low = position & 0xFF;
        view_.setPosition(high, low);
        // The last frame is filled up with FF, the erased state of the
        // flash, so it changes nothing there.
        QByteArray frame = content.mid(position, kFlashFrameBytes);
        frame.append(QByteArray(kFlashFrameBytes - frame.size(), '\xFF'));
        // Block 0's first byte is the validity byte, written last.
        if (f.block == 0 && position == 0) frame[0] = '\xFF';
        const QString reply = exchange(WriteFlashChunk::request(addr_, f.block, position, frame));
        if (!isAcknowledgement(reply, addr_, fn::kWriteFlashChunk)) {
            const QString text = Translate("DEVICE", "18").arg(f.block).arg(high).arg(low);
            view_.setInfo2(text);
            fail(text);
            return false;
        }
        // Progress is counted in 256-byte units out of 255 and computed per file. After the frame
        // at 128 the bar shows 256 >> 8 = 1 of 255; the last frame of a full 65,536-byte file
        // gives 256 / 255, which is held at 1.0.
        view_.setProgress(std::min(1.0, ((position + kFlashFrameBytes) >> 8) / 255.0));
    }
    return true;
}

}  // namespace tarsel
