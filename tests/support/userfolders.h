#pragma once
// An application folder and a data root that belong to a user (given to
// them by giveTree), a card holding one block, and tarselctl and the
// program run on them as root or as another user: the tests of what root
// and the users of one data root make in each other's folders.
#include "support/otheruser.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <sys/types.h>

namespace tarsel::test {

// The image of a card block of one probe with a sample at 10:<minute> of
// 2024-05-<day>.
QByteArray cardBlock(int day, int minute);

class UserFolders {
public:
    // app/ (config.ini naming root/ its data root, and the build's
    // language files and templates), an empty root/, card/ with one block
    // of plant "abcd 1234" and home/ for the runs' home and temporary
    // files. config.ini's [CONFIG] begins with the lines `keys` (which so
    // win over the usual ones) and `sections` follow it.
    explicit UserFolders(const QByteArray& keys = {}, const QByteArray& sections = {});
    bool valid() const { return dir_.isValid(); }
    QString path(const QString& rel = QString()) const;
    // Writes a file below the folder.
    void put(const QString& rel, const QByteArray& bytes) const;
    // Gives `rel` and everything in it to `uid` and `gid`.
    void giveTree(const QString& rel, uid_t uid, gid_t gid) const;
    // Every entry below app/ and root/ that is not `uid`'s with `gid`,
    // named from the folder.
    QStringList notOwnedBy(uid_t uid, gid_t gid) const;

    // tarselctl on the application folder as `who` (root when null).
    CtlRun run(const QStringList& args, const Identity* who = nullptr, const QStringList& env = {},
               std::function<void()> inChild = {}) const;
    void start(ChildProgram& p, const QStringList& args, const Identity* who = nullptr, const QStringList& env = {},
               std::function<void()> inChild = {}) const;
    // The card import of card/ as `who`.
    CtlRun sd(const Identity* who = nullptr, const QStringList& env = {}) const;

private:
    QTemporaryDir dir_;
};

}  // namespace tarsel::test
