#pragma once
// The SD card import of the download window. A recorder copies its
// recordings to an SD card in one of two layouts:
//  - Tarsel 1000: TSDATA/<device folder>/bin/<n>.bin, block images decoded
//    by the block decoder as block n - 7 (the link download's numbering:
//    7.bin is block 0); the plant key is the folder's first 4 and last
//    4 characters ("abcd efgh"); plants.lst LastDownloadedBlock = n - 7
//    keeps the resume position.
//  - Tarsel NT: <number>_<x>.txt in the card root, imported by ReadNTFile;
//    the plant key is the number without leading zeros.
// Card roots are the candidates of cardRoots(); with the terminal-client
// setting, the folders that config.ini maps to the client's drives C to I
// are tried first.
#include "acquisition/cards/cardview.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarsel::cards {

// The name of an SD card import in the acquisition lock.
inline const QString kSdRunName = QStringLiteral("SD card");
// The client drive letters looked at in terminal-client mode, in order.
inline const QString kTerminalClientLetters = QStringLiteral("CDEFGHI");

// config.ini [CONFIG] tsclient<letter> (tsclientC .. tsclientI): the folder
// that stands for the terminal-client share of that drive; "" = not mapped,
// the letter is skipped.
QString terminalClientFolder(QChar letter);

// isHalvexSD: whether the folder `path` is a recorder card with data: it
// holds TSDATA, or a "*_?.txt" file whose name starts with a number and
// whose first line starts with 20 dashes. A card with only such a "*_?.log"
// file gives the log message and counts as no card. Unreadable: false.
bool isHalvexSD(const QString& path);
// The plant key of an NT card file `name` in `root`: its first
// "_"-separated field as a whole number without leading zeros, when the
// file's first line starts with 20 dashes; "" otherwise.
QString ntCardFileKey(const QString& root, const QString& name);

struct SdDetection {
    bool found = false;
    bool terminalClient = false;  // found on a client drive
    QChar letter;                 // that drive's letter
    QString path;                 // gSDPath: the card root with a trailing "/"
    QString portCaption;          // lblPuerto: "<D>" for a client drive, else the path
    // The window may clear its busy flag: no link download holds the
    // acquisition lock.
    bool clearBusy = true;
};

// The download window's part of the SD import; every member does nothing
// by default.
class SdView : public CardView {
public:
    // lblPuerto while the client drives are tried ("\D").
    virtual void showCandidate(const QString&) {}
    // The end of a detection: found: Image1, lblCOM ">>", lblPuerto, the
    // not-connected line hidden; not found: lblStatus DOWNLOAD/3. Then the
    // window clears its isDownloading flag when `clearBusy` says so.
    virtual void cardDetected(const SdDetection&) {}
    // downloadType = "SD" and PintaBotones.
    virtual void selectSdType() {}
    // btnSDCardDownload shown.
    virtual void showSdButton() {}
    // Image1 shows the SD picture.
    virtual void showCardPicture() {}
};

// DetectSDCARD: finds the card (client drives first, then every local
// root, the last matching one wins), sets gSDPath and gLastDrive, writes
// config.ini [CONFIG] Drive and tells the user (DOWNLOAD/110 or /111).
SdDetection DetectSDCARD(SdView* view);
// SelectSDDownload: refuses while automatic download is on or a link
// download holds the acquisition lock; otherwise the SD connection type
// (config.ini downloadtype = "SD" outside automatic installations), the
// detection, and the import button shown. False when refused.
bool SelectSDDownload(SdView* view);

struct SdPlantImport {
    QString name;              // device folder or NT file
    QString plantKey;
    QList<qint64> decoded;     // block files decoded
    QList<qint64> failed;      // block files that failed; read again next time
    qint64 lastDownloadedBlock = -1;  // stored position, -1 when not moved
    // Samples (or the position) that could not be stored; the failure was
    // told.
    bool storeFailed = false;
};

struct SdImportResult {
    enum Kind { NoCard, Refused, Unreadable, Tarsel1000, TarselNT } kind = NoCard;
    QList<SdPlantImport> plants;
    QStringList refusedNames;  // card names that give no acceptable plant key
    QStringList skippedFiles;  // text files that are no NT data files
    // Card names whose plant the registration refused (the plant list or
    // the plant's files could not be written): nothing of them imported.
    QStringList notRegistered;
};

// The plant registration of a card's recorder: the download window's
// AddPlant in a manual run. False skips the plant.
using RegisterPlant = std::function<bool(const QString& plantKey)>;

// BeginSDDownload: imports the card at gSDPath (detecting it first when
// none is known). Refused while another acquisition run holds the lock.
SdImportResult BeginSDDownload(SdView* view, const RegisterPlant& addPlant);

}  // namespace tarsel::cards
