#pragma once
// One walk over one block image: framing, dispatch by record code, the
// record handlers and the decoder's reports. The handlers live in one file
// per record family (samples, alarms, device events, configuration); they
// update the plant's state and queue rows, which the caller writes when the
// walk has ended.
#include "acquisition/decoder/blockdecoder.h"
#include "acquisition/decoder/blockstream.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tarsel::decoder {

// A failure inside a record handler: the record error report, then the walk
// goes on from the current position.
struct RecordError {
    QString description;
};

class BlockWalk {
public:
    BlockWalk(PlantState& state, const DecodeOptions& options, DecodeResult& result);

    // Walks the image (kBlockSize bytes) to its end of data or its last
    // byte. A record that runs past the end of the image gets the record
    // error report and ends the walk; what was decoded before stays queued.
    void walk(const QByteArray& image);

    // The rows the walk produced.
    PendingRows rows;

    // ---- reports ---------------------------------------------------------
    // Every report is kept in the result. In manual runs it is shown (the
    // program's box or the plain platform box); in automatic runs it is
    // logged instead and never shown.
    enum class Box { Program, Platform };
    void report(const QString& text, Box box, const QString& title = QString());

private:
    // ---- framing ----------------------------------------------------------
    void dispatch(int code);
    void reportSkipped();
    void unexpectedCode(int code);
    void CommandNotUsed(const QString& text);
    void recordErrorReport(const QString& description);
    void letEventsRun();

    // ---- small helpers ------------------------------------------------------
    [[noreturn]] static void fail(const QString& description);
    qint64 pf() const { return pfKey(options_.blockNo, reader_->pos()); }
    std::optional<QDateTime> currentDateTime() const;
    QString currentDateTimeText() const;
    // Time word / date read and made current.
    void readCurrentTime();
    void readCurrentDate();
    // Records that only set the current time and date or are skipped.
    void readTimeDateRecord();

    // ---- sample records -----------------------------------------------------
    void ReadSample();
    void ReadNet1Samples();
    void StoreAnalog(SampleRow& row, int probe, float value);
    void StoreDigital(SampleRow& row, int input, bool state);

    // ---- alarm records ------------------------------------------------------
    void ReadAlarmEvent();
    void ReadNet1Alarms();
    void WriteAlarms(const QString& device, const QString& resource, const QString& resourceCode,
                     qint32 alarmCode, int beginEnd, qint64 pf);

    // ---- device event records ----------------------------------------------
    void ReadPowerEvent();
    void ReadClockChange();
    void ReadParameters();
    void ReadSystemEventF3();

    // ---- configuration records ---------------------------------------------
    void ReadProbeConfig();
    void ReadNet1Config();
    void ReadNet2Config();
    void ReadConfigEnd();
    void SaveProbeConfig();
    void SaveNet1Config();
    std::vector<int> readWords(int count);

    PlantState& state_;
    const DecodeOptions& options_;
    DecodeResult& result_;
    BlockReader* reader_ = nullptr;

    int recCode_ = 0;
    // The first alarm record of each kind in a block only primes the states.
    bool alarmPrimed_ = false;
    bool netAlarmPrimed_ = false;
    // A run of bytes slid over between records: its first position and
    // length, reported once when the run ends.
    int skipStart_ = 0;
    int skipCount_ = 0;
    qint64 lastEventsMs_ = 0;
};

// Value of a probe word with `decimals` decimals: 65,535 is the "no
// reading" code 32767, otherwise (w - 32,768) / 10^decimals.
float probeValue(int word, int decimals);
// Value of a Network1 sample word: 65,535 gives 32767, 0 gives -32768,
// otherwise (w - 32,768) / 10.
float net1Value(int word);
// x - 128.
qint32 Minus128(qint32 x);

}  // namespace tarsel::decoder
