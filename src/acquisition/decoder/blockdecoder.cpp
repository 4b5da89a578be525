#include "acquisition/decoder/blockdecoder.h"

#include "acquisition/decoder/blockstates.h"
#include "acquisition/decoder/blockwalk.h"
#include "acquisition/plant_databases.h"
#include "platform/crashpoint.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QFile>
#include <QFileInfo>

namespace tarsel::decoder {

namespace {

// Error numbers of the failure report.
constexpr int kErrFileNotFound = 53;
constexpr int kErrPastEnd = 62;
constexpr int kErrCannotRead = 3051;

const QString kReadStep = QStringLiteral("Read Blocks");

// One decode at a time in the process: the walk lets queued events run,
// and nothing that runs then may start a second decode.
bool gDecoding = false;

struct DecodingGuard {
    DecodingGuard() { gDecoding = true; }
    ~DecodingGuard() { gDecoding = false; }
};

void deliver(const DecodeOptions& options, DecodeResult& result, const QString& text,
             const QString& title) {
    result.reports << text;
    if (options.automatic)
        logAutomaticError(text);
    else
        platformMessage(text, title);
}

// The failure report: the call returns False and nothing of the block's
// rows is stored.
DecodeResult& failed(const DecodeOptions& options, DecodeResult& result, int number,
                     const QString& description, const QString& step, int stepIndex) {
    result.ok = false;
    deliver(options, result,
            QStringLiteral("%1-%2\r\n%3 Mdb counter:%4").arg(number).arg(description, step).arg(stepIndex),
            QStringLiteral("Rutine: AnalizeBlock"));
    return result;
}

DecodeResult refusedBusy(const DecodeOptions& options) {
    DecodeResult result;
    result.busy = true;
    deliver(options, result, Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("300")), QString());
    return result;
}

}  // namespace

DecodeOptions optionsFromContext(qint64 blockNo, bool isAuto) {
    const AppContext& c = ctx();
    DecodeOptions o;
    o.blockNo = blockNo;
    o.dataRoot = c.gDataPath;
    o.quiet = c.gBypassError;
    o.automatic = isAuto || c.gAutoMode;
    o.font = FontSelector{c.gDeviceL3, c.gDeviceL4};
    return o;
}

BlockDecoder& BlockDecoder::instance() {
    static BlockDecoder decoder;
    return decoder;
}

bool BlockDecoder::running() { return gDecoding; }

DecodeResult BlockDecoder::ReadBlocks(const QString& plantKey, const QString& imagePath,
                                      const DecodeOptions& options) {
    if (gDecoding) return refusedBusy(options);
    DecodeResult result;
    QFile file(imagePath);
    if (!QFileInfo(imagePath).isFile() || !file.open(QIODevice::ReadOnly))
        return failed(options, result, kErrFileNotFound,
                      QStringLiteral("File not found: %1").arg(imagePath), kReadStep, 0);
    const QByteArray image = file.read(kBlockSize);
    file.close();
    return decodeImage(plantKey, image, options);
}

DecodeResult BlockDecoder::decodeImage(const QString& plantKey, const QByteArray& image,
                                       const DecodeOptions& options) {
    if (gDecoding) return refusedBusy(options);
    DecodingGuard guard;
    DecodeResult result;

    // The plant folder with its alarms, system and config databases.
    const plantdb::Result folder =
        plantdb::ensureFiles(options.dataRoot, plantKey, plantdb::blockStartFiles());
    if (!folder) return failed(options, result, kErrFileNotFound, folder.error, kReadStep, 0);
    removeLeftoverTempFiles(folder.path);
    // A short image is a partial download: it is never decoded.
    if (image.size() < kBlockSize)
        return failed(options, result, kErrPastEnd,
                      QStringLiteral("Input past end of file: the image has %1 bytes, not %2")
                          .arg(image.size())
                          .arg(kBlockSize),
                      kReadStep, 0);

    const QString id = stateId(folder.path);
    QString error;
    const std::optional<PlantState> start = startState(folder.path, id, options.dataRoot, plantKey, options.blockNo, &error);
    // Never decoded with a configuration that could not be read.
    if (!start) return failed(options, result, kErrCannotRead, error, kReadStep, 0);
    Kept& kept = plants_[id];
    kept.state = *start;
    kept.nextBlock = options.blockNo;
    PlantState& state = kept.state;

    BlockWalk walk(state, options, result);
    walk.walk(image);

    // The states at the start of this block and of the next one are saved
    // before any row of the block is committed.
    if (!saveBlockStates(folder.path, options.blockNo, *start, state, &error)) {
        state = *start;
        return failed(options, result, kErrCannotRead, error, kReadStep, 0);
    }
    crashPoint("statesaved");

    FlushFailure failure;
    if (!flushRows(options.dataRoot, plantKey, walk.rows, result.counts.added, failure, options.keepWaiting)) {
        // The block counts as not decoded: its state changes are undone so
        // the next attempt decodes it exactly as this one did.
        state = *start;
        if (failure.stopped) {
            result.ok = false;
            result.stopped = true;
            return result;
        }
        return failed(options, result, failure.number, failure.description, failure.step,
                      failure.stepIndex);
    }
    kept.nextBlock = options.blockNo + 1;
    result.ok = true;
    return result;
}

QString BlockDecoder::stateId(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? folder : canonical;
}

std::optional<PlantState> BlockDecoder::startState(const QString& folder, const QString& id, const QString& dataRoot,
                                                   const QString& plantKey, qint64 block, QString* error) {
    // 1. Saved when this block, or the one before it, was decoded (a
    // damaged file is passed over: the state is derived again below).
    StoredState saved = loadBlockStart(folder, block);
    if (saved.ok && saved.state) return std::move(saved.state);
    // 2. Carried by this process from an earlier block.
    const auto it = plants_.find(id);
    if (it != plants_.end() && it->second.nextBlock <= block) return it->second.state;
    // 3. The configuration in force at the block's start.
    const plantdb::Result config = plantdb::filePath(dataRoot, plantKey, plantdb::FileRef::config());
    if (!config) {
        if (error) *error = config.error;
        return std::nullopt;
    }
    return resumeAtBlockStart(config.path, block, error);
}

const PlantState* BlockDecoder::plantState(const QString& dataRoot, const QString& plantKey) const {
    const QString folder = plantFolder(dataRoot, plantKey);
    if (folder.isEmpty()) return nullptr;
    auto it = plants_.find(stateId(folder));
    return it == plants_.end() ? nullptr : &it->second.state;
}

}  // namespace tarsel::decoder
