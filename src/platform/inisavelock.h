#pragma once
// The lock of one settings file's read-modify-write (platform/ini.h):
// flock() on "<file>.lock" beside it, which the system drops when the
// holder's process ends however it ends, so a lock file left by a killed
// run delays nothing. The holder removes the file before it lets go; a
// waiter that then finds another (or no) file at the name tries again on
// the new one. The lock file is made readable by the group (and by others
// where the file it guards is), so every user who may read that file can
// lock it, whatever the umask of the run that made it; one that this user
// may only read (another user's) is locked as it stands.
#include <QByteArray>
#include <QString>

namespace tarsel::ini::detail {

// The lock file of `target`: "<name>.lock" beside it, or a hidden shorter
// name when that would pass the 255 bytes a file name may have.
QString lockPathFor(const QString& target);

class SettingsLock {
public:
    SettingsLock() = default;
    ~SettingsLock() { release(); }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // Takes the lock of the save of `target`, letting events run while
    // another process holds it, up to `waitMs`. False with `why` when it
    // could not be had.
    bool take(const QString& target, int waitMs, QString* why);
    void release();

    // The lock failed because its file is missing and its folder lets no
    // one make it (a folder this user can't write, a read-only disk).
    bool uncreatable() const { return uncreatable_; }
    // The lock failed because another process holds it (the reason then
    // names the lock file, not the file it guards).
    bool busy() const { return busy_; }

private:
    enum class Try { Taken, Busy, Moved, Failed };
    Try tryOnce(QString* why);
    // Whether this user may make files in the lock file's folder.
    bool folderWritable() const;

    QString target_;
    QByteArray path_;
    int fd_ = -1;
    bool uncreatable_ = false;
    bool busy_ = false;
};

// Why the lock of `file`'s save could not be had: a lock another process
// holds names the file; a lock file that can't be made or opened names
// itself ("<file>.lock: Permission denied"), as the reason already does.
QString lockFailure(const QString& file, const SettingsLock& lock, const QString& why);

}  // namespace tarsel::ini::detail
