// The block-ring download of a Tarsel 1000: which blocks, each block read
// in 128-byte chunks into its image file, decoded into the plant, and the
// resume point plants.lst LastDownloadedBlock moved after each block whose
// rows are stored.
#include "acquisition/download/downloadcontroller.h"

#include "acquisition/decoder/blockdecoder.h"
#include "devicelink/operations.h"
#include "devicelink/services/identity.h"
#include "devicelink/services/parameters.h"
#include "devicelink/sixbyte.h"
#include "devicelink/transport.h"
#include "platform/clock.h"
#include "platform/crashpoint.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "platform/newfile.h"
#include "platform/paths.h"
#include "platform/rootowner.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/plantlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace tarsel::download {
namespace {

const QString kDownload = QStringLiteral("DOWNLOAD");
const QString kTarsel1000 = QStringLiteral("Tarsel 1000");
const QString kDm = QStringLiteral("TS1000 DM");
constexpr int kBlockBytes = 65536;
constexpr int kChunk = ReadBlockChunk::kDataCount;
constexpr int kWrapTable = 1, kWrapParameter = 73;
constexpr int kCurrentBlockRetries = 3;

QString dl(const char* key) { return Translate(kDownload, QString::fromLatin1(key)); }

QString binFolder() { return joinPath(appDir(), QStringLiteral("bin")); }

// Removes the parts an earlier version wrote under the block's name, the
// process and ".part", once their process is gone (by their names: they
// are never opened).
void removeOldParts(const QString& name) {
    for (const QString& left : QDir(binFolder()).entryList({name + QStringLiteral(".*.part")}, QDir::Files)) {
        const qint64 pid = left.section(QLatin1Char('.'), -2, -2).toLongLong();
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(joinPath(binFolder(), left));
    }
}

// Why a download found no recorder: the port and how it was reached, and
// when config.ini holds no settings (missing, empty or unreadable: every
// setting took its default, automatic mode and UDP for a LAN port
// included), that too.
QString notConnectedReason(const QString& port) {
    const AppContext& c = ctx();
    const QString how = port.size() >= 7 ? (c.gSerialToEthernet ? QStringLiteral("TCP") : QStringLiteral("UDP"))
                                         : QStringLiteral("COM");
    QString text = dl("154") + QLatin1Char(' ') + port + QStringLiteral(" (") + how + QLatin1Char(')');
    if (ini::read(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("mode")).isEmpty() &&
        ini::read(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("auto")).isEmpty())
        text += QStringLiteral("\r\n") + dl("155") + QLatin1Char(' ') + configIniPath();
    return text;
}

}  // namespace

QString DownloadController::LanzaIncremental(const QString& address, const QString& port) {
    AppContext& c = ctx();
    if (!port.isEmpty()) c.gPort = port;
    c.gAddr = address;
    isAuto = true;
    deviceConnected = false;
    return DescargaIncremental(isAuto);
}

QString DownloadController::DescargaIncremental(bool& isAutoRun) {
    AppContext& c = ctx();
    auto self = keepAlive();
    lastRunOk_ = false;
    RunScope scope(*this, QStringLiteral("download"));
    if (!scope.held()) return QString();
    deviceConnected = false;

    // 1. The link connection type.
    if (!c.gMultiIP) {
        if (c.gAddr.isEmpty()) c.gAddr = QStringLiteral("D2");
        ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("downloadtype"), QStringLiteral("COM"));
        downloadType = QStringLiteral("COM");
    }
    PintaBotones();

    // 2. Connect; when no recorder answers, the run says why.
    ConectarTarsel(isAutoRun);
    if (!deviceConnected) {
        // A recorder whose plant could not be registered did answer: that
        // failure was told with its file.
        if (!run_.port.isEmpty() && !registrationFailed_)
            notify(notConnectedReason(run_.port), 65, kTarsel1000, Quiet::WhenAuto, true);
        return QString();
    }

    // 3. The download display.
    isDownloading = true;
    d_.btnIncrementalEnabled = false;
    stopDownload = false;
    d_.btnIncrementalVisible = false;
    d_.lblStepNumber.clear();
    blockStep = 0;
    refresh();

    const auto unreadable = [&](const QString& text) {
        notify(text, 17, kDm, Quiet::WhenAutoActive, true);
        RestoreDownloadScreen(RunEnd::Failed);
        return QString();
    };
    // The ring must have been read by this connect and hold at least three
    // blocks; else the current block cannot be placed in it.
    if (!run_.ringRead || !run_.ring.downloadable())
        return unreadable(QStringLiteral("Unable to read CurrentBlock. Please retry"));

    // 4. Where the last run ended.
    const QString plantKey = run_.plantKey;
    const qint64 last = PlantList(c.gDataPath).lastDownloadedBlock(plantKey);

    // 5. The block being written and the wrap count, up to four tries; the
    // run stops when either is still unread.
    const auto readCurrent = [this]() {
        useRunLink();
        const qint64 cur = getCurrentPF(QStringLiteral("BLOCK"));
        return run_.ring.contains(cur) ? cur : kNoPf;
    };
    const auto readWraps = [this]() {
        useRunLink();
        return static_cast<double>(GetParameter(run_.addr, kWrapTable, kWrapParameter));
    };
    double p = 0;
    qint64 cur = readCurrent();
    if (cur != kNoPf) p = readWraps();
    for (int i = 0; i < kCurrentBlockRetries && (p == kNoParameter || cur == kNoPf); ++i) {
        waitMs(1000);
        cur = readCurrent();
        if (cur != kNoPf) p = readWraps();
    }
    if (p == kNoParameter || cur == kNoPf) return unreadable(QStringLiteral("Unable to read CurrentBlock. Please retry"));
    // 6. In the first block of the ring the wrap count may just have moved.
    if (cur == run_.ring.fbs) {
        waitMs(500);
        const double again = readWraps();
        if (again != kNoParameter) p = again;
    }
    // 7. A pause before the blocks are read.
    waitMs(1000);
    if (p == kNoParameter) return unreadable(QStringLiteral("Unable to read CurrentBlock."));

    // 8. The blocks of this run.
    const std::optional<qint64> wrapsRead = wrapCount(p);
    if (!wrapsRead) return unreadable(QStringLiteral("Unable to read CurrentBlock."));
    const qint64 wraps = *wrapsRead;
    ringCycle = wraps;
    d_.lblCicleNumber = QString::number(wraps);
    const BlockRange range = planRange(run_.ring, last, wraps, cur);
    blockTotal = range.empty() ? 0 : range.total;
    refresh();

    // 9. Each block in turn, until one fails.
    bool ok = false;
    for (qint64 k = range.first; k <= range.last; ++k) {
        ++blockStep;
        d_.lblStepNumber = QString::number(blockStep) + QLatin1Char('/') + QString::number(blockTotal);
        refresh();
        ok = ProcessBlock(k);
        if (!ok) break;
    }

    // 10. The end of the run.
    QString result;
    lastRunOk_ = ok && !stopDownload;
    if (ok && !stopDownload) {
        if (isAutoRun) {
            ini::write(configIniPath(), QStringLiteral("LASTAUTO"), addressKey(run_.addr), db::formatDate(db::naive(now())));
            result = now().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        } else {
            notify(dl("101"), 65, kTarsel1000, Quiet::WhenAuto, false);
        }
    }
    if (stopDownload) notify(dl("102"), 65, kTarsel1000, Quiet::Never, false);
    else if (!ok) notify(dl("104"), 65, kTarsel1000, Quiet::WhenAuto, true);

    // 11. A run that did not finish says so on the status line: the reset
    // progress bar alone would read as a finished download.
    RestoreDownloadScreen(stopDownload ? RunEnd::Stopped : ok ? RunEnd::Finished : RunEnd::Failed);
    return result;
}

bool DownloadController::ProcessBlock(qint64 k) {
    AppContext& c = ctx();
    d_.lblVirBlockNumber = QString::number(k);
    refresh();
    const qint64 b = physicalBlock(run_.ring, k);

    // The block's header: an erased block ends the run.
    const LinkRequest header = ReadBlockChunk::headerRequest(run_.addr, static_cast<int>(b));
    const QString reply = SendModBus(header.text, header.replyLength, run_.port, header.timeout);
    if (!headerInitialised(ReadBlockChunk::read(reply, run_.addr, ReadBlockChunk::kHeaderCount))) return false;

    const QString name = DownloadBlock(b);
    if (name.isEmpty() || stopDownload) return false;
    d_.lblStatus = dl("19");
    refresh();
    const QString image = joinPath(binFolder(), name);
    auto& decoder = decoder::BlockDecoder::instance();
    decoder::DecodeOptions options = decoder::optionsFromContext(k, isAuto);
    // Stop ends the flush's wait for another program's read; the block
    // comes again with the next download. While it waits, the window says
    // so: the block is read, and its rows wait for that program.
    options.keepWaiting = [this, told = false]() mutable {
        if (!told) {
            told = true;
            d_.lblStatus = dl("24");
            refresh();
        }
        return !stopDownload;
    };
    const decoder::DecodeResult decoded = decoder.ReadBlocks(run_.plantKey, image, options);
    if (!decoded.ok) return false;
    // The rows of the block are stored: only now does the resume point move,
    // and only then is the image given up.
    crashPoint("resume");
    if (!PlantList(c.gDataPath).setLastDownloadedBlock(run_.plantKey, k)) {
        notify(dl("152") + QLatin1Char(' ') + ini::lastErrorOr(PlantList(c.gDataPath).file()), 16, kTarsel1000, Quiet::Never, true);
        return false;
    }
    if (c.gCancelBin) QFile::remove(image);
    return !stopDownload;
}

QString DownloadController::DownloadBlock(qint64 physical) {
    AppContext& c = ctx();
    // The block is read only from the recorder this run connected to.
    QString version1, version2, serial;
    useRunLink();
    GetSerialNumber(version1, version2, serial);
    d_.lblBlockNumber = QString::number(physical);
    refresh();
    if (!serial.isEmpty() && serial != run_.plantKey) {
        notify(dl("153") + QLatin1Char(' ') + run_.plantKey, 16, kTarsel1000, Quiet::Never, true);
        isDownloading = false;
        ShowSystemIsNotConnected();
        return QString();
    }

    // The image is written into a new file of this process's own (no name
    // anyone else can open, no link followed) and given the block's name
    // only when the download of the block has ended, so no other writer
    // can ever truncate or mix into an image being read. A link where
    // bin/ should be is followed only where the link rule lets a write
    // follow it.
    const QString name = imageFileName(run_.plantKey, physical);
    rootowner::makePath(binFolder());
    const QString target = joinPath(binFolder(), name);
    removeOldParts(name);
    const auto cantWrite = [&](const QString& why) {
        notify(QStringLiteral("Rutine Download Block\r\n") + target + QStringLiteral(": ") + why, 16, kTarsel1000,
               Quiet::Never, true);
        return QString();
    };
    newfile::NewFile file;
    if (!file.make(target)) return cantWrite(file.error());
    QIODevice* image = file.device();
    // A block that could not be read whole keeps its part under the
    // block's name as before; it is never decoded (it is short).
    const auto give = [&](bool complete) {
        if (!file.putInPlace()) {
            if (complete) cantWrite(file.error());
            return false;
        }
        return true;
    };
    const int tries = qMax(1, static_cast<int>(c.gModBusRetry));
    const QLocale locale = QLocale::system();
    int pos = 0;
    while (pos < kBlockBytes - 1 && !stopDownload) {
        const LinkRequest chunk = ReadBlockChunk::request(run_.addr, static_cast<int>(physical), pos);
        std::optional<QByteArray> data;
        // A stop also ends the retries of this chunk: a silent recorder
        // would otherwise keep the stop waiting for every retry.
        for (int t = 0; t < tries && !data && !stopDownload; ++t)
            data = ReadBlockChunk::read(SendModBus(chunk.text, chunk.replyLength, run_.port, chunk.timeout), run_.addr,
                                        kChunk);
        if (!data && stopDownload) break;  // the partial image stays, not decoded
        if (!data) {
            notify(QStringLiteral("Timeout"), 65, kTarsel1000, Quiet::WhenAutoMode, true);
            isDownloading = false;
            give(false);
            ShowSystemIsNotConnected();
            return QString();
        }
        if (image->write(*data) != data->size()) return cantWrite(image->errorString());
        pos += kChunk;
        d_.lblStatus = dl("18") + QStringLiteral(" [") + QString::number(blockStep) + QLatin1Char('/') +
                       QString::number(blockTotal) + QStringLiteral("] ") + locale.toString(pos / 1024.0, 'f', 1) +
                       QStringLiteral(" Kb/64 Kb");
        d_.downloadBar = static_cast<double>(pos) / kBlockBytes;
        refresh();
    }
    // A stop leaves with the part read so far, under the block's name.
    if (!give(pos >= kBlockBytes - 1)) return QString();
    return name;
}

QString runEndStatus(RunEnd end) {
    switch (end) {
    case RunEnd::Stopped: return dl("102");
    case RunEnd::Failed: return dl("104");
    case RunEnd::Finished: break;
    }
    return QString();
}

void DownloadController::RestoreDownloadScreen(RunEnd end) {
    d_.downloadBar = 1.0;
    d_.lblStatus = runEndStatus(end);
    d_.lblDetallesAvanzado.clear();
    d_.lblCicleNumber = QStringLiteral("-");
    d_.lblStepNumber = QStringLiteral("-");
    d_.lblBlockNumber.clear();
    d_.lblVirBlockNumber.clear();
    d_.btnIncrementalVisible = true;
    isDownloading = false;
    d_.btnIncrementalEnabled = true;
    refresh();
}

void DownloadController::ClearTarselCounter() {
    const AppContext& c = ctx();
    const auto one = encodeSixByte(1.0);
    if (!one) return;
    const LinkRequest r = WriteTextVariable::request(c.gAddr, *one, QByteArray("CF"));
    SendModBus(r.text, r.replyLength, c.gPort, r.timeout);
}

}  // namespace tarsel::download
