#pragma once
// The procedures of the KRVT card window that need no widget: finding the
// USB data card among the card roots, the window's plant registration and
// connect, the card's file list, and the link settings read at load.
#include "acquisition/cards/cardplant.h"
#include "acquisition/cards/cardview.h"

#include <QString>

namespace tarsel::cards {

// The plant key of the window's connect.
inline const QString kKrvtPlant = QStringLiteral("KRVT");

class KrvtView : public CardView {
public:
    // lblDrive: the card root, or "-".
    virtual void setDrive(const QString&) {}
};

// DriveOk: whether the folder `root` holds a file matching `pattern`
// (without regard to case). An unreadable or missing folder gives false.
bool DriveOk(const QString& root, const QString& pattern);
// isHalvex: a KRVT card holds *.his, *.sts, *.sys and *.rec files.
bool isHalvex(const QString& root);

// DetectUSB without the window's flag: the last card among cardRoots()
// becomes gSDPath (with a trailing "/") and gLastDrive, config.ini
// [CONFIG] Drive, and "Datos encontrados en <root>"; without one gSDPath
// is "", the drive "-", "USB Halvex data card not detected" and status
// DOWNLOAD/3. Returns whether a card was found.
bool detectKrvtCard(KrvtView* view);

// AddPlant of the card window: a plant already in plants.lst changes
// nothing; a new one is asked its name (DOWNLOAD/103), registered, and
// gets its folder with alarms.mdb, system.mdb and config.mdb (FilesNotMade
// when they could not be made).
Registration krvtAddPlant(const QString& key, CardView* view);

// ConectarTarsel of the card window without its busy flag: status
// DOWNLOAD/1, plant caption "KRVT", registration, then the plant made
// current (gDownloadPlantId, gDownloadPlantName, default.ini PLANT) and
// status DOWNLOAD/2; the window then lists the card's files
// (krvtDirectoryContent). Returns "KRVT", or "" when the plant list refused
// the plant (which then becomes no current plant).
QString connectKrvtCard(CardView* view);

// InformacionTarsel's text: "Directory content:" and the name of every file
// in the card root, one per line; only the caption when no card is known.
QString krvtDirectoryContent(const QString& root);

// The link settings read when the window loads (config.ini [config] port,
// baud, sleep, AnswerWait, ModBusRetry) into the context.
void loadKrvtLinkSettings();

}  // namespace tarsel::cards
