#pragma once
// The block decoder: decodes one recorder block image into a plant's
// databases. The block download and the SD card import call ReadBlocks
// once per image and move their saved position only when it succeeds.
//
// Samples are buffered during the walk like every other row, and all rows
// are written when the walk has ended, one transaction per database file.
// The decoder state (the current record date and time, the configuration
// in force and the alarm states) goes from one block to the next. Each
// block is decoded with the state of its own start: the one saved in the
// plant folder when the block (or the block before it) was decoded
// (blockstates.h), else the one this process carried from an earlier block,
// else the configuration in force at the block's start in config.mdb. A
// failed call leaves the state as it was before the call, so decoding the
// block again gives the same rows.
#include "acquisition/decoder/decoderstate.h"
#include "acquisition/decoder/lookups.h"
#include "acquisition/decoder/pendingrows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace tarsel::decoder {

struct DecodeOptions {
    // The block's number: the download's virtual block number or the card
    // file's number. First part of every PF key.
    qint64 blockNo = 0;
    // Data root: the plant folder is <dataRoot>/data/<plant key>.
    QString dataRoot;
    // Quiet setting (config.ini bypasserror = "1"): no framing messages and
    // unknown record codes are skipped without a word.
    bool quiet = false;
    // Unattended run: nothing is shown; every report is kept as the run's
    // last error and written to acquisition.log.
    bool automatic = false;
    // The recorder's font table (its variables L3 and L4).
    FontSelector font;
    // Asked while the block's flush waits for reads of another program
    // (none: always): false, the run was stopped; the block is not stored
    // and nothing is reported (DecodeResult::stopped).
    std::function<bool()> keepWaiting;
};

// The options of a download from the application context: data root,
// quiet flag, font table; automatic when `isAuto` or gAutoMode is set.
DecodeOptions optionsFromContext(qint64 blockNo, bool isAuto);

struct DecodeCounts {
    int records = 0;        // records dispatched
    int sampleRows = 0;     // sampling instants buffered
    int skippedBytes = 0;   // bytes slid over between records
    int unknownCodes = 0;   // record codes skipped as unknown
    int recordErrors = 0;   // record error reports
    RowCounts added;        // rows added per kind of file
};

struct DecodeResult {
    // The walk ended and every row was stored.
    bool ok = false;
    // Refused because a decode was already running.
    bool busy = false;
    // The run was stopped while the block's flush waited: nothing stored.
    bool stopped = false;
    // Every report of the call, in order, as shown or logged.
    QStringList reports;
    DecodeCounts counts;
};

class BlockDecoder {
public:
    BlockDecoder() = default;
    BlockDecoder(const BlockDecoder&) = delete;
    BlockDecoder& operator=(const BlockDecoder&) = delete;

    // The decoder of the program (its state lives for the whole run).
    static BlockDecoder& instance();

    // Decodes the block image file `imagePath` into the plant `plantKey`
    // under options.dataRoot. A file shorter than 65,536 bytes, a refused
    // plant key or a database that can't be written fails the call.
    DecodeResult ReadBlocks(const QString& plantKey, const QString& imagePath,
                            const DecodeOptions& options);
    // The same for an image already in memory.
    DecodeResult decodeImage(const QString& plantKey, const QByteArray& image,
                             const DecodeOptions& options);

    // The state kept for a plant, or nullptr when it was not met yet.
    const PlantState* plantState(const QString& dataRoot, const QString& plantKey) const;
    // Forgets every plant (the next decode of each resumes from config.mdb).
    void clear() { plants_.clear(); }

    // Whether a decode is running in this process.
    static bool running();

private:
    struct Kept {
        PlantState state;
        qint64 nextBlock = 0;  // the block whose start `state` is
    };
    // The state at the start of `block`; nullopt (and `error`) when the
    // plant's configuration can't be read.
    std::optional<PlantState> startState(const QString& folder, const QString& id, const QString& dataRoot,
                                         const QString& plantKey, qint64 block, QString* error);
    static QString stateId(const QString& folder);

    std::map<QString, Kept> plants_;
};

// The starting state of `block` from the plant's config.mdb: the probe and
// input period, and the Network1 period, written at the largest decoder
// position below the block's first key. An empty state when the file holds
// no period; nullopt (and `error`) when it can't be read.
std::optional<PlantState> resumeAtBlockStart(const QString& configPath, qint64 block, QString* error);

}  // namespace tarsel::decoder
