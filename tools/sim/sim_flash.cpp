/*
 * Simulates the Tarsel 1000's program flash by wrapping an operation table. addProgramFlash copies
 * the table, routes variable writes and reads through handlers that take "FLSPRG" and "CF" and
 * pass every other name to the copied handlers, and installs its own flash write and erase
 * handlers. All of them share the device's ProgramFlash state: writing 1.0 moves Normal to
 * Requested, FLSPRG reads count pendingReads down until Programming, and writing 3.0 returns to
 * Normal. Writes and erases first ask refusedNow, which compares the block with the device's "FBS"
 * variable, so program blocks change only in Programming mode.
 */
#include "sim/sim_flash.h"

#include "devicelink/sixbyte.h"
#include "sim/dispatch.h"

namespace tarsel::sim {
namespace {

const QByteArray kProgrammingName("FLSPRG");
const QByteArray kCounterName("CF");
constexpr quint8 kWriteVariable = 0x1A, kReadVariable = 0x1B, kWriteFlash = 0x20, kErase = 0x21;

quint8 b(const QByteArray& r, int i) { return static_cast<quint8>(r[i]); }
QByteArray head(const QByteArray& r) { return r.left(2); }
// A value that cannot be encoded is sent as six zero bytes.
QByteArray sixBytes(double v) { return tarsel::encodeSixByte(v).value_or(QByteArray(6, '\0')); }

// The program occupies the blocks below the storage ring ("FBS"); only
// they need programming mode.
bool refusedNow(Device& d, int block) {
    // Without an "FBS" variable the ring starts at 1, so only block 0 counts as program. With FBS
    // 40, block 12 is refused outside programming and block 40 is accepted.
    const int ringStart = static_cast<int>(d.variable(QByteArray("FBS")).value_or(1));
    if (block >= ringStart || d.programFlash.mode == ProgramFlash::Mode::Programming) return false;
    ++d.programFlash.refusedOutsideProgramming;
    return true;
}
QByteArray refuse(const Device& d, const QByteArray& r) { return exceptionReply(d.address, b(r, 1), kDeviceFailure); }

std::optional<QByteArray> writeVariable(const OperationTable& base, Device& d, const QByteArray& req) {
    // Layout: two-byte head, six-byte value at bytes 2..7, name from byte 8 on. A request of 8
    // bytes or fewer has an empty name and goes to the previous handler.
    const QByteArray name = req.size() > 8 ? req.mid(8) : QByteArray();
    if (name != kProgrammingName && name != kCounterName) return base.handle(d, req);
    const std::optional<float> v = tarsel::sixByteNumber(req.mid(2, 6));
    if (!v) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    ProgramFlash& f = d.programFlash;
    if (name == kCounterName) {
        // Only 1.0 is accepted for "CF". After counting and the callback, the previous handler
        // still stores it like any variable.
        if (*v != 1.0f) return exceptionReply(d.address, b(req, 1), kIllegalValue);
        ++f.counterResets;
        if (f.onCounterReset) f.onCounterReset();
        return base.handle(d, req);
    }
    if (*v == 1.0f) {
        // A repeated 1.0 while Requested or Programming leaves the mode and pendingReads alone but
        // is still acknowledged.
        if (f.mode == ProgramFlash::Mode::Normal) {
            f.mode = ProgramFlash::Mode::Requested;
            f.pendingReads = f.confirmAfterReads;
        }
        return head(req);
    }
    // 3.0 ends Programming only. In Normal or Requested it falls through to the illegal-value
    // reply.
    if (*v == 3.0f && f.mode == ProgramFlash::Mode::Programming) {
        f.mode = ProgramFlash::Mode::Normal;
        ++f.completedUpgrades;
        return head(req);
    }
    return exceptionReply(d.address, b(req, 1), kIllegalValue);
}

std::optional<QByteArray> readVariable(const OperationTable& base, Device& d, const QByteArray& req) {
    // The name runs from byte 2 to the first comma. A request without a comma goes to the previous
    // handler.
    const qsizetype end = req.indexOf(',', 2);
    if (end < 0 || req.mid(2, end - 2) != kProgrammingName) return base.handle(d, req);
    ProgramFlash& f = d.programFlash;
    double value = 0;
    if (f.mode == ProgramFlash::Mode::Requested) {
        // With confirmAfterReads 2, pendingReads 2 counts to 1 and then 0 while both reads show
        // 1.0, and the third read switches to Programming and shows 2.0. A negative value skips
        // the countdown, so the mode stays Requested.
        if (f.confirmAfterReads >= 0 && f.pendingReads-- <= 0) f.mode = ProgramFlash::Mode::Programming;
        value = f.mode == ProgramFlash::Mode::Programming ? 2.0 : 1.0;
    } else if (f.mode == ProgramFlash::Mode::Programming) {
        value = 2.0;
    }
    // Normal mode reads 0.0.
    return head(req) + sixBytes(value);
}

std::optional<QByteArray> writeFlash(Device& d, const QByteArray& req) {
    const int count = req.size() >= 3 ? b(req, 2) : -1;
    // Frame: count at byte 2, block at byte 4, big-endian position at bytes 5-6, data from byte 7.
    // The size must be exactly 7 + count.
    if (count < 1 || req.size() != 7 + count) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    ProgramFlash& f = d.programFlash;
    const int block = b(req, 4), position = b(req, 5) << 8 | b(req, 6);
    if (refusedNow(d, block)) return refuse(d, req);
    const QByteArray data = req.mid(7);
    const QByteArray old = d.storage.read(block, position, count);
    QByteArray stored(count, '\0');
    bool unerased = false;
    for (int i = 0; i < count; ++i) {
        // NOR behaviour: old 0xF0 and new 0x3C store 0x30, which differs from 0x3C, so the frame
        // is counted as unerased.
        stored[i] = static_cast<char>(old[i] & data[i]);
        if (stored[i] != data[i]) unerased = true;
    }
    if (unerased) {
        ++f.unerasedWrites;
        f.unerasedBlocks.insert(block);
    }
    d.storage.write(block, position, stored);
    // A lone 0x32 byte at block 0, position 0 sets validityWritten instead of counting as a frame.
    if (count == 1 && block == 0 && position == 0 && b(data, 0) == 0x32) f.validityWritten = true;
    else ++f.framesWritten;
    return head(req);
}

std::optional<QByteArray> erase(Device& d, const QByteArray& req) {
    if (req.size() < 6) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    ProgramFlash& f = d.programFlash;
    // Block number at byte 3, sector at byte 4. For block 0 the sector times 256 is the byte
    // offset, so sector 0x20 clears 0x2000..0x3FFF.
    const int block = b(req, 3), sector = b(req, 4);
    if (refusedNow(d, block)) return refuse(d, req);
    // Block 0 is erased by 8 KB sectors, the others whole.
    if (block == 0) d.storage.erase(0, sector << 8, 0x2000);
    else d.storage.erase(block, 0, BlockStorage::kBlockSize);
    ++f.erases;
    return head(req);
}

}  // namespace

void addProgramFlash(OperationTable& table) {
    // The copy is taken before any set call, so the lambdas keep the previous handlers. Write and
    // erase have no fallback.
    const OperationTable base = table;
    table.set(kWriteVariable, [base](Device& d, const QByteArray& r) { return writeVariable(base, d, r); });
    table.set(kReadVariable, [base](Device& d, const QByteArray& r) { return readVariable(base, d, r); });
    table.set(kWriteFlash, writeFlash);
    table.set(kErase, erase);
}

}  // namespace tarsel::sim
