/*
 * Turns the reasons a write fails into text. A table holds each reason's English text, and for
 * some reasons the system error number it stands for. The text source set by the program is asked
 * first, by the reason's number. System error numbers, system error texts and database result
 * codes are mapped onto the same reasons. A file's kind is read from its stat mode.
 */
#include "platform/filefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace tarsel::filefault {
namespace {

// Empty until setTextSource is called, so until then every text is the English one in kKnown.
TextSource& source() {
    static TextSource s;
    return s;
}

// A row of kKnown. Only rows with a nonzero err take part in systemText's matching; the rest are
// reached by their reason alone.
struct Known {
    Reason reason;
    int err;  // the system error it stands for (0: none)
    const char* english;
};

// The English texts of the system errors are the system's own, so a
// reason reads the same whichever way it reached us.
const Known kKnown[] = {
    {Reason::NoName, 0, "no file name"},
    {Reason::Database, 0, "a database file is never replaced by an export"},
    {Reason::Companion, 0, "the journal or log of a database is never replaced by an export"},
    {Reason::LinkLoop, 0, "a loop of links"},
    {Reason::Folder, 0, "a folder"},
    {Reason::Pipe, 0, "a named pipe, not a file"},
    {Reason::Socket, 0, "a socket, not a file"},
    {Reason::Device, 0, "a device, not a file"},
    {Reason::NotRegular, 0, "not a regular file"},
    {Reason::Changed, 0, "changed while it was written"},
    {Reason::NothingWritten, 0, "nothing written"},
    {Reason::PdfNotWhole, 0, "the PDF file could not be written whole"},
    {Reason::PdfNotWholeDiskFull, 0, "the PDF file could not be written whole: no space left on the disk"},
    {Reason::PdfNotWritten, 0, "the PDF file could not be written"},
    {Reason::NoPrinter, 0, "no printer chosen"},
    {Reason::PrinterNotOpened, 0, "the printer can't be opened"},
    {Reason::SettingsDatabase, 0, "a database file is never replaced by a settings file"},
    {Reason::SettingsCompanion, 0, "the journal or log of a database is never replaced by a settings file"},
    {Reason::SettingsReadDatabase, 0, "a database, its journal or its log, not a settings file"},
    {Reason::NoSpace, ENOSPC, "No space left on device"},
    {Reason::Quota, EDQUOT, "Disk quota exceeded"},
    {Reason::TooLarge, EFBIG, "File too large"},
    {Reason::ReadOnly, EROFS, "Read-only file system"},
    {Reason::Denied, EACCES, "Permission denied"},
    {Reason::InputOutput, EIO, "Input/output error"},
    {Reason::NameTooLong, ENAMETOOLONG, "File name too long"},
    {Reason::NotFound, ENOENT, "No such file or directory"},
    {Reason::NotADatabase, 0, "not a database file"},
    {Reason::Damaged, 0, "the database file is damaged"},
    {Reason::CantOpen, 0, "the database file can't be opened"},
    {Reason::Busy, 0, "the database file is locked or in use by another program"},
    {Reason::DatabaseReadOnly, 0, "the database file is read-only"},
    {Reason::SettingsLocked, 0, "in use by another process, which holds its lock /*file*/"},
    {Reason::NoLockFile, 0, "not a lock file"},
    {Reason::CannotRead, 0, "Cannot read /*file*/"},
    {Reason::CannotWrite, 0, "Cannot write /*file*/"},
    {Reason::FolderNotFound, 0, "Folder not found: /*file*/"},
    {Reason::CannotReplace, 0, "Cannot replace /*file*/"},
    {Reason::CannotCreate, 0, "Cannot create /*file*/"},
    {Reason::LinkEndMissing, 0, "a link to /*file*/, which is missing"},
    {Reason::HardLinked, 0, "a file with other hard links, which a save over the file itself would change too"},
    {Reason::ReadersHold, 0, "still being read by another program: the wait for its end ran out"},
    {Reason::WriterHolds, 0, "being written by a download or card import of another program: the wait for its end ran out"},
    {Reason::FolderLocked, 0, "locked by another program: the wait for its end ran out"},
    {Reason::HalfWritten, 0,
     "left half-written by a run that ended; the next download, import or deletion completes it"},
    {Reason::LockHardLinked, 0, "a file with other hard links, which writing it would change too"},
    {Reason::OthersSaveLock, 0,
     "it belongs to /*owner*/: remove it (the next save makes a new one), or have its owner let every user of the "
     "file read it"},
    {Reason::DeletionHolds, 0, "its data being deleted by another program: the wait for its end ran out"},
    {Reason::TurnFileUnusable, 0,
     "so a download no longer goes before new reads of this plant. Remove it, or let a user who may write the plant "
     "folder download once: the download makes it again"},
    {Reason::SymbolicLink, 0, "a link, not a file"},
    {Reason::ForeignLink, 0, "a write never goes through the link /*file*/: it belongs to /*owner*/, and what it leads to does not"},
    {Reason::NameTakenAway, 0, "another program took the new file's name away again and again: the file was not put in place"},
    {Reason::OwnerChanged, 0, "its owner changed while it was saved"},
    {Reason::OwnerUnexpected, 0,
     "it belongs to /*owner*/, not to the user this program writes for here, so it is left as it is: remove it, "
     "and the program makes its own"},
    {Reason::OwnerAndGroupUnexpected, 0,
     "it belongs to /*owner*/ and the group /*group*/, not to the user or the group this program writes for here, "
     "so it is left as it is: remove it, and the program makes its own"},
    {Reason::DatabaseLink, 0,
     "a link: a database file is read and written only under its own name; put the file itself in the link's place"},
    {Reason::DatabaseHardLinked, 0,
     "a file with other hard links: a database file is read and written only under one name; give it a copy of its "
     "own"},
    {Reason::JournalNotAFile, 0, "its journal /*file*/ is never opened: /*why*/. Remove it or move it away"},
    {Reason::JournalUnreadable, 0,
     "its journal /*file*/ can't be read (/*why*/): the file is not read or written until a user who may read the "
     "journal opens it, or the journal is removed"},
    {Reason::JournalNotItsOwn, 0,
     "its journal /*file*/ is not its own: played back, it would damage the file. The file is left as it is and not "
     "read; move the journal away to read the file as it stands"},
    {Reason::JournalNotRolledBack, 0,
     "its journal /*file*/ could not be rolled back (/*why*/); the file is left as it is and not read"},
    {Reason::TurnFileSticky, 0,
     "so a download no longer goes before new reads of this plant. The plant folder's sticky bit lets only the "
     "file's owner (/*owner*/), the folder's owner or an administrator remove it: ask one of them to remove it; the "
     "next download makes it again"},
};

// Linear search of kKnown; a reason with no row gives null, and text() then answers an empty
// string.
const Known* find(Reason r) {
    for (const Known& k : kKnown)
        if (k.reason == r) return &k;
    return nullptr;
}

}  // namespace

void setTextSource(TextSource s) { source() = std::move(s); }

QString text(Reason r) {
    if (source()) {
        // The source is asked with the reason's number as its key, e.g. "20" for NoSpace; an empty
        // answer falls back to the English row.
        const QString t = source()(QString::number(int(r)));
        if (!t.isEmpty()) return t;
    }
    const Known* k = find(r);
    return k ? QString::fromLatin1(k->english) : QString();
}

// Only the last part of the path is kept: "/home/u/out.csv" with a full disk reads "out.csv: No
// space left on device" in English.
QString named(const QString& path, const QString& reason) {
    return QFileInfo(path).fileName() + QStringLiteral(": ") + reason;
}

QString named(const QString& path, Reason r) { return named(path, text(r)); }

QString naming(Reason r, const QString& path) {
    return text(r).replace(QStringLiteral("/*file*/"), QDir::toNativeSeparators(path));
}

QString userName(uid_t uid) {
    const struct passwd* pw = ::getpwuid(uid);
    // With no user entry for the number the number itself is shown, e.g. "1001".
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid) {
    const struct group* gr = ::getgrgid(gid);
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid);
}

QString systemText(int err) {
    // EPERM is shown with the Permission denied text of EACCES, since no row has EPERM of its own.
    if (err == EPERM) err = EACCES;
    for (const Known& k : kKnown)
        if (k.err != 0 && k.err == err) return text(k.reason);
    return QString::fromLocal8Bit(std::strerror(err));
}

QString systemText(const QString& english) {
    // Only the English texts of rows with a system error are matched: "Disk quota exceeded"
    // becomes the Quota text, while a program text such as "a folder" comes back unchanged.
    for (const Known& k : kKnown)
        if (k.err != 0 && english == QLatin1String(k.english)) return text(k.reason);
    return english;
}

QString databaseText(int resultCode, const QString& library) {
    // A journal left by a writer that ended, which a reader can't roll back.
    if (resultCode == SQLITE_READONLY_ROLLBACK) return text(Reason::HalfWritten);
    // The low byte is the primary code: SQLITE_IOERR_READ (266) masks to SQLITE_IOERR (10) and
    // gives the InputOutput text. SQLITE_BUSY and SQLITE_LOCKED share one text.
    switch (resultCode & 0xff) {
    case SQLITE_NOTADB: return text(Reason::NotADatabase);
    case SQLITE_CORRUPT: return text(Reason::Damaged);
    case SQLITE_CANTOPEN: return text(Reason::CantOpen);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return text(Reason::Busy);
    case SQLITE_READONLY: return text(Reason::DatabaseReadOnly);
    case SQLITE_FULL: return text(Reason::NoSpace);
    case SQLITE_IOERR: return text(Reason::InputOutput);
    default: return library;
    }
}

Reason kindOf(mode_t mode) {
    // The order matters only for clarity, as each test is of a different file type. A symbolic
    // link, or any other type not listed, falls through to NotRegular.
    if (S_ISDIR(mode)) return Reason::Folder;
    if (S_ISFIFO(mode)) return Reason::Pipe;
    if (S_ISSOCK(mode)) return Reason::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Reason::Device;
    return Reason::NotRegular;
}

bool notAFile(const QString& path, Reason* kind) {
    struct stat st {};
    // stat follows links, so a link to a folder reports Folder. An empty path, a failed stat
    // (nothing there, or a link whose end is missing) or a regular file gives false, and `kind` is
    // left untouched. A null `kind` is allowed.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return false;
    if (kind) *kind = kindOf(st.st_mode);
    return true;
}

}  // namespace tarsel::filefault
