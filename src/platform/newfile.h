#pragma once
// The one maker of every file the program makes aside and then puts at a
// name (a file written whole for a user, a saved settings file, a block
// image, the decoder's states, a copy of a template, a file made in place):
//  - made new, with no name, in the folder of the name it is for
//    (O_TMPFILE); where the file system can't, under a private name beside
//    it (privatefiles.h), made exclusively, which never follows a link.
//    Nothing that stands at a name is ever opened to be written here;
//  - given its owner and mode on its own descriptor right there, by the
//    rule (ownerrule.h): an owner and a mode go only to a file this run
//    made;
//  - written, synced and given its name through that descriptor, never
//    reopened by a name: a private name another program swapped for a
//    link or for another file is noticed after the rename (the name then
//    is not this file) and the file is put there again (made once more
//    from its descriptor when it has no name left);
//  - gone without a trace when it is not put in place: a file with no name
//    vanishes with its descriptor; a private name is removed while it is
//    still this file, also when SIGTERM or SIGINT ends the run
//    (tempcleanup.h), and one a killed run left goes with the next write of
//    the same name.
// The folder is walked by the link rule (linkrule.h) when the file is made,
// and every later step works in the folder then opened, so a folder
// swapped for a link meanwhile changes nothing.
//
// Test hook: the crash points "newfilenamed" and "newfilenamed:<file
// name>" (platform/crashpoint.h) lie between the file's private name and
// its rename to its name.
#include <QIODevice>
#include <QString>
#include <memory>
#include <sys/types.h>

namespace tarsel::newfile {

class Sink;

// Whose owner and mode the new file gets (ownerrule.h): those of the file
// it replaces (a new one's where there is none), or a new file's always.
enum class Owner { AsReplaced, AsNew };

class NewFile {
public:
    NewFile();
    ~NewFile();  // discards what was not put in place
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Makes the file for `target` (the name it is to be put at: the links
    // of the name itself that the caller follows are followed already),
    // with its owner and mode, and `alsoMode` added to a new file's mode.
    // False and error() when its folder is refused or nothing can be made
    // there.
    bool make(const QString& target, Owner owner = Owner::AsReplaced, mode_t alsoMode = 0);

    int handle() const { return fd_; }
    QString target() const { return target_; }
    // Writes into the file. They gather in a buffer and go to the file in
    // whole calls; the first write that fails keeps the system's error
    // (writeFailure()), also when part of its bytes went in before a disk
    // filled.
    QIODevice* device();
    // The system error of the first write of device() that failed, 0 for
    // none.
    int writeFailure() const;
    // A name of the file that opens this file and nothing else, for a
    // writer that must be given a name ("/proc/self/fd/<n>"): it writes
    // into this file and never opens a name of a shared folder.
    QString descriptorPath() const;

    // The owner and group, or the mode, of a file that keeps those of the
    // one it replaces beyond the rule (a settings file of another member's
    // saved by root). False when the system refuses.
    bool giveOwner(uid_t uid, gid_t gid);
    bool giveMode(mode_t mode);

    // Everything written is in the file and on the disk; false and error()
    // when a write failed on the way or the sync fails.
    bool sync();
    // Puts the written file at its name, replacing what is there (a file,
    // a link: never anything it leads to): the writes are synced first.
    // False and error() when it is not there afterwards; the old file then
    // stays as it was, unless another program took its name away.
    bool putInPlace();
    // Puts the written file at its name only where nothing is there: never
    // replaces anything, not even what appeared meanwhile.
    enum class Put { Made, WasThere, Failed };
    Put putIfMissing();
    // Gives up the descriptor of a file put at its name (for the caller to
    // keep it open); -1 before.
    int release();
    // Drops the file: nothing of it is left.
    void discard();

    // Why the last step failed, in the user's language (the system's
    // reason where it is one); "" when none did.
    QString error() const { return error_; }
    // Its system error number, 0 where the reason is none.
    int errorNumber() const { return errno_; }

private:
    // A name the file has beside its target, and tempcleanup's slot of it.
    struct Aside {
        QByteArray name;  // "" for none
        int slot = -1;
    };
    bool fail(int err, const QString& why = QString());
    int create(Aside* named) const;
    bool remake();
    bool isThisFile(const QByteArray& name) const;
    bool nameAside(Aside* aside);
    bool linkTo(const QByteArray& name) const;
    void drop(Aside* aside);
    void moved(Aside* from);

    QString target_;
    QByteArray name_;  // the target's file name, in its folder
    // Where the file system has no files without a name: the name the file
    // was made under, which keeps it linkable till it is in place.
    Aside made_;
    Aside private_;  // the name about to be renamed to the target's
    int dir_ = -1;   // the folder, as opened when it was made
    int fd_ = -1;
    bool placed_ = false;
    std::unique_ptr<Sink> sink_;
    QString error_;
    int errno_ = 0;
};

// Opens the file at `path` to change it in place (`flags`: O_RDWR,
// O_WRONLY ...), never through a link and never so that the open could
// wait: the descriptor, once it is known to be a regular file with no
// other link, owned by `owner`. Else -1 and `why` says why (the system's
// reason, or what the file is).
int openToChange(const QString& path, int flags, uid_t owner, QString* why);

}  // namespace tarsel::newfile
