#pragma once
// State of one simulated recorder: what the operations of the link read
// and change. Storage blocks and Tarsel NT records are kept in their own
// stores so that a fuller ring (block files, synthetic days) can be put
// behind them without touching the operations.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "sim/faults.h"
#include "sim/sim_flash.h"  // program flash and programming mode
#include "sim/sim_ntstore.h"  // Tarsel NT records: files, generator, feed, clearing

namespace tarsel::sim {

enum class Family { Tarsel1000, TarselNT };
QString familyName(Family f);
std::optional<Family> parseFamily(const QString& text);

// One parameter of a Tarsel 1000 table: value = (offset + raw) x scale.
struct Parameter {
    QByteArray name = "    ";  // 4 characters
    quint16 word1 = 0, word2 = 0;
    quint16 raw = 0;
    double offset = 0, scale = 1;
    bool writable = true;
};

// The physical storage blocks of 64 KB. Unwritten or erased bytes read FF.
class BlockStorage {
public:
    static constexpr int kBlockSize = 65536;
    QByteArray read(int block, int offset, int count) const;
    void write(int block, int offset, const QByteArray& data);
    void erase(int block, int offset, int count);
    // Replaces a whole block (cut or padded with FF to 64 KB).
    void setBlock(int block, const QByteArray& image);
    bool loadBlockFile(int block, const QString& path, QString* error);
    bool hasBlock(int block) const { return blocks_.count(block) != 0; }
    std::vector<int> blockNumbers() const;

private:
    std::map<int, QByteArray> blocks_;
};

// Tarsel NT records by record number (PF); the newest is the current one.
class NtRecordStore {
public:
    static constexpr int kRecordSize = 32;
    void set(quint32 pf, const QByteArray& record);  // cut or padded with 00
    std::optional<QByteArray> record(quint32 pf) const;
    std::optional<quint32> newest() const;
    std::size_t size() const { return records_.size(); }

private:
    std::map<quint32, QByteArray> records_;
};

struct Device {
    quint8 address = 0xD2;
    Family family = Family::Tarsel1000;
    qint64 clockOffsetSecs = 0;  // recorder clock = host clock + offset
    quint16 serialHigh = 0x0012, serialLow = 0x3456;  // Tarsel NT: serialLow is register 0x004C
    quint16 version1 = 261, version2 = 205;
    std::map<QByteArray, double> variables;  // named variables by name bytes
    std::map<std::pair<int, int>, Parameter> parameters;  // (table, parameter)
    BlockStorage storage;
    std::map<quint16, quint16> registers;  // Tarsel NT holding registers set by hand
    NtRecordStore ntRecords;
    NtFeed ntFeed;  // records added over time (sim_ntstore.h)
    quint32 selectedPf = 0;  // Tarsel NT: record chosen by the 0x076E / 0x076F writes
    std::vector<Fault> faults;
    int requestCount = 0;  // requests addressed to this device
    ProgramFlash programFlash;  // programming mode, flash rules, counter reset (sim_flash.h)

    // Computed variables (for example a ring write position); asked before
    // the table. nullopt: not computed here.
    std::function<std::optional<double>(const QByteArray& name)> variableHook;

    QDateTime clock() const;
    void setClock(const QDateTime& recorderTime);
    std::optional<double> variable(const QByteArray& name) const;
    quint16 holdingRegister(quint16 reg) const;
};

// A device with the defaults of its family: a small ring (blocks 2 to 200),
// font table 1, serial 0012 3456 (Tarsel NT: 1234), versions 2.61 and 2.5,
// the wrap-count parameter 1.73 and the calibration parameters 1.17 to
// 1.24 at no correction.
Device defaultDevice(quint8 address, Family family);

}  // namespace tarsel::sim
