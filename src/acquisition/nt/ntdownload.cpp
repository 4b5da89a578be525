#include "acquisition/nt/ntdownload.h"

#include <algorithm>

#include "acquisition/cards/ntconfig.h"
#include "acquisition/cards/probewriter.h"
#include "acquisition/download/devicelist.h"
#include "acquisition/nt/ntwindow.h"
#include "acquisition/plant_databases.h"
#include "acquisition/writecheck.h"
#include "platform/plantfiles.h"
#include "devicelink/operations.h"
#include "devicelink/services/identity.h"
#include "devicelink/transport.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "platform/runturns.h"
#include "platform/messages.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/currentplant.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantlist.h"

#include <QCoreApplication>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace tarsel::nt {
namespace {

const QString kDownload = QStringLiteral("DOWNLOAD");
const QString kTarsel1000 = QStringLiteral("Tarsel 1000");
const QString kTarselNT = QStringLiteral("Tarsel NT");
const QString kRunName = QStringLiteral("Tarsel NT download");
// The recorder's clock may be off by this much before a manual run warns.
constexpr qint64 kClockToleranceSecs = 15 * 60;
// A record that does not answer is read again this many times.
constexpr int kRecordRetries = 10;

QString dl(const char* key) { return Translate(kDownload, QString::fromLatin1(key)); }

// How the device grid and the details line show a record's time.
QString shownTime(const QDateTime& t) { return t.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }

QString timeText(double elapsedMinutes, qint64 minutesLeft) {
    return QStringLiteral("Time (min): ") + QString::number(elapsedMinutes, 'f', 1) + QStringLiteral(" Time Left (min): ") +
           QString::number(minutesLeft);
}

// Probe names of the plant: plants.lst Probe1 .. Probe8, "Probe <n>" when empty.
cards::NtProbeNames probeNames(const PlantList& plants, const QString& plant) {
    cards::NtProbeNames names;
    for (int i = 0; i < kProbes; ++i) {
        names[i] = plants.probe(plant, i + 1);
        if (names[i].isEmpty()) names[i] = QStringLiteral("Probe ") + QString::number(i + 1);
    }
    return names;
}

}  // namespace

QString phaseLabel(Phase p) {
    switch (p) {
    case Phase::Start: return QStringLiteral("1");
    case Phase::Connect: return QStringLiteral("2");
    case Phase::NewestRecord: return QStringLiteral("3");
    case Phase::RecordRead: return QStringLiteral("3a");
    case Phase::AfterRead: return QStringLiteral("3b");
    case Phase::BatchWrite: return QStringLiteral("3c");
    }
    return QString();
}

NtDownload::NtDownload(NtWindow& window) : w_(window) {}
NtDownload::~NtDownload() = default;

// ---- messages ----------------------------------------------------------------

void NtDownload::say(const QString& text, int style, const QString& title, Quiet quiet, bool error) {
    const bool silenced = (quiet == Quiet::WhenAuto && autoRun_) ||
                          (quiet == Quiet::WhenAutoActive && ctx().gAutoDownloadActive);
    if (!silenced) {
        myMsg(text, style, title);
        return;
    }
    if (error) {
        ctx().gLastDownloadError = text;
        logAutomaticError(QStringLiteral("[%1 %2] %3").arg(addr(), port(), text));
    }
}

void NtDownload::fail(const QString& text, const QString& title) {
    // An automatic run never waits on a box: its error goes to the log.
    if (autoRun_) {
        ctx().gLastDownloadError = text;
        logAutomaticError(QStringLiteral("[%1 %2] %3").arg(addr(), port(), text));
        return;
    }
    platformMessage(text, title);
}

// ---- link ----------------------------------------------------------------------

QString NtDownload::addr() const { return captured_ ? addr_ : ctx().gAddr; }
QString NtDownload::port() const { return captured_ ? port_ : ctx().gPort; }

QString NtDownload::exchange(const LinkRequest& request) {
    return SendModBus(request.text, request.replyLength, port(), request.timeout);
}

QDateTime NtDownload::GetTarselNTTime() {
    const auto w = ReadClockNT::read(exchange(ReadClockNT::request(addr())), addr());
    if (!w) return zeroDateTime();
    // Words: hour, minute, second, year, month, day.
    const auto t = clockTime((*w)[0], (*w)[1], (*w)[2], (*w)[3], (*w)[4], (*w)[5]);
    return t ? *t : zeroDateTime();
}

qint64 NtDownload::getCurrentPFNT() {
    const auto pf = ReadCurrentPfNT::read(exchange(ReadCurrentPfNT::request(addr())), addr());
    return pf ? static_cast<qint64>(*pf) : kNoRecordNumber;
}

// ---- connect ---------------------------------------------------------------------

QString NtDownload::ConectarTarselNT(bool& isAutoRun) {
    AppContext& c = ctx();
    if (c.gAddr.isEmpty()) c.gAddr = QStringLiteral("D2");
    if (w_.isDownloading()) return QString();
    if (!c.gMultiIP) w_.downloadType() = QStringLiteral("COM");
    w_.PintaBotones();
    w_.isDownloading() = true;
    if (!c.gMultiIP) {
        QString configured = ReadINI(configIniPath(), QStringLiteral("config"), QStringLiteral("port"));
        if (leadingNumber(configured).value_or(0) == 0) configured = QStringLiteral("1");
        c.gPort = configured;
    }
    // Every request of this run goes to this device, whatever an event
    // changes in the link settings meanwhile.
    addr_ = c.gAddr;
    port_ = c.gPort;
    captured_ = true;
    w_.setText(NtWindow::Text::Status,
               dl("1") + (c.gMultiIP ? QStringLiteral("  Ip:") + port_ + QStringLiteral("  Add:") + addr_
                                     : QStringLiteral("  ")));

    const auto number = ReadSerialNT::read(exchange(ReadSerialNT::request(addr_)), addr_);
    w_.setText(NtWindow::Text::Details, QString());
    QString serial;
    if (!number) {
        w_.ShowSystemIsNotConnected();
    } else {
        w_.setNoConnectLine(false);
        serial = QString::number(*number);
        plant_ = serial;
        const QString name = GetPlantName(serial);
        acquisition::setPlantKey(serial);
        w_.setText(NtWindow::Text::Plant, plantHeading(serial, PlantList(c.gDataPath).plantName(serial)));
        if (!w_.AddPlant(serial, isAutoRun)) {
            // Nothing is downloaded into a half-made plant, and a recorder
            // the plant list refused becomes no current plant.
            w_.ShowSystemIsNotConnected();
            w_.deviceConnected() = false;
            w_.isDownloading() = false;
            return QString();
        }
        c.gDownloadPlantId = serial;
        c.gDownloadPlantName = name;
        if (!c.gAutoMode) currentplant::store(c.gDownloadPlantId);
        if (isAutoRun)
            ini::write(configIniPath(), QStringLiteral("AUTO"), download::addressKey(addr_), c.gDownloadPlantId);
    }

    if (!serial.isEmpty() && serial != QLatin1String("0")) {
        w_.setText(NtWindow::Text::Status, dl("2"));
        w_.deviceConnected() = true;
        const QDateTime recorder = GetTarselNTTime();
        if (!isAutoRun && std::abs(recorder.secsTo(db::naive(now()))) > kClockToleranceSecs) {
            w_.clockWarning() = dl("105").replace(QStringLiteral("/*/"), QStringLiteral("0,25"));
            myMsg(w_.clockWarning(), 65, kTarselNT);
        }
    }
    w_.isDownloading() = false;
    return serial;
}

// ---- one record ------------------------------------------------------------------

bool NtDownload::ProcessBlockNT(qint64 n, int row, int gridRow) {
    w_.setText(NtWindow::Text::VirBlockNumber, QString::number(n));
    if (n < 0 || n > 0xFFFFFFFFLL || row < 0 || row >= kBatchRecords) return false;
    try {
        // The low word of the record number is always written first.
        const auto [low, high] = SelectPfNT::requests(addr(), static_cast<quint32>(n));
        if (!SelectPfNT::read(exchange(low), low)) return false;
        if (!SelectPfNT::read(exchange(high), high)) return false;
        const auto bytes = ReadPfRecordNT::read(exchange(ReadPfRecordNT::request(addr())), addr());
        if (!bytes) return false;
        ++report_.recordsRead;

        Row& r = buffer_[row];
        r = Row{};
        const auto record = decodeRecord(*bytes);
        if (!record) {
            // The recorder answered, but the record names no date the
            // program can store: reading it again would give the same.
            ++report_.recordsSkipped;
            return true;
        }
        r.time = record->time;
        r.values = record->values;
        r.pf = cards::ntSampleKey(record->ownTime);
        r.formerPf = cards::ntSampleKey(record->time);

        if (gridRow != kManualRow) {
            QStringList shown;
            w_.setGridCell(gridRow, 3, shownTime(record->time));
            for (int i = 0; i < kProbes; ++i) {
                w_.setGridCell(gridRow, 5 + i, shownCell(record->values[i]));
                shown << shownNumber(record->values[i]);
            }
            w_.setText(NtWindow::Text::Details, shownTime(record->time) + QStringLiteral("->  ") +
                                                   shown.join(QStringLiteral("  ")));
        }
        return true;
    } catch (const std::exception& e) {
        fail(QStringLiteral("0-") + QString::fromLocal8Bit(e.what()), QStringLiteral("Rutine: ProcessBlockNT"));
        return false;
    }
}

// ---- the download -------------------------------------------------------------------

QString NtDownload::LanzaIncrementalNT(const QString& address, const QString& port, int gridRow) {
    AppContext& c = ctx();
    if (!port.isEmpty()) c.gPort = port;
    c.gAddr = address;
    w_.isAuto() = true;
    w_.deviceConnected() = false;
    return DescargaIncrementalNT(w_.isAuto(), gridRow);
}

QString NtDownload::DescargaIncrementalNT(bool& isAutoRun, int gridRow) {
    report_ = NtRunReport{};
    captured_ = false;
    autoRun_ = isAutoRun;
    // Errors of automatic runs go to acquisition.log in the work folder.
    if (!ctx().gWorkPath.isEmpty()) setAcquisitionLogFolder(ctx().gWorkPath);
    acquisition::Guard lock(QString(), kRunName);
    if (!lock.held()) {
        say(acquisition::refusal(), 65, kTarselNT, Quiet::WhenAuto, true);
        return QString();
    }
    Phase phase = Phase::Start;
    try {
        return download(isAutoRun, gridRow, phase);
    } catch (const std::exception& e) {
        report_.error = QString::fromLocal8Bit(e.what());
        fail(QStringLiteral("Error on DescargaIncrementalNT\nFase:") + phaseLabel(phase) + QLatin1Char(' ') + report_.error,
             QStringLiteral("Error"));
        if (captured_) endDownload(dl("104"));
        return QString();
    }
}

QString NtDownload::download(bool& isAutoRun, int gridRow, Phase& phase) {
    AppContext& c = ctx();
    // The window's commands in the run's waits leave it its turns.
    const runturns::Run turns;
    phase = Phase::Start;
    if (!c.gMultiIP) {
        if (c.gAddr.isEmpty()) c.gAddr = QStringLiteral("0A");
        ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("downloadtype"), QStringLiteral("COM"));
        w_.downloadType() = QStringLiteral("COM");
    }
    w_.PintaBotones();

    phase = Phase::Connect;
    const bool refused = w_.isDownloading();  // another connect or download of the window runs
    ConectarTarselNT(isAutoRun);
    if (refused) return QString();
    if (!w_.deviceConnected()) {
        c.gDownloadPlantId.clear();
        captured_ = false;
        return QString();
    }

    w_.isDownloading() = true;
    w_.setDownloadButton(false, false);
    w_.stopDownload() = false;
    w_.setText(NtWindow::Text::StepNumber, QString());
    w_.blockStep() = 0;
    report_.plantKey = plant_;

    PlantList plants(c.gDataPath);
    // A negative saved position (a damaged list) counts as none, so the
    // recorder's records are still downloaded.
    const qint64 first = std::max<qint64>(0, plants.lastDownloadedBlock(plant_));
    report_.first = first;
    phase = Phase::NewestRecord;
    const qint64 newest = getCurrentPFNT();
    report_.newest = newest;
    if (newest == kNoRecordNumber) {
        say(QStringLiteral("Unable to read CurrentBlock. Please retry"), 17, QStringLiteral("TS1000 DM"),
            Quiet::WhenAutoActive, true);
        endDownload(dl("104"));
        return QString();
    }

    const qint64 started = monotonicMs();
    double elapsedMinutes = 0;
    qint64 minutesLeft = 0;
    clearBuffer();
    int row = 0;
    bool answered = false;  // the last record read was answered
    QDateTime lastRow = zeroDateTime();
    for (qint64 n = first; n <= newest; ++n) {
        phase = Phase::RecordRead;
        ++w_.blockStep();
        w_.setText(NtWindow::Text::StepNumber, QString::number(w_.blockStep()) + QLatin1Char('/') + QString::number(newest));
        answered = ProcessBlockNT(n, row, gridRow);
        // A stop also ends the retries of this record.
        for (int retry = 0; !answered && retry < kRecordRetries && !w_.stopDownload(); ++retry) {
            w_.setText(NtWindow::Text::Status, QStringLiteral("Retrying connection..."));
            answered = ProcessBlockNT(n, row, gridRow);
        }
        if (answered) w_.setText(NtWindow::Text::Status, timeText(elapsedMinutes, minutesLeft));

        phase = Phase::AfterRead;
        ++row;
        if (!answered || w_.stopDownload()) break;

        phase = Phase::BatchWrite;
        if (!closesBatch(n, newest)) continue;
        cards::saveProbeConfigNT(c.gDataPath, plant_, probeNames(plants, plant_));
        QString error;
        const bool written = writeBatch(lastRow, &error);
        // Stopped while the batch waited for the plant: nothing of it was
        // stored, and the next download reads it again.
        if (!written && w_.stopDownload() && error.isEmpty()) break;
        if (!written || !plants.setLastDownloadedBlock(plant_, n)) {
            if (error.isEmpty()) error = ini::lastErrorOr(plants.file());
            throw std::runtime_error(error.toStdString());
        }
        report_.lastStored = n;
        clearBuffer();
        row = 0;
        const qint64 elapsedSecs = (monotonicMs() - started) / 1000;
        elapsedMinutes = static_cast<double>(elapsedSecs) / 60.0;
        const double secsPerRecord = static_cast<double>(elapsedSecs) / static_cast<double>(n + 1 - first);
        minutesLeft = std::llround(secsPerRecord * static_cast<double>(newest - n) / 60.0);
        w_.setText(NtWindow::Text::Status, timeText(elapsedMinutes, minutesLeft));
        QCoreApplication::processEvents();
    }

    QString result;
    report_.stopped = w_.stopDownload();
    report_.completed = answered && !report_.stopped;
    if (report_.stopped) {
        say(dl("102"), 65, kTarsel1000, Quiet::Never, false);
    } else if (answered) {
        if (!isAutoRun) {
            say(dl("101"), 65, kTarsel1000, Quiet::Never, false);
        } else {
            if (lastRow > *db::makeDate(2000, 1, 1))
                ini::write(configIniPath(), QStringLiteral("LASTAUTO"), download::addressKey(addr_), db::formatDate(lastRow));
            result = db::formatDate(lastRow);
        }
    } else {
        say(dl("104"), 65, kTarsel1000, Quiet::WhenAuto, true);
    }
    if (report_.recordsSkipped > 0)
        say(dl("170") + QLatin1Char(' ') + QString::number(report_.recordsSkipped), 65, kTarselNT, Quiet::WhenAuto, true);
    // A run that did not finish says so on the status line.
    endDownload(report_.stopped ? dl("102") : report_.completed ? QString() : dl("104"));
    return result;
}

bool NtDownload::writeBatch(QDateTime& lastRow, QString* error) {
    const QString& dataPath = ctx().gDataPath;
    {
        // The batch reaches the views as one: the plant is held across its
        // probe files (platform/plantfiles.h), no events running meanwhile.
        const plantdb::Result folder = plantdb::ensurePlantFolder(dataPath, plant_);
        if (!folder) return *error = folder.error, false;
        // Stop ends its wait for reads of another program.
        const plantfiles::FlushWrite hold(folder.path, [this] { return !w_.stopDownload(); });
        if (hold.stopped()) return false;
        if (!hold.held()) return *error = hold.error(), false;
        // Every probe file is checked (an empty one made again) before the
        // first is written: one that can't take the rows stores nothing.
        for (int p = 0; p < kProbes; ++p)
            if (const plantdb::Result ready =
                    plantdb::checkWrite(dataPath, plant_, plantdb::FileRef::probeFile(p), cards::kWriteByPfOrFormer);
                !ready)
                return *error = ready.error, false;
        for (int p = 0; p < kProbes; ++p) {
            QDateTime lastOfProbe;
            const plantdb::Result file = plantdb::ensureFile(dataPath, plant_, plantdb::FileRef::probeFile(p));
            if (!file) return *error = file.error, false;
            cards::ProbeWriter writer(file.path);
            if (!writer.ok()) return *error = writer.error(), false;
            for (const Row& r : buffer_) {
                if (!r.time || r.values[p] <= kLowestStored) continue;
                // A row an earlier version stored under the key of the
                // local time (the record read again at the next download)
                // counts as present.
                const auto added = writer.addByPf(*r.time, r.values[p], r.pf, r.formerPf);
                if (added == db::Database::Added::Failed) return *error = writer.error(), false;
                if (added == db::Database::Added::Yes) lastOfProbe = *r.time;
            }
            if (!writer.flush()) return *error = writer.error(), false;
            report_.rowsStored += writer.committed();
            if (lastOfProbe.isValid()) lastRow = lastOfProbe;
        }
    }
    // The probe files are closed and the plant let go: the window's events may run.
    QCoreApplication::processEvents();
    return true;
}

void NtDownload::clearBuffer() { buffer_.fill(Row{}); }

void NtDownload::endDownload(const QString& status) {
    clearBuffer();
    w_.RestoreDownloadScreen();
    if (!status.isEmpty()) w_.setText(NtWindow::Text::Status, status);
    // RestoreDownloadScreen clears it; a window that does not must not keep
    // every later connect out.
    w_.isDownloading() = false;
    captured_ = false;
}

}  // namespace tarsel::nt
