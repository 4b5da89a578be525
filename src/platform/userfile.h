#pragma once
// Every file the program writes for a user (CSV exports, PDF prints,
// pictures, the plant list export) goes through this one writer:
//  - it never writes over a database or its companions: a name ending in
//    ".mdb" (or ".mdb-journal", ".mdb-wal", ".mdb-shm"), the journal or
//    WAL file beside a database, or a file whose first bytes are a SQLite
//    header (or a journal's or WAL's) is refused, and so is a symbolic link
//    that leads onto one;
//  - the target is looked at without being opened: a named pipe, a socket
//    or a device is refused, so nothing hangs on a pipe and no device is
//    replaced by a file;
//  - the contents go to a new file made by the one maker (newfile.h) in
//    the target's folder, put in place only when whole (written, flushed
//    and synced); an old file is replaced whole or not at all, and a failed
//    or cancelled write leaves nothing;
//  - a symbolic link to an ordinary file is kept (its target is replaced)
//    where the link rule lets the write follow it (linkrule.h): run as
//    root, or through a link of another user's, only a link that belongs
//    to the owner of what it leads to.
// Every failure reads "<file>: <reason>", the reason in the user's
// language (platform/filefaults.h); a write the system refused keeps the
// system's own error (a full disk says so, also when part of the bytes
// went in before the disk filled).
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

namespace tarsel::newfile {
class NewFile;
}

namespace tarsel::userfile {

// What would replace a refused file; it names the refusal of a database or
// its companion ("never replaced by an export" / "by a settings file").
enum class Writer { Export, Settings };

// Why `path` must not be written for a user, or "" when it may. The
// message begins with the file's name.
QString refusal(const QString& path, Writer writer = Writer::Export);

// The file a write to `path` ends in: the end of its chain of links (which
// need not exist yet), or `path` itself, made absolute. Empty for a loop of
// links.
QString finalTarget(const QString& path);

class UserFile {
public:
    explicit UserFile(const QString& path);
    ~UserFile();  // discards what was not committed
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;

    // Checks the target and makes the new file; false and error() when the
    // target is refused or nothing can be made there.
    bool begin();
    // The new file's writes (after begin()). It keeps the first error a
    // write met: writeError() tells it.
    QIODevice* device();
    // A name that opens the new file itself, for writers that open the
    // file themselves (the PDF printer); "" before begin().
    QString descriptorPath() const;
    // Puts the new file in place of the target. A write of the device that
    // failed on the way (a full disk) makes it fail; so does `verify`, when
    // given, returning a reason why the written file (given by a name that
    // opens it) is not whole (for writers that wrote the file themselves).
    bool commit(const std::function<QString(const QString& written)>& verify = {});
    // Drops the new file; the target stays as it was.
    void discard();

    QString path() const { return path_; }
    QString error() const { return error_; }
    // Why a write of device() failed, "<file>: <reason>"; "" when none did.
    QString writeError() const;

private:
    QString path_;
    QString finalPath_;
    std::unique_ptr<newfile::NewFile> file_;
    QString error_;
};

// Writes `bytes` to `path` through a UserFile.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace tarsel::userfile
