#pragma once
// INI files with the private-profile semantics the program was designed for:
// sections and keys match without regard to case, the first match wins, the
// value is the text after "=" trimmed with one pair of enclosing quotes
// removed; writes change one key in place and leave every other line alone.
//
// Parsed files are cached by path and modification stamp. A file is read
// only when it is a regular file: a named pipe, a socket, a device or a
// folder in its place is looked at without being opened, reads as missing
// and is named in unreadableFiles(); so is a file that can't be opened or
// read for any other reason than its absence (no permission, an I/O
// error), which is read again next time.
//
// A save puts the whole file in place at once (temporary file, synced, then
// renamed), so a failure (a full disk) leaves it as it was. It goes through
// the exports' check of the target first (tarsel::userfile::refusal): a
// database, the journal or log of one, a pipe, a socket, a device or a loop
// of links, also at the end of a link, is refused before anything is read
// or written. The read-modify-write holds "<file>.lock" with a lock the
// system drops when its holder dies; a lock left by a killed process never
// delays the next save, also another user's: the lock file is made readable
// by the group (and by others where the file is) whatever the umask, and
// one this user may only read is taken all the same. New files are made by
// the rule of platform/rootowner.h. The reader, the writer, the save lock
// and the owners of a save live in inireader, iniwriter, inisavelock and
// iniowners. Each save returns whether it succeeded; lastError()
// says why not, naming the file.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tarsel::ini {

namespace detail {
struct Parsed;
}

// One reading of a settings file: its sections and keys as the readers
// below give them.
class View {
public:
    explicit View(std::shared_ptr<const detail::Parsed> parsed);
    bool exists() const;
    QString read(const QString& section, const QString& key) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    std::shared_ptr<const detail::Parsed> parsed_;
};

// The value, or "" when the file, section or key is missing. Never cut.
QString read(const QString& file, const QString& section, const QString& key);
// Whether the key exists (an empty value counts).
bool hasKey(const QString& file, const QString& section, const QString& key);
// The file as the readers above see it now.
View snapshot(const QString& file);
// Section names in file order; keys of one section in file order.
QStringList sections(const QString& file);
QStringList keys(const QString& file, const QString& section);

// Sets one key; creates the file and the section when missing. Refuses
// (returns false) names holding "[", "]", "=", CR, LF or NUL and values
// holding CR or LF (store several lines with the "/CRLF/" marker).
bool write(const QString& file, const QString& section, const QString& key, const QString& value);
// Removes one key / a whole section. True when the file is as asked
// afterwards (also when there was nothing to remove).
bool removeKey(const QString& file, const QString& section, const QString& key);
bool removeSection(const QString& file, const QString& section);

bool validName(const QString& name);

// Several changes of one file, saved as one replacement of the file: all of
// them or none. A batch holding a refused name or value saves nothing.
class Batch {
public:
    Batch& set(const QString& section, const QString& key, const QString& value);
    Batch& removeKey(const QString& section, const QString& key);
    // The first section of that name, with its lines.
    Batch& removeSection(const QString& section);
    bool isEmpty() const { return changes_.isEmpty(); }

    struct Change {
        enum Kind { Set, RemoveKey, RemoveSection } kind;
        QString section, key, value;
    };
    const QList<Change>& changes() const { return changes_; }

private:
    QList<Change> changes_;
};
// Reads the file once, applies every change of `batch` in order and
// replaces the file once (not at all when nothing changed).
bool save(const QString& file, const Batch& batch);
// A save whose changes depend on what the file holds (a new slot, an
// "already there", the keys to blank): `decide` is given the file as read
// under the save's lock and adds its changes, which are saved in the same
// read-modify-write, so no other writer's save comes in between. A file
// that can't be read whole fails the save before `decide` runs.
bool update(const QString& file, const std::function<void(const View& now, Batch& changes)>& decide);
// Whether a save of `file` would go through now (the target, its mode and
// folder, its lock, not held by another process at this moment, and a
// whole read), without writing; lastError() says why not. For callers
// that must know before something that can't be undone (deleting a
// plant's data before its list entry).
bool canSave(const QString& file);

// Why the last save failed: "<file>: <reason>"; "" after a success. A
// save fails, writing nothing, when the file can't be read under its lock
// for any reason but its absence (no permission, an I/O error).
QString lastError();
// lastError(), or `file` when the save gave no reason.
inline QString lastErrorOr(const QString& file) {
    const QString why = lastError();
    return why.isEmpty() ? file : why;
}

// The whole text of a settings file read line by line by its caller (the
// profile list, the order lists), read as every INI file is: "" when it is
// missing or no regular file (named in unreadableFiles()).
QString fileText(const QString& file);

// Why `file` can't be read ("<file>: a named pipe, not a file"), looked at
// without opening it; "" for a regular or a missing file.
QString readProblem(const QString& file);
// The files that reads found unreadable since the last call, each named
// once per change of the file ("<file>: <reason>").
QStringList takeUnreadableFiles();
// Told each unreadable file as a read finds it, and at once those found
// before (the program queues a box or logs it); none by default.
void setUnreadableNotifier(std::function<void(const QString& message)> notifier);

// How long a save waits for the lock another process holds (ms, scaled
// like every wait). Tests shorten it.
void setLockWaitMs(int ms);

// Multi-line values are stored on one line with this marker.
inline const QString kLineBreakMarker = QStringLiteral("/CRLF/");
QString encodeLines(const QString& text);   // CR LF, LF or CR -> "/CRLF/"
QString decodeLines(const QString& stored); // "/CRLF/" -> "\r\n"

// Drops every cached parse (tests).
void clearCache();

}  // namespace tarsel::ini
