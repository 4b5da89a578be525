#pragma once
// Why a file could not be written (or is refused as a target), as the
// writers report it: "<file>: <reason>". The reasons are the user's
// language's ([FILES] of the language files) once the program has put its
// texts in place (setTextSource), else English. A system error without a
// text of its own keeps the system's.
#include <QString>
#include <functional>
#include <sys/types.h>

namespace tarsel::filefault {

enum class Reason {
    NoName = 1,
    Database = 2,
    Companion = 3,
    LinkLoop = 4,
    Folder = 5,
    Pipe = 6,
    Socket = 7,
    Device = 8,
    NotRegular = 9,
    Changed = 10,
    NothingWritten = 11,
    PdfNotWhole = 12,
    PdfNotWholeDiskFull = 13,
    PdfNotWritten = 14,
    NoPrinter = 15,
    PrinterNotOpened = 16,
    SettingsDatabase = 17,
    SettingsCompanion = 18,
    SettingsReadDatabase = 19,
    NoSpace = 20,
    Quota = 21,
    TooLarge = 22,
    ReadOnly = 23,
    Denied = 24,
    InputOutput = 25,
    NameTooLong = 26,
    NotFound = 27,
    // The database library's faults, by their kind.
    NotADatabase = 28,
    Damaged = 29,
    CantOpen = 30,
    Busy = 31,
    DatabaseReadOnly = 32,
    // Another process holds the lock of a settings file.
    SettingsLocked = 33,
    // What stands at a settings file's lock name is no lock file.
    NoLockFile = 34,
    // Lead-ins of a failed copy, naming its file (/*file*/).
    CannotRead = 35,
    CannotWrite = 36,
    FolderNotFound = 37,
    CannotReplace = 38,
    CannotCreate = 39,
    // A link whose end (/*file*/) is missing: a share not mounted.
    LinkEndMissing = 40,
    // A file with other hard links, which a write over it would change.
    HardLinked = 41,
    // A plant's files stayed held past the wait's deadline: by a read of
    // another program (a flush waited), by a download's or import's flush
    // of another program (a read waited), by another program that locked
    // the folder without being one of ours (a read waited).
    ReadersHold = 42,
    WriterHolds = 43,
    FolderLocked = 44,
    // A database file a writer left inside a commit (its journal beside
    // it), which this user may not write to roll it back.
    HalfWritten = 45,
    // A lock file or a log with other hard links, which writing it would
    // change too.
    LockHardLinked = 46,
    // What to do about a settings file's lock file another user owns
    // (/*owner*/) and this user can't open.
    OthersSaveLock = 47,
    // ... by a data deletion of another program (a read waited).
    DeletionHolds = 48,
    // A plant's turn file that can't be used, and what to do.
    TurnFileUnusable = 49,
    // A symbolic link where a file of the program's own belongs.
    SymbolicLink = 50,
    // A link (/*file*/) of another user's (/*owner*/) onto what isn't
    // theirs, which a write never follows.
    ForeignLink = 51,
    // A new file's private name taken away again and again while the file
    // was being put at its name.
    NameTakenAway = 52,
    // A file saved in place whose owner is no longer the one it had.
    OwnerChanged = 53,
    // A file changed in place that belongs to another user than expected
    // (/*owner*/), and in a folder its group may write, to another group
    // too (/*group*/): see platform/inplace.h.
    OwnerUnexpected = 54,
    OwnerAndGroupUnexpected = 55,
    // A database file with a second name: a link, or other hard links.
    DatabaseLink = 56,
    DatabaseHardLinked = 57,
    // A database's journal (/*file*/) that is not rolled back, and why
    // (/*why*/): its name is no regular file with one name; it can't be
    // read; it is not the file's own (played back, it would damage the
    // file); the rollback itself failed.
    JournalNotAFile = 58,
    JournalUnreadable = 59,
    JournalNotItsOwn = 60,
    JournalNotRolledBack = 61,
    // What to do about another user's (/*owner*/) turn file that the plant
    // folder's sticky bit keeps a user who may write the folder from
    // replacing.
    TurnFileSticky = 62,
};
// The last reason: every reason from 1 to this one has a text.
inline constexpr Reason kLastReason = Reason::TurnFileSticky;

// The reason's text (the [FILES] key is the reason's number).
QString text(Reason r);
// "<file name>: <reason>", the file by its name alone (ini's messages,
// ini::detail::withPath, give the whole path).
QString named(const QString& path, const QString& reason);
QString named(const QString& path, Reason r);
// A reason's text naming `path` where it holds /*file*/.
QString naming(Reason r, const QString& path);
// What a name that is no regular file is: a folder, a named pipe, a
// socket, a device, else something else that is not a regular file.
Reason kindOf(mode_t mode);
// The names of a file's owner and group, for /*owner*/ and /*group*/ (the
// number where the system knows no name).
QString userName(uid_t uid);
QString groupName(gid_t gid);

// The reason of a system error number: the text of its Reason where it has
// one (a full disk, a quota, a read-only disk, ...), else the system's.
QString systemText(int err);
// The same for a system error text as Qt's file classes give it (the
// system's English text): translated where it is one of the above.
QString systemText(const QString& english);

// The reason of a database library fault from its result code (primary
// or extended): not a database, damaged, can't be opened, locked or busy,
// read-only, disk full, input/output error. A kind without a text of its
// own keeps the library's text `library`.
QString databaseText(int resultCode, const QString& library);

// A path's kind when it is no regular file: Folder, Pipe, Socket, Device,
// NotRegular; false for a regular file or nothing there.
bool notAFile(const QString& path, Reason* kind);

// Where the texts come from: the text of a [FILES] key, or "" when the
// language has none (the English text is used then).
using TextSource = std::function<QString(const QString& key)>;
void setTextSource(TextSource source);

}  // namespace tarsel::filefault

namespace tarsel {
// A failure's text followed, on a line of its own, by its reason (when
// there is one): "The file could not be exported.\n<file>: <reason>".
inline QString withReason(const QString& text, const QString& reason) {
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}
}  // namespace tarsel
