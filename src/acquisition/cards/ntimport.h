#pragma once
// The NT text file import: a data file that a Tarsel NT writes to its SD
// card holds a header naming the probes and a data part of date lines and
// sample lines. ReadNTFile stores the names as the plant's probe
// configuration (SaveProbeConfigNT) and the samples in probe0..7.mdb.
#include "acquisition/cards/ntconfig.h"

#include <QString>
#include <QStringList>

namespace tarsel::cards {

class CardView;

// At most this many sample lines of one file are imported.
inline constexpr int kNtMaxSampleLines = 100001;

struct NtImportResult {
    bool read = false;        // the file could be read
    bool headerOk = false;    // three dash lines within the first 19 lines
    NtProbeNames names;       // probe names of the header
    int sampleLines = 0;      // sample lines taken
    int malformedLines = 0;   // lines skipped: no time, a bad time, too many values, over the limit
    int added = 0;            // rows stored
    int present = 0;          // samples already stored (same PF)
    int belowLimit = 0;       // values of -35.0 or less, not stored
    bool storeFailed = false; // a database could not be prepared or written
};

// CleanSpaces: every run of 5 blanks becomes one blank, then every run of
// 4, of 3, of 2 (one pass each, left to right); leading and trailing blanks
// go. `text` is left holding that; the result has every blank replaced by
// a tab (tabs already there stay).
QString CleanSpaces(QString& text);

// ReadNTFile: imports the NT data file `path` into the plant `plantKey`
// under `dataRoot`, showing the steps in `view` (may be null). A file
// without its dash header gives "Fichero incorrecto" and no samples (the
// header's names are still saved). Malformed lines are skipped and
// reported once. Nothing already stored is replaced: a sample whose PF is
// already in its probe file is not stored again.
NtImportResult readNtFile(const QString& path, const QString& dataRoot, const QString& plantKey, CardView* view);
// The same for gDownloadPlantId under gDataPath.
NtImportResult ReadNTFile(const QString& path, CardView* view = nullptr);

}  // namespace tarsel::cards
