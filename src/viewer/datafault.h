#pragma once
// Why a plant's database could not be read or written, as a box tells it
// after the file's name: the fault alone, without the statement or the
// path, by its kind in the user's language (platform/filefaults.h), and the
// recorder file's table and columns checked before a statement meets them;
// and a plant folder that can't be entered, which hides every file in it.
#include <QString>
#include <initializer_list>

namespace tarsel::db {
class Database;
}

namespace tarsel::viewer {

// Why `d` did not open: a missing file, something that is not a file, or
// the library's fault by its kind.
QString openFault(const db::Database& d);

// The library's last fault on the open database `d`, by its kind (its own
// text for a kind the language files don't name). Read it before anything
// else runs on `d`: the next statement (a rollback too) replaces it.
QString lastFault(db::Database& d);

// Why the recorder table "data" of the open database `d` can't be used:
// the table or one of `columns` is missing (any case), or the schema can't
// be read; "" when they are all there.
QString recorderTableFault(db::Database& d, std::initializer_list<const char*> columns);

// The first folder on the way to the folder `path` (itself included) that
// this process may not enter, with the system's reason: "<folder>:
// <reason>" in the user's language; "" when it may enter every one, or
// when one of them is missing.
QString closedFolder(const QString& path);

// Why the folder `folder` of plant `plant` can't be entered (its files then
// can't be opened, whatever their own rights): "The folder of plant <plant>
// can't be opened: <folder>: <reason>" in the user's language, the folder
// named being the first on the way that can't be entered (the data folder
// of a member's umask 077, or the plant's own); "" when it can be entered,
// or when it is missing (its files are then missing).
QString plantFolderFault(const QString& plant, const QString& folder);

}  // namespace tarsel::viewer
