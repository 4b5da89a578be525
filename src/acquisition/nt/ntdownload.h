#pragma once
// The Tarsel NT connect, clock and record download of the download window.
//
// A Tarsel NT answers holding-register reads and writes: register 0x004C
// holds its serial number (the plant key, in decimal), 0x03E8..0x03ED its
// clock, 0x076C/0x076D the number of its newest record; writing a record
// number to 0x076E/0x076F selects a record, whose 32 bytes the 16
// registers from 0x0770 then hold. The download reads every record from
// the one stored last (plants.lst LastDownloadedBlock) up to the newest,
// buffers their rows and writes them 50 records at a time into the
// plant's probe0.mdb .. probe7.mdb, moving LastDownloadedBlock after each
// batch is committed.
//
// One thread: every request and message box lets other events run. A run
// holds the process-wide acquisition lock, copies the device address, port
// and plant key at its start and sends every request there. Every way out
// of a download (success, stop, failed read, error) ends through the same
// steps, which clear the window's isDownloading.
#include "acquisition/nt/ntrecord.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace tarsel {
struct LinkRequest;
}

namespace tarsel::nt {

class NtWindow;

// The grid row a manual download passes: no grid cell is written.
inline constexpr int kManualRow = 999;
// getCurrentPFNT's failure value.
inline constexpr qint64 kNoRecordNumber = -99999;

// How far a download got (shown in its error report).
enum class Phase { Start, Connect, NewestRecord, RecordRead, AfterRead, BatchWrite };
QString phaseLabel(Phase p);  // "1", "2", "3", "3a", "3b", "3c"

// What the last download did, for the headless driver and tests.
struct NtRunReport {
    QString plantKey;
    qint64 first = 0, newest = kNoRecordNumber;
    qint64 recordsRead = 0;     // records answered
    qint64 rowsStored = 0;      // rows added to the probe files
    qint64 recordsSkipped = 0;  // answered records whose date can't be read
    qint64 lastStored = -1;     // LastDownloadedBlock written last (-1: none)
    bool completed = false;     // every record up to the newest was read
    bool stopped = false;
    QString error;              // the error that ended the run
};

class NtDownload {
public:
    explicit NtDownload(NtWindow& window);
    ~NtDownload();
    NtDownload(const NtDownload&) = delete;
    NtDownload& operator=(const NtDownload&) = delete;

    // The automatic entry, one device of the cycle: `port` (when not "")
    // becomes gPort, `address` gAddr; the run is automatic and writes grid
    // row `gridRow`. Returns DescargaIncrementalNT's result.
    QString LanzaIncrementalNT(const QString& address, const QString& port, int gridRow);
    // The whole download; returns the date-time text ("yyyy-MM-dd HH:mm:ss")
    // of the last row stored when the run is automatic and ended normally,
    // else "".
    QString DescargaIncrementalNT(bool& isAutoRun, int gridRow);
    // Connects the recorder at gAddr: reads its serial, registers the plant
    // and checks its clock. The serial text; "" when the recorder gave no
    // answer or a connect or download of the window was under way.
    QString ConectarTarselNT(bool& isAutoRun);
    // The recorder's clock in local civil time, or the zero date-time
    // (1899-12-30 00:00:00) when it gives none.
    QDateTime GetTarselNTTime();
    // The newest record number, or kNoRecordNumber.
    qint64 getCurrentPFNT();
    // Selects and reads record `n` into buffer row `row` and, unless
    // `gridRow` is kManualRow, shows it in that grid row. True when all
    // three requests were answered; a record whose date can't be read
    // leaves its row empty and is counted as skipped.
    bool ProcessBlockNT(qint64 n, int row, int gridRow);

    const NtRunReport& lastRun() const { return report_; }
    // The run's device, or the link settings outside a run.
    QString addr() const;
    QString port() const;

    // The row buffer: one row per record of the open batch.
    struct Row {
        std::optional<QDateTime> time;  // none: row empty or date unreadable
        std::array<float, kProbes> values{};
        qint64 pf = 0;        // sample key, from the recorder's own time
        qint64 formerPf = 0;  // the key of the local time, which earlier versions stored
    };
    const std::array<Row, kBatchRecords>& buffer() const { return buffer_; }

private:
    enum class Quiet { Never, WhenAuto, WhenAutoActive };
    // A message of the run; a silenced error goes to the run's last error
    // text and acquisition.log.
    void say(const QString& text, int style, const QString& title, Quiet quiet, bool error);
    // An error box of the download procedures (logged in automatic runs).
    void fail(const QString& text, const QString& title);
    QString exchange(const LinkRequest& request);
    QString download(bool& isAutoRun, int gridRow, Phase& phase);
    bool writeBatch(QDateTime& lastRow, QString* error);
    void clearBuffer();
    // The display reset of the end of a run; `status` (a failed or stopped
    // run) then stays on the status line.
    void endDownload(const QString& status = QString());

    NtWindow& w_;
    QString addr_, port_, plant_;
    bool captured_ = false;  // addr_ and port_ hold the run's device
    bool autoRun_ = false;
    std::array<Row, kBatchRecords> buffer_{};
    NtRunReport report_;
};

}  // namespace tarsel::nt
