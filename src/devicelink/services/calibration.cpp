/*
 * Reads and writes the eight probe offsets as consecutive parameters of the calibration table. A
 * read fetches each offset with GetParameter and marks the result incomplete when any gives
 * kNoParameter. A write converts each box with calibrationRaw, skips boxes that fail, sends the
 * rest with writeParameter and files each probe index into one list of the report; message() turns
 * those lists into text.
 */
#include "devicelink/services/calibration.h"

#include "devicelink/services/exchange.h"
#include "devicelink/services/numbertext.h"
#include "devicelink/services/parameters.h"
#include "shell/language.h"

#include <QStringList>
#include <cmath>

namespace tarsel {

QString calibrationCaption(int index) { return QStringLiteral("Cal %1").arg(index + 1); }

CalibrationRead readCalibration() {
    CalibrationRead read;
    // Starts true and any unread parameter clears it, so one failure marks the whole read
    // incomplete.
    read.complete = true;
    const QString addr = currentAddress();
    for (int i = 0; i < kCalibrationProbes; ++i) {
        read.values[i] = GetParameter(addr, kCalibrationTable, kCalibrationFirstParameter + i);
        if (read.values[i] == kNoParameter) read.complete = false;
    }
    return read;
}

QString calibrationReadMessage(const CalibrationRead& read) {
    return read.complete ? QStringLiteral("Completed!")
                         : QStringLiteral("Found problems to read some parameters. Please press READ again");
}

CalibrationRaw calibrationRaw(const QString& boxText, const QLocale& locale) {
    const std::optional<double> v = parseBoxNumber(boxText, locale);
    if (!v) return {CalibrationRaw::NotNumber, 0};
    // Written as a negated test, so a NaN value, which fails both comparisons, is rejected here
    // too.
    if (!(*v > -255 && *v < 255)) return {CalibrationRaw::OutOfRange, 0};
    // Rounds half to even under the default rounding mode.
    const double raw = std::nearbyint(*v * 10 + 128);
    // Only the lower bound can fail: -12.8 gives -128 + 128 = 0 and is kept, while -20 gives -72
    // and is rejected. 254.9 gives only 2677.
    if (raw < 0 || raw > 65535) return {CalibrationRaw::OutOfRange, 0};
    return {CalibrationRaw::Ok, static_cast<qint64>(raw)};
}

CalibrationWriteReport writeCalibration(const std::array<QString, kCalibrationProbes>& boxes,
                                        const QLocale& locale, const std::function<void()>& betweenWrites) {
    CalibrationWriteReport report;
    for (int i = 0; i < kCalibrationProbes; ++i) {
        const CalibrationRaw raw = calibrationRaw(boxes[i], locale);
        if (raw.status == CalibrationRaw::NotNumber) {
            report.notNumber << i;
            // A box that is not a number or is out of range is never sent, and betweenWrites does
            // not run for it.
            continue;
        }
        if (raw.status == CalibrationRaw::OutOfRange) {
            report.outOfRange << i;
            continue;
        }
        switch (writeParameter(kCalibrationTable, kCalibrationFirstParameter + i, raw.raw)) {
        case ParameterWrite::Accepted: report.written << i; break;
        case ParameterWrite::Refused: report.refused << i; break;
        case ParameterWrite::NoAnswer: report.notAnswered << i; break;
        // A range refusal from the device goes into the same list as a local range rejection.
        case ParameterWrite::OutOfRange: report.outOfRange << i; break;
        }
        if (betweenWrites) betweenWrites();
    }
    return report;
}

QString CalibrationWriteReport::message() const {
    const QString confirm = QStringLiteral("Please press read to confirm the data was writted correctly");
    if (allWritten()) return QStringLiteral("Completed!\n") + confirm;
    QString text = Translate("DEVICE", "1");
    const auto line = [&](const char* key, const QList<int>& probes) {
        if (probes.isEmpty()) return;
        QStringList names;
        for (int i : probes) names << calibrationCaption(i);
        text += QLatin1Char('\n') + Translate("DEVICE", key) + QLatin1Char(' ') + names.join(QStringLiteral(", "));
    };
    line("2", notNumber);
    line("3", outOfRange);
    line("4", refused);
    line("5", notAnswered);
    return text + QLatin1Char('\n') + confirm;
}

}  // namespace tarsel
