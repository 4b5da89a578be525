#pragma once
// The program's layer under the database library's file access (SQLite's
// "VFS"), in place for every connection the program opens:
//  - a database file with other hard links is never opened (the library
//    keys a journal and its recovery to the name a file was opened by, so
//    a second name would never see the journal the first one left);
//  - a journal's name (or a multi-file commit's super-journal) is opened
//    only where it is a regular file with one name, or nothing yet: a
//    fifo, a folder, a link or a file with other hard links at that name is
//    refused before the library opens it, so nothing waits on it and
//    nothing is written through it;
//  - a journal a connection of the program makes for writing is marked as
//    its file's own: an extended attribute of the journal holds the file's
//    inode number and birth time (where the file system keeps them), so a
//    journal copied beside another file, or left beside a file put back
//    from a copy, is told from the file's own (platform/leftjournal.h);
//  - a connection that only reads opens its file through a second layer
//    that also reads a file whose journal belongs to a commit across files
//    that is complete (the journal names a super-journal that is gone: the
//    commit point was passed) as the file stands, as a writer would find
//    it, where the library alone would refuse it unrolled;
//  - the test hook inside a commit (platform/commitcrash.h) sits where a
//    journal is removed.
// Symbolic links are refused by the open flag of the database layer
// (platform/db.h), which closes the race between a check and the open.
#include <QByteArray>
#include <QString>

namespace tarsel::dbfiles {

// Puts the layers in place (once); every connection opened afterwards
// uses them.
void install();
// The name of the layer a connection that only reads is opened with
// (null when the layers could not be put in place).
const char* readOnlyLayer();
// The name of the system's own file access under the layers, for files
// the program makes for itself (a trial copy): no check, mark or test
// hook of the layers applies to them.
const char* baseLayer();

// What stands at a name when it is not one regular file with one name.
enum class NameFault { None, Link, HardLinked, Folder, Pipe, Socket, Device, NotRegular };
// Of the name itself (a link is not followed); None also when nothing is
// there.
NameFault nameFault(const QByteArray& path);
// The reason's text in the user's language ("a named pipe, not a file" ...).
QString nameFaultText(NameFault fault);

// Whose journal the open journal `journalFd` is, by its mark, beside the
// database file `database`: the file's own, another
// file's (the mark names another), unmarked (the file system keeps marks,
// but the journal has none: a copy, or made by another program), or not
// known (the file system keeps no marks).
enum class JournalOwner { Own, Other, Unmarked, Unknown };
JournalOwner ownerOf(int journalFd, const QByteArray& database);

// The super-journal a journal's commit across files names, read from the
// journal's end; empty when it names none (a commit of one file) or can't
// be read.
QByteArray superJournalOf(int journalFd);

// A rollback journal's 8-byte magic number (at its head and at its end),
// and its 32-bit numbers, most significant byte first.
inline constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
quint32 bigEndian32(const unsigned char* p);
// Whether the journal at `journal` (a regular file with one name) belongs
// to a commit across files that is complete: it names a super-journal that
// no longer exists.
bool commitComplete(const QByteArray& journal);

}  // namespace tarsel::dbfiles
