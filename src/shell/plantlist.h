#pragma once
// The plant list file <data root>/data/plants.lst: the registry of known
// plants. An INI file (CR LF lines):
//
//   [GENERAL]
//   numPlants=3          slots ever assigned; never lowered
//   1=<plant key>        slot i: key of the i-th plant, empty = deleted
//   ...
//   [<plant key>]
//   Serial=<plant key>   the slot is live only while this equals the slot
//   plantname=<name>
//   Other=<notes, line breaks stored as "/CRLF/">
//   Probe1..Probe8=<probe names>
//   LastDownloadedBlock=<resume point of the downloads>
//   nextRev=<next revision date>
//
// Keys are never removed: deleting writes them empty. Every write is atomic
// and locked (tarsel::ini) and reports whether it succeeded. Plant keys are
// accepted only when tarsel::isValidPlantKey accepts them.
#include <QString>
#include <QStringList>
#include <array>

namespace tarsel {

enum class PlantListResult {
    Done,
    AlreadyRegistered,  // addPlant: a slot already holds the key (nothing written)
    NotFound,           // removePlant: no slot holds the key (nothing written)
    Refused,            // the key (or a text) is not acceptable; nothing written
    Failed,             // a write failed
    Full,               // addPlant: every slot is taken; nothing written
};

class PlantList {
public:
    static constexpr int kMaxSlots = 32767;  // slot numbers are 16-bit
    static constexpr int kProbes = 8;

    explicit PlantList(const QString& dataRoot);
    // The list of the context's data root (gDataPath).
    static PlantList current();

    QString file() const { return file_; }
    bool exists() const;

    // Start-up: outside "MINARO" mode, when the file is missing, creates the
    // data folder and writes "[GENERAL]", "numPlants=0" and an empty line.
    // An existing file is never touched. False only when creating failed,
    // with the reason in `why` (in the user's language) when given.
    bool createIfMissing(const QString& mode, QString* why = nullptr);
    // Removes the temporary files that a write of the list left when its
    // process was killed. Start-up calls it (createIfMissing does).
    void removeLeftovers() const;

    // numPlants as stored; 0 when missing, not a number or out of range.
    int numPlants() const;
    // Slots to visit: numPlants, or the highest slot key present in
    // [GENERAL] when that is higher (a damaged count never hides a slot or
    // lets a new plant overwrite one).
    int slotCount() const;
    QString slot(int i) const;

    // First slot holding exactly `key` (case-sensitive); 0 when none.
    int findSlot(const QString& key) const;
    // AddPlant: registers `key` in slot slotCount() + 1 with Serial and the
    // initial name. A registered key is left alone.
    PlantListResult addPlant(const QString& key, const QString& name);
    // Why an addition ended as `r` (Full or Failed), "<file>: <reason>":
    // a full list says so, a failed save gives the save's reason.
    QString additionFault(PlantListResult r) const;
    // LoadPlants: keys of the live slots in slot order (slot value not empty
    // and its Serial equal to it). Slots holding a refused key are skipped
    // and returned in `refused`.
    QStringList loadPlants(QStringList* refused = nullptr) const;
    // RemovePlant: blanks every slot equal to `key` without regard to case
    // and, for each, Serial, plantname, BL5, LastDownloadedBlock, cicles and
    // Other of its section. numPlants, Probe1..8 and nextRev stay.
    PlantListResult removePlant(const QString& key);

    QString plantName(const QString& key) const;
    bool setPlantName(const QString& key, const QString& name);
    // Notes with their line breaks (stored with "/CRLF/").
    QString other(const QString& key) const;
    bool setOther(const QString& key, const QString& text);
    QString probe(const QString& key, int n) const;  // n = 1..8
    bool setProbe(const QString& key, int n, const QString& name);
    // SavePlant of the registry window: name, notes and the eight probes.
    bool savePlant(const QString& key, const QString& name, const QString& other,
                   const std::array<QString, kProbes>& probes);

    // Resume point of the downloads; 0 when missing, empty or not a number.
    qint64 lastDownloadedBlock(const QString& key) const;
    bool setLastDownloadedBlock(const QString& key, qint64 value);
    QString nextRev(const QString& key) const;
    bool setNextRev(const QString& key, const QString& text);

private:
    QString read(const QString& section, const QString& key) const;
    bool writePlantKey(const QString& plant, const QString& key, const QString& value);

    QString file_;
};

}  // namespace tarsel
