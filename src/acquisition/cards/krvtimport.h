#pragma once
// The KRVT card record import. The KRVT writes its recordings to its USB
// data card as ";"-separated text files *.REC:
//   line 1   Date;Time;<unused>;PROBE1;PROBE2 ...  (header, ends at the first empty field)
//   line 2   not read
//   line 3.. 15/07/2024;14:05:00;0;21.5°C;FAULT     (rows, end at the first empty line)
// Column PROBEn goes to probe<n-1>.mdb (PROBE1 .. PROBE5). A cell is a
// number with "." as the decimal point followed by its unit, or "FAULT"
// (stored as 32767). The plant of a file is "KRVT-" and the first four
// characters of its name. Rows are told apart by their date: a date
// already stored in a probe file is not stored again.
#include "acquisition/cards/probewriter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace tarsel::cards {

class CardView;

inline constexpr int kKrvtProbes = 5;           // probe0.mdb .. probe4.mdb
inline constexpr int kKrvtMaxHeaderFields = 10; // value columns 4 to 10
inline constexpr float kKrvtFault = 32767.0f;

// GetValue: splits a cell into its number and unit. "FAULT" gives 32767
// and ""; otherwise the number text is the cell without "C", "F", "°" and
// "%", the value its leading number (0 when none) and the unit the cell
// without the number text, blanks trimmed. `hasNumber` (optional) tells
// whether the cell held a number or "FAULT".
void GetValue(const QString& cell, float& value, QString& unit, bool* hasNumber = nullptr);

// The plant key of a card file name: "KRVT-" and its first 4 characters.
QString krvtPlantKey(const QString& fileName);

struct KrvtFileResult {
    QString file;
    QString plantKey;
    int rows = 0;            // rows read
    int added = 0;           // samples stored
    int present = 0;         // samples whose date was already stored
    int malformed = 0;       // rows with a bad date-time, cells without a number
    QStringList skippedColumns;  // header captions that are not PROBE1..PROBE5
    bool failed = false;     // the file could not be read or stored
};

struct KrvtImportResult {
    bool refused = false;    // another acquisition run held the lock
    QList<KrvtFileResult> files;
    QStringList refusedNames;
    // Files whose plant the plant list refused: not imported.
    QStringList notRegistered;
    // Files whose plant is registered but whose databases could not be
    // made or opened (told, naming the file): not imported.
    QStringList filesNotMade;
};

class KrvtImport {
public:
    explicit KrvtImport(CardView* view = nullptr) : view_(view) {}

    // ExtractData: imports every file of `folder` matching `pattern` (by
    // name, sorted), each into its own plant, then "Descarga completada!".
    KrvtImportResult ExtractData(const QString& folder, const QString& pattern);
    // OpenFiles: the plant gDownloadPlantId: folder, alarms.mdb, system.mdb,
    // config.mdb, the fixed configuration rows (2008-01-01, probes 0 to 4),
    // probe0..4.mdb made and opened. False (after telling which file could
    // not be made or opened, and why) when a step failed.
    bool OpenFiles();
    // AddtoDB: stores one sample in probe file `probe` (0 to 4) of the open
    // plant unless its date is there. The unit is not stored.
    db::Database::Added AddtoDB(int probe, const QDateTime& date, float value, const QString& unit);
    // Commits what the open probe files hold.
    bool flush();
    void closeFiles();

private:
    KrvtFileResult importFile(const QString& path, const QString& name);

    CardView* view_;
    std::array<std::unique_ptr<ProbeWriter>, kKrvtProbes> probes_;
};

}  // namespace tarsel::cards
