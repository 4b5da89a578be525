#pragma once
// The per-plant database files: their names, their templates in
// <application folder>/data/default/, and the steps that make a plant folder
// ready for a writer. A template is copied only to a missing file, so stored
// data are never replaced by an empty template. No message boxes here: every
// step returns whether it succeeded and an error text for the writer's own
// report.
#include <QList>
#include <QString>

namespace tarsel::plantdb {

enum class Kind { Config, System, Alarms, Probe, Digit, Device };

// Files the writers create: probe0..probe7 and digit0..digit10 at every
// block decode.
inline constexpr int kProbeFiles = 8;
inline constexpr int kDigitFiles = 11;

// One database file of a plant. `number` is the probe or input number
// (Probe, Digit) or the Network1 device address (Device); `probe` is the
// probe number within a Network1 device.
struct FileRef {
    Kind kind = Kind::Config;
    int number = 0;
    int probe = 0;

    static FileRef config() { return {Kind::Config}; }
    static FileRef system() { return {Kind::System}; }
    static FileRef alarms() { return {Kind::Alarms}; }
    static FileRef probeFile(int n) { return {Kind::Probe, n}; }
    static FileRef digit(int n) { return {Kind::Digit, n}; }
    static FileRef device(int address, int probe) { return {Kind::Device, address, probe}; }
};

// "config.mdb", "probe3.mdb", "digit10.mdb", "device012-3.mdb" ... or ""
// when the numbers are out of range (probe and input numbers 0 to 50,
// device address 0 to 255, device probe number 0 to 63). A Network1 file is
// named after the device address (three digits) and the probe number, so
// two devices never share a file.
QString fileName(const FileRef& f);
// "defaultConfig.mdb", "defaultprobe.mdb" ...
QString templateName(Kind kind);
// <application folder>/data/default/<template>.
QString templatePath(Kind kind);

// The outcome of a step: success, the error text otherwise, and the path
// the step made ready (folder or file).
struct Result {
    bool ok = false;
    QString error;
    QString path;
    explicit operator bool() const { return ok; }
};

// <dataRoot>/data/<key>, created when missing. A refused key, or a data root
// that does not exist, creates nothing.
Result ensurePlantFolder(const QString& dataRoot, const QString& key);
// The path of one file of the plant (an existing file keeps its spelling),
// without creating anything; error for a refused key or numbers.
Result filePath(const QString& dataRoot, const QString& key, const FileRef& f);
// Ensures the plant folder, then copies the template to the file when the
// file is missing. A missing template is an error.
Result ensureFile(const QString& dataRoot, const QString& key, const FileRef& f);
// A file a writer is about to write, checked before any file of its
// write is: ensured as ensureFile does, then opened for writing with
// `table` in it. The error names the file and why, in the user's language.
Result readyToWrite(const QString& dataRoot, const QString& key, const FileRef& f, const QString& table);
// The same for several files, in order; stops at the first failure (its
// error is returned). `path` is the plant folder.
Result ensureFiles(const QString& dataRoot, const QString& key, const QList<FileRef>& files);

// The files the block decoder makes sure of at the start of every block, in
// this order: alarms.mdb, system.mdb, config.mdb.
QList<FileRef> blockStartFiles();
// The sample files made at every sample flush: probe0..7, digit0..10.
QList<FileRef> sampleFiles();
// The files plant registration creates: config.mdb, system.mdb, probe0..7.
QList<FileRef> registrationFiles();

}  // namespace tarsel::plantdb
