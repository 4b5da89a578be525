// Alarm records: the recorder's digital and probe alarms (0xFB) and the
// Network1 devices' alarm bytes (0xED). Each alarm that begins or ends
// gives one row of alarms.mdb.
#include "acquisition/decoder/blockwalk.h"

#include "platform/db.h"

namespace tarsel::decoder {

namespace {
constexpr int kDigitalAlarmCode = 256;
constexpr int kMaxNetAlarmBytes = 201;
const QString kRecorderDevice = QStringLiteral("TARSEL1000");
const QString kNet1Device = QStringLiteral("NET1");

bool bit(int byte, int i) { return (byte & (1 << i)) != 0; }
}  // namespace

void BlockWalk::WriteAlarms(const QString& device, const QString& resource,
                            const QString& resourceCode, qint32 alarmCode, int beginEnd, qint64 pf) {
    const std::optional<QDateTime> when = currentDateTime();
    if (!when) {
        // Its own report; the record goes on without this row.
        const QString crlf = QStringLiteral("\r\n");
        report(QStringLiteral("Routine: WriteAlarms > Type mismatch") + crlf + "Info:" + crlf +
                   "date:" + currentDateTimeText() + crlf + "device:" + device + crlf +
                   "resource:" + resource + crlf + "resourcecode:" + resourceCode + crlf +
                   "alarmcode:" + QString::number(alarmCode) + crlf +
                   "BeginEnd:" + QString::number(beginEnd) + crlf + "PF:" + QString::number(pf) + crlf,
               Box::Platform);
        return;
    }
    rows.alarms.push_back(AlarmRow{db::formatDate(*when).toStdString(), device, resource,
                                   resourceCode, alarmCode, beginEnd, pf});
}

void BlockWalk::ReadAlarmEvent() {
    const std::array<int, 8> prevCode = state_.probeAlarm;
    const std::array<bool, 8> prevDig = state_.digAlarm;
    const int prevByte = state_.digAlarmByte;

    readCurrentTime();
    reader_->ReadByte();

    const int inputs = reader_->ReadByte();
    for (int i = 0; i < 8; ++i) state_.digState[size_t(i)] = bit(inputs, i);

    state_.digAlarmByte = reader_->ReadByte();
    if (state_.digAlarmByte != prevByte) {
        const qint64 key = pf();  // one PF for every input of the record
        for (int i = 0; i < 8; ++i) {
            const bool now = bit(state_.digAlarmByte, i);
            state_.digAlarm[size_t(i)] = now;
            if (now == prevDig[size_t(i)]) continue;
            const QString name = state_.digits[size_t(i)].name;
            const QString code = QString::number(i) + QLatin1Char('D');
            if (now && alarmPrimed_) WriteAlarms(kRecorderDevice, name, code, kDigitalAlarmCode, 1, key);
            if (!now && alarmPrimed_ && !state_.powerFlag)
                WriteAlarms(kRecorderDevice, name, code, kDigitalAlarmCode, 0, key);
        }
    }

    for (int i = 0; i < 8; ++i) {
        const int code = reader_->ReadByte();
        state_.probeAlarm[size_t(i)] = code;
        const int old = prevCode[size_t(i)];
        if (code == old) continue;
        const qint64 key = pf();
        const QString name = state_.probes[size_t(i)].name;
        const QString resourceCode = QString::number(i) + QLatin1Char('P');
        if (old != 0 && alarmPrimed_ && !state_.powerFlag)
            WriteAlarms(kRecorderDevice, name, resourceCode, old, 0, key);
        if (code != 0 && alarmPrimed_) WriteAlarms(kRecorderDevice, name, resourceCode, code, 1, key);
    }

    alarmPrimed_ = true;
    state_.powerFlag = false;
}

void BlockWalk::ReadNet1Alarms() {
    const auto previous = state_.netAlarm;
    readCurrentTime();
    const int count = reader_->ReadWord();
    int device = 0, byteNo = 0;
    for (qint64 k = 0; k < 2 * qint64(count); ++k) {
        const int value = reader_->ReadByte();
        if (k >= kMaxNetAlarmBytes)
            fail(QStringLiteral("Subscript out of range: more than %1 alarm bytes").arg(kMaxNetAlarmBytes));
        // The bytes belong to the devices of the configuration in force, in
        // its order; the record names no device itself.
        if (device >= state_.numNetDevices)
            fail(QStringLiteral("Subscript out of range: alarm byte %1 has no Network1 device").arg(k));
        const NetDevice& dev = state_.netDevices[size_t(device)];
        state_.netAlarm[size_t(device)][size_t(byteNo)] = value;
        const int changed = value ^ previous[size_t(device)][size_t(byteNo)];
        for (int b = 0; b < 8 && changed; ++b) {
            if (!bit(changed, b)) continue;
            const std::optional<qint32> code = GetNetAlarmCode(dev.model, byteNo, b);
            if (!code)
                fail(QStringLiteral("Type mismatch: alarm code of driver%1.drm [BYTE%2] %3")
                         .arg(dev.model)
                         .arg(byteNo)
                         .arg(b));
            if (netAlarmPrimed_)
                WriteAlarms(kNet1Device, dev.name, QString::number(dev.address) + QLatin1Char('A'),
                            *code, bit(value, b) ? 1 : 0, pf());
        }
        if (++byteNo >= dev.alarmBytes) {
            ++device;
            byteNo = 0;
        }
    }
    netAlarmPrimed_ = true;
}

}  // namespace tarsel::decoder
