#pragma once
// The storage ring of a simulated Tarsel 1000: the blocks FBS .. FBE of
// 64 KB that the recorder fills in turn, starting again at FBS after the
// last one. It answers what the download reads: the variables FBS, FBE,
// FBB and PF (current block x 65536 + write position) and the wrap count
// behind parameter 1.73 (value = wraps x 256). Its blocks come from a
// folder of raw block files named by physical block number ("12" or
// "12.bin"; a missing block reads erased).
//
// With an append interval the ring also records: before every request to
// its device it appends the sample records that fell due on the device's
// clock since the last one (a time stamp record first when the date
// changed), and moves on to the next block, erased and opened with a block
// header record, when the current one is full. So a later download finds
// new data, and a ring left alone long enough wraps.
//
// Option text (tarsel-sim --ring):
//   <address> [folder=PATH] [fbs=N] [fbe=N] [current=N] [position=N]
//             [wraps=N] [append=SECONDS] [probes=N]
// current: the block being written (default: the highest block file in
// the ring, else FBS); position: the write position (default: after the
// last record of that block); probes: words per appended sample record
// (default: as in the block's last sample record, else 2).
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>

namespace tarsel::sim {

class Simulator;
struct Device;

struct RingSpec {
    int fbs = 2;
    int fbe = 200;
    QString folder;
    std::optional<int> current;
    std::optional<int> position;
    int wraps = 0;
    int appendSeconds = 0;  // 0: the ring does not record by itself
    std::optional<int> probes;
};

class StorageRing : public QObject {
    Q_OBJECT
public:
    StorageRing(Device& device, const RingSpec& spec, QObject* parent);

    // Loads the block files of spec.folder; false (with the reason) when a
    // file cannot be read or is larger than a block.
    bool loadFolder(const QString& folder, QString* error);
    // Finds the write position and the sample length from the blocks.
    void settle();

    int fbs() const { return spec_.fbs; }
    int fbe() const { return spec_.fbe; }
    int currentBlock() const { return current_; }
    int position() const { return position_; }
    int wraps() const { return wraps_; }
    int probeWords() const { return probes_; }
    // The virtual number of the block being written.
    qint64 virtualBlock() const;

    // Appends one sample record stamped `t` (and the records it needs
    // first: a time stamp on a new date, a new block when this one is full).
    void appendSample(const QDateTime& t);
    // Appends `count` sample records, `stepSecs` apart, after the last one.
    void appendSamples(int count, int stepSecs = 60);
    // Moves to the next block of the ring (erasing it) and opens it with a
    // block header stamped `t`.
    void nextBlock(const QDateTime& t);
    // Appends what fell due on the device's clock (called before every
    // request to the device).
    void advance();

    // The record time the next appended sample follows.
    QDateTime lastRecordTime() const { return last_; }

private:
    void write(const QByteArray& bytes);
    void publish();
    Device& d_;
    RingSpec spec_;
    int current_ = 0;
    int position_ = 0;
    int wraps_ = 0;
    int probes_ = 2;
    int samplesInBlock_ = 0;
    QDateTime last_;
    QDate lastDate_;
};

// Gives the Tarsel 1000 at `address` of `sim` a storage ring. nullptr (with
// the reason) when there is no such device, the ring is not 0 <= FBS < FBE
// <= 255, or the folder cannot be read. The ring lives as long as `sim`.
StorageRing* attachRing(Simulator& sim, quint8 address, const RingSpec& spec, QString* error = nullptr);
// The ring of a device, or nullptr.
StorageRing* ringOf(Simulator& sim, quint8 address);

// Reads the option text above; relative folders are taken from `baseDir`.
std::optional<std::pair<quint8, RingSpec>> parseRingOption(const QString& text, const QString& baseDir,
                                                          QString* error);

// The bytes of records as the recorder writes them (0xFF, code, payload
// with every data byte 0xFF written FF 01).
namespace records {
QByteArray sample(const QTime& t, const QList<int>& words);          // FA
QByteArray timeStamp(const QDateTime& t);                           // F7
QByteArray blockHeader(const QDateTime& t);                         // F1
}  // namespace records

}  // namespace tarsel::sim
