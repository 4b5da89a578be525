#pragma once
// Probe calibration offsets of the eight probes: parameters 17 to 24 of
// table 1. An offset travels as the raw value offset x 10 + 128 (128 is no
// correction, resolution 0.1). The panel FrameCal only shows the boxes and
// calls these.
#include <QList>
#include <QLocale>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace tarsel {

inline constexpr int kCalibrationProbes = 8;
inline constexpr int kCalibrationTable = 1;
inline constexpr int kCalibrationFirstParameter = 17;

// "Cal 1" .. "Cal 8" for probe index 0..7.
QString calibrationCaption(int index);

struct CalibrationRead {
    std::array<float, kCalibrationProbes> values{};  // -99999 where not read
    bool complete = false;                           // all eight read
};
// Reads the eight offsets with GetParameter.
CalibrationRead readCalibration();
// "Completed!" for a complete read, else the request to read again.
QString calibrationReadMessage(const CalibrationRead& read);

// The raw value of one box: offset x 10 + 128 rounded half to even.
struct CalibrationRaw {
    enum Status { Ok, NotNumber, OutOfRange } status = NotNumber;
    qint64 raw = 0;
};
// Accepts -255 < offset < 255 whose raw value fits 0..65535 (so offsets
// from -12.8 up).
CalibrationRaw calibrationRaw(const QString& boxText, const QLocale& locale = QLocale::system());

struct CalibrationWriteReport {
    QList<int> written, notNumber, outOfRange, refused, notAnswered;  // probe indexes
    bool allWritten() const {
        return notNumber.isEmpty() && outOfRange.isEmpty() && refused.isEmpty() && notAnswered.isEmpty();
    }
    // "Completed!" and the request to read again when everything was
    // written, else the boxes that were refused or not answered.
    QString message() const;
};
// Writes every box that holds an acceptable offset, in probe order;
// `betweenWrites` runs after each write (the panel lets pending events run).
CalibrationWriteReport writeCalibration(const std::array<QString, kCalibrationProbes>& boxes,
                                        const QLocale& locale = QLocale::system(),
                                        const std::function<void()>& betweenWrites = {});

}  // namespace tarsel
