/*
 * Holds the state of a simulated recorder and the lookups the operations in dispatch.cpp perform
 * on it. Blocks of 64 KB are stored sparsely and read as FF wherever nothing was written, and
 * Tarsel NT records of 32 bytes are kept ordered by record number. A Device answers clock,
 * variable and register reads by checking stored or hand-set values before computed ones; for
 * variables, variableHook is asked before anything else. defaultDevice builds the starting state
 * that configuration lines then override.
 */
#include "sim/device.h"

#include "platform/clock.h"

#include <QFile>

namespace tarsel::sim {

// Any family other than TarselNT is named tarsel1000.
QString familyName(Family f) { return f == Family::TarselNT ? QStringLiteral("tarselnt") : QStringLiteral("tarsel1000"); }

// Case-insensitive and trimmed; accepts the full names or the short forms "1000" and "nt".
std::optional<Family> parseFamily(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("tarsel1000") || t == QLatin1String("1000")) return Family::Tarsel1000;
    if (t == QLatin1String("tarselnt") || t == QLatin1String("nt")) return Family::TarselNT;
    return std::nullopt;
}

// ---- BlockStorage --------------------------------------------------------

QByteArray BlockStorage::read(int block, int offset, int count) const {
    // Always returns count bytes. An absent block, a negative offset or bytes past the 64 KB end
    // read FF, so read(5, 65534, 4) gives the block's last two bytes followed by FF FF.
    QByteArray out(count, '\xFF');
    const auto it = blocks_.find(block);
    if (it == blocks_.end() || offset < 0) return out;
    for (int i = 0; i < count && offset + i < kBlockSize; ++i) out[i] = it->second[offset + i];
    return out;
}

void BlockStorage::write(int block, int offset, const QByteArray& data) {
    auto it = blocks_.find(block);
    // The first write to a block creates it filled with FF. Bytes before offset 0 or past the end
    // are dropped, so a block never grows beyond 64 KB.
    if (it == blocks_.end()) it = blocks_.emplace(block, QByteArray(kBlockSize, '\xFF')).first;
    for (qsizetype i = 0; i < data.size() && offset + i < kBlockSize; ++i)
        if (offset + i >= 0) it->second[offset + i] = data[i];
}

void BlockStorage::erase(int block, int offset, int count) {
    const auto it = blocks_.find(block);
    // Erasing an absent block does nothing, which already reads as FF. The range is clipped to
    // 0..65535.
    if (it == blocks_.end()) return;
    for (int i = qMax(0, offset); i < offset + count && i < kBlockSize; ++i) it->second[i] = '\xFF';
}

void BlockStorage::setBlock(int block, const QByteArray& image) {
    QByteArray b = image.left(kBlockSize);
    if (b.size() < kBlockSize) b.append(QByteArray(kBlockSize - b.size(), '\xFF'));
    blocks_[block] = b;
}

bool BlockStorage::loadBlockFile(int block, const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    // A file larger than a block is refused rather than cut; a shorter one is padded with FF by
    // setBlock.
    if (f.size() > kBlockSize) {
        if (error) *error = QStringLiteral("%1 is larger than a block (64 KB)").arg(path);
        return false;
    }
    setBlock(block, f.readAll());
    return true;
}

std::vector<int> BlockStorage::blockNumbers() const {
    std::vector<int> out;
    // The numbers come out in ascending order, as the map keeps them sorted.
    for (const auto& [n, b] : blocks_) out.push_back(n);
    return out;
}

// ---- NtRecordStore --------------------------------------------------------

void NtRecordStore::set(quint32 pf, const QByteArray& record) {
    QByteArray r = record.left(kRecordSize);
    // Pads with zero bytes up to 32 bytes; a later set with the same number replaces the record.
    r.append(QByteArray(kRecordSize - r.size(), '\0'));
    records_[pf] = r;
}

std::optional<QByteArray> NtRecordStore::record(quint32 pf) const {
    const auto it = records_.find(pf);
    if (it == records_.end()) return std::nullopt;
    return it->second;
}

std::optional<quint32> NtRecordStore::newest() const {
    if (records_.empty()) return std::nullopt;
    // The newest record is the highest record number in the ordered map, not the one set most
    // recently.
    return records_.rbegin()->first;
}

// ---- Device ---------------------------------------------------------------

QDateTime Device::clock() const { return tarsel::now().addSecs(clockOffsetSecs); }

// Stores the seconds from now to the given time, so clock() returns that time advanced by the
// seconds elapsed since; a time one hour ahead gives an offset of 3600.
void Device::setClock(const QDateTime& recorderTime) { clockOffsetSecs = tarsel::now().secsTo(recorderTime); }

std::optional<double> Device::variable(const QByteArray& name) const {
    // The hook is asked first. The two fixed names below then map to the serial halves, so a table
    // entry with either name is never read.
    if (variableHook)
        if (auto v = variableHook(name)) return v;
    if (name == QByteArray("\xC9H")) return serialHigh;
    if (name == QByteArray("\xC9L")) return serialLow;
    const auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
}

quint16 Device::holdingRegister(quint16 reg) const {
    const auto it = registers.find(reg);
    // Hand-set registers win over every computed register below, including the clock and the
    // record window.
    if (it != registers.end()) return it->second;
    switch (reg) {
    case 0x004C: return serialLow;
    case 0x004D: return serialHigh;
    default: break;
    }
    // 0x03E8 to 0x03ED give the recorder clock's hour, minute, second, year, month and day, so
    // 0x03EB reads the full four-digit year.
    if (reg >= 0x03E8 && reg <= 0x03ED) {
        const QDateTime t = clock();
        const int parts[] = {t.time().hour(), t.time().minute(), t.time().second(),
                             t.date().year(), t.date().month(), t.date().day()};
        return static_cast<quint16>(parts[reg - 0x03E8]);
    }
    if (reg == 0x076C || reg == 0x076D) {
        // The low and high words of the newest record number, or 0 when there are no records.
        const quint32 pf = ntRecords.newest().value_or(0);
        return static_cast<quint16>(reg == 0x076C ? pf & 0xFFFF : pf >> 16);
    }
    if (reg == 0x076E || reg == 0x076F) return static_cast<quint16>(reg == 0x076E ? selectedPf & 0xFFFF : selectedPf >> 16);
    // Sixteen big-endian words of the selected record, or zeros when that record is absent; 0x0772
    // gives bytes 4 and 5. Any other register reads 0.
    if (reg >= 0x0770 && reg < 0x0780) {
        const QByteArray r = ntRecords.record(selectedPf).value_or(QByteArray(NtRecordStore::kRecordSize, '\0'));
        const int i = (reg - 0x0770) * 2;
        return static_cast<quint16>(static_cast<quint8>(r[i]) << 8 | static_cast<quint8>(r[i + 1]));
    }
    return 0;
}

Device defaultDevice(quint8 address, Family family) {
    Device d;
    d.address = address;
    d.family = family;
    // A Tarsel NT starts with no variables and no parameters.
    if (family == Family::TarselNT) {
        d.serialHigh = 0;
        d.serialLow = 1234;
        return d;
    }
    // PF starts at 2 × 65536 = 131072.
    d.variables = {{"FBS", 2}, {"FBE", 200}, {"FBB", 65536}, {"L3", 1}, {"L4", 0}, {"PF", 2.0 * 65536}};
    Parameter wraps;
    wraps.name = "CYCL";
    d.parameters[{1, 73}] = wraps;
    for (int i = 0; i < 8; ++i) {
        Parameter cal;
        cal.name = QByteArray("CAL") + static_cast<char>('1' + i);
        // Raw 128 with offset -128 gives (-128 + 128) × 0.1 = 0, so CAL1 to CAL8 at parameters
        // 1.17 to 1.24 start with no correction.
        cal.raw = 128;
        cal.offset = -128;
        cal.scale = 0.1;
        d.parameters[{1, 17 + i}] = cal;
    }
    return d;
}

}  // namespace tarsel::sim
