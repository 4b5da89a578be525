// The connect step of a Tarsel 1000, its not-connected display, the
// details text, the COM port scan and the plant registration.
#include "acquisition/download/downloadcontroller.h"

#include "acquisition/plant_databases.h"
#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "devicelink/services/identity.h"
#include "devicelink/transport.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/currentplant.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantlist.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace tarsel::download {
namespace {

const QString kDownload = QStringLiteral("DOWNLOAD");
const QString kTarsel1000 = QStringLiteral("Tarsel 1000");
// The clock reply's length, passed both to SendModBus and to checkedReply, so an answer of any
// other length fails the presence check.
constexpr int kPresenceTimeout = 2;  // seconds
constexpr int kPresenceReplyLength = 12;
// The recorder's clock may be off by this much before the user is warned.
constexpr float kClockToleranceDays = 15.0f / 1440.0f;

QString dl(const char* key) { return Translate(kDownload, QString::fromLatin1(key)); }

// A number as the details text writes it: whole numbers without decimals,
// others with the locale's separator and no grouping.
QString numberText(double v) {
    // Finite whole values below 9e15 in magnitude print as integers (64.0 gives "64"), and that
    // bound keeps the qint64 cast exact; other values, such as 0.5, go through the system locale
    // with seven significant digits.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 9.0e15) return QString::number(qint64(v));
    QLocale l = QLocale::system();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'g', 7);
}

// The port of the connect step: the configured port (not in multi-IP
// mode), "1" when it reads as 0.
QString connectPort() {
    // The port is also stored in the context, so code that reads gPort uses the same port as run_.
    const QString port = DownloadController::intendedPort();
    ctx().gPort = port;
    return port;
}

}  // namespace

QString DownloadController::intendedPort() {
    const AppContext& c = ctx();
    if (c.gMultiIP) return c.gPort;
    QString port = ReadINI(configIniPath(), QStringLiteral("config"), QStringLiteral("port"));
    // Only a leading number of 0 becomes "1": a value with no leading number gets value_or(1) and
    // stays as it was read.
    if (leadingNumber(port).value_or(1) == 0) port = QStringLiteral("1");
    return port;
}

// Returns the serial read, or an empty string when another run holds the scope, a download is
// under way, nothing answered, or the plant could not be registered.
QString DownloadController::ConectarTarsel(bool& isAutoRun) {
    AppContext& c = ctx();
    if (c.gAddr.isEmpty()) c.gAddr = QStringLiteral("D2");
    // A download keeps its link: a connect while isDownloading is set does nothing.
    if (isDownloading) return QString();
    auto self = keepAlive();
    RunScope scope(*this, QStringLiteral("connect"));
    if (!scope.held()) return QString();
    // Nothing of an earlier connect counts for this one.
    deviceConnected = false;
    registrationFailed_ = false;
    // The reset clears ringRead, so a download after this connect uses only a ring that this
    // connect read.
    run_ = RunLink{};
    run_.addr = c.gAddr;

    if (!c.gMultiIP) downloadType = QStringLiteral("COM");
    PintaBotones();
    isDownloading = true;
    run_.port = connectPort();
    d_.lblStatus = dl("1") + (c.gMultiIP ? QStringLiteral("  Ip:") + run_.port + QStringLiteral("  Add:") + run_.addr
                                         : QStringLiteral("  "));
    refresh();

    // Presence: the clock read, sent a second time when the first gets no
    // answer. Only a valid clock reply of this address counts.
    const LinkRequest presence = ReadClock::request(run_.addr);
    QString reply = SendModBus(presence.text, kPresenceReplyLength, run_.port, kPresenceTimeout);
    // isAnswer only decides whether to send again; presence is the stricter check of address,
    // function code and length that follows.
    if (!isAnswer(reply)) reply = SendModBus(presence.text, kPresenceReplyLength, run_.port, kPresenceTimeout);
    const bool present = checkedReply(reply, run_.addr, fn::kReadClock, kPresenceReplyLength).has_value();

    d_.lblDetallesAvanzado.clear();
    QString serial;
    if (!present) {
        ShowSystemIsNotConnected();
    } else {
        d_.lineNoConect = false;
        QString version1, version2;
        useRunLink();
        GetSerialNumber(version1, version2, serial);
        // Without a serial nothing is registered and registrationFailed_ stays false, so the
        // recorder is later reported as not connected, not as a registration failure.
        if (!serial.isEmpty()) {
            const QString name = GetPlantName(serial);
            run_.plantKey = serial;
            // The plant key is set before AddPlant, which may prompt the user and create the
            // plant's files.
            acquisition::setPlantKey(serial);
            d_.lblPlanta = plantHeading(serial, name);
            if (!AddPlant(serial, isAutoRun)) {
                // Nothing is downloaded into a half-made plant, and a
                // recorder the plant list refused becomes no current plant.
                ShowSystemIsNotConnected();
                registrationFailed_ = true;
                isDownloading = false;
                refresh();
                return QString();
            }
            c.gDownloadPlantId = serial;
            c.gDownloadPlantName = name;
            if (!c.gAutoMode) currentplant::store(c.gDownloadPlantId);
            // Automatic runs record which plant answered at this address, in the AUTO section of
            // config.ini.
            if (isAutoRun)
                ini::write(configIniPath(), QStringLiteral("AUTO"), addressKey(run_.addr), c.gDownloadPlantId);
        }
    }

    // A serial of "0" counts as no recorder: deviceConnected stays false.
    if (!serial.isEmpty() && serial != QLatin1String("0")) {
        d_.lblStatus = dl("2");
        deviceConnected = true;
        refresh();
        useRunLink();
        const QDateTime recorder = GetTarselTime();
        // The offset counts in days either way. The tolerance is 15/1440 ≈ 0.0104 days, so a clock
        // 20 minutes off (0.0139) warns on a manual connect; automatic runs never warn.
        const double offDays = std::abs(static_cast<double>(recorder.secsTo(db::naive(now())))) / 86400.0;
        if (offDays > kClockToleranceDays && !isAutoRun) {
            clockWarning = dl("105").replace(QStringLiteral("/*/"), QStringLiteral("0,25"));
            myMsg(clockWarning, 65, kTarsel1000);
        }
        // The ring is read only here, so a connect that never reaches this call leaves
        // run_.ringRead false.
        InformacionTarsel();
    }
    isDownloading = false;
    refresh();
    return serial;
}

void DownloadController::ShowSystemIsNotConnected() {
    d_.lineNoConect = true;
    d_.lblStatus = dl("3");
    deviceConnected = false;
    d_.lblDetallesAvanzado.clear();
    refresh();
}

QString DownloadController::InformacionTarsel() {
    QString version1, version2, serial;
    useRunLink();
    GetSerialNumber(version1, version2, serial);
    const qint64 pf = getCurrentPF(QStringLiteral("PF"));
    // When the device variables cannot be read, the ring stays unread and no details are shown, so
    // a later download stops with the CurrentBlock message.
    if (!ReadDeviceVariables()) return QString();
    const AppContext& c = ctx();
    run_.ring = Ring{c.gFBS, c.gFBE};
    run_.ringRead = true;
    // gFBB is taken as bytes per block. The capacity is the block count FBE−FBS+1 times that: FBS
    // 2, FBE 9 and 65536 bytes give 64Kb per block and 512Kb in all.
    const double kb = static_cast<double>(c.gFBB) / 1024.0;
    const QString kbText = QStringLiteral("Kb");
    const QStringList lines{
        dl("10") + QLatin1Char(' ') + serial,
        dl("11") + QLatin1Char(' ') + version1,
        dl("12") + QLatin1Char(' ') + version2,
        dl("13") + QLatin1Char(' ') + QString::number(c.gFBE),
        dl("14") + QLatin1Char(' ') + QString::number(c.gFBS),
        dl("15") + QLatin1Char(' ') + numberText(kb) + kbText,
        dl("16") + QLatin1Char(' ') + numberText(static_cast<double>(c.gFBE - c.gFBS + 1) * kb) + kbText,
        dl("17") + QLatin1Char(' ') + QString::number(pf),
        Translate(QStringLiteral("CONTROLPANEL"), QStringLiteral("2")) + QLatin1Char(' ') +
            QString::number(c.gDeviceL3) + QLatin1Char(':') + QString::number(c.gDeviceL4),
    };
    d_.lblDetallesAvanzado = lines.join(QStringLiteral("\r\n"));
    refresh();
    return serial;
}

void DownloadController::DetectTarsel() {
    AppContext& c = ctx();
    if (c.gAutoMode) {
        myMsg(QStringLiteral("Opción sólo disponible para conexión rs232"), 65, QStringLiteral("Información"));
        return;
    }
    // Neither a running download nor a connect can be interrupted by a scan.
    if (isDownloading) return;
    auto self = keepAlive();
    RunScope scope(*this, QStringLiteral("port scan"));
    if (!scope.held()) return;
    downloadType = QStringLiteral("COM");
    PintaBotones();
    isDownloading = true;
    d_.lblStatus = dl("7");
    refresh();

    if (c.gAddr.isEmpty()) c.gAddr = QStringLiteral("D2");
    run_ = RunLink{};
    run_.addr = c.gAddr;
    const qint64 lastPort = numericSetting(configValue(QStringLiteral("lastPort")), 10, 1, 255);
    const QDateTime firstValid = *db::makeDate(2001, 1, 1);
    qint64 port = 0;
    bool found = false;
    // Ports are tried from 1 up to lastPort. The first port whose second clock read is later than
    // the first of January 2001 is saved to config.ini and connected.
    while (lastPort > port && !found) {
        ++port;
        run_.port = QString::number(port);
        c.gPort = run_.port;
        d_.lblPuerto = run_.port;
        refresh();
        // Processing events lets the window show each port number while the scan is running.
        QCoreApplication::processEvents();
        useRunLink();
        GetTarselTime();  // the first read wakes the port; the second decides
        useRunLink();
        const QDateTime clock = GetTarselTime();
        if (clock > firstValid) {
            found = true;
            // ConectarTarsel returns at once while isDownloading is set, so the flag is cleared
            // before the call.
            isDownloading = false;
            ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("port"), run_.port);
            myMsg(dl("106") + run_.port, 65, QStringLiteral("Tarsel1000"));
            // A scan is a manual run: registration asks the user for a name, and the clock warning
            // can be shown.
            isAuto = false;
            ConectarTarsel(isAuto);
        }
    }
    if (!found) {
        // When no port answers, the context and the display fall back to port "1"; config.ini
        // keeps its earlier port.
        c.gPort = QStringLiteral("1");
        d_.lblPuerto = QStringLiteral("1");
        refresh();
        myMsg(dl("107"), 65, QStringLiteral("Tarsel1000"));
        d_.lblStatus = dl("3");
    }
    isDownloading = false;
    refresh();
}

bool DownloadController::AddPlant(const QString& plantKey, bool& isAutoRun) {
    // This overload reports failures with the address and port of the run's link.
    return AddPlant(plantKey, isAutoRun, run_.addr, run_.port);
}

bool DownloadController::AddPlant(const QString& plantKey, bool& isAutoRun, const QString& addr, const QString& port) {
    AppContext& c = ctx();
    PlantList plants(c.gDataPath);
    // A slot of 0 means the plant is not listed. Only then is a name asked for or made up; a
    // listed plant goes straight to its files.
    if (plants.findSlot(plantKey) == 0) {
        QString name;
        if (!isAutoRun) {
            // keepAlive holds the controller while the input dialog waits.
            auto self = keepAlive();
            name = myInput(dl("103") + QStringLiteral(" (S/N:") + plantKey + QLatin1Char(')'), 65, kTarsel1000);
            // A name is one line of plants.lst.
            name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        } else {
            name = QStringLiteral("Serial: ") + plantKey;
        }
        const PlantListResult r = plants.addPlant(plantKey, name);
        // AlreadyRegistered is accepted like Done; any other result stops the registration with
        // nothing downloaded.
        if (r != PlantListResult::Done && r != PlantListResult::AlreadyRegistered) {
            notify(dl("151") + QLatin1Char(' ') + plants.additionFault(r), 16, kTarsel1000, Quiet::Never, true, addr,
                   port);
            return false;
        }
        d_.lblPlanta = plantHeading(plantKey, name);
        refresh();
    }
    // Files are ensured for listed plants too, so a listed plant whose files are missing gets them
    // on its next connect.
    const plantdb::Result made = plantdb::ensureFiles(c.gDataPath, plantKey, plantdb::registrationFiles());
    if (!made) {
        // The plant is listed: what failed is its files.
        notify(dl("318").arg(plantKey) + QLatin1Char(' ') + made.error, 16, kTarsel1000, Quiet::Never, true, addr, port);
        return false;
    }
    return true;
}

}  // namespace tarsel::download
