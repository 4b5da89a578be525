#pragma once
// An application folder (config.ini, default.ini) with a data root holding
// a plant list of two plants, every folder open to other users, and
// tarselctl run on it as root or as another user: the settings files'
// tests of reads, saves and owners.
#include "support/filebytes.h"
#include "support/otheruser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <sys/types.h>

namespace tarsel::test {

inline constexpr uid_t kNobody = 65534;

class Folder {
public:
    Folder();
    QString path(const QString& rel = QString()) const;
    // Writes a file below the folder, mode 0666.
    void put(const QString& rel, const QByteArray& bytes) const;
    // Gives a file (or folder) to `uid` (group nobody's, root's for root)
    // with `mode`.
    void own(const QString& rel, uid_t uid, mode_t mode) const;
    // tarselctl on this folder; as nobody when `asOther` (the tests run as
    // root) and with `env` added. `inChild` runs in the child before the
    // program starts (as root).
    CtlRun ctl(const QStringList& args, bool asOther, const QStringList& env = {},
               std::function<void()> inChild = {}) const;
    // The same as `who`.
    CtlRun ctlAs(const Identity& who, const QStringList& args, const QStringList& env = {},
                 std::function<void()> inChild = {}) const;
    // The same started in `p`, for a test that acts while it runs.
    void startAs(ChildProgram& p, const Identity& who, const QStringList& args, const QStringList& env = {},
                 std::function<void()> inChild = {}) const;

private:
    QTemporaryDir dir_;
};

// The settings files the cases attack, each with a save and a read of it.
struct Target {
    const char* file;  // below the folder
    QStringList save;  // tarselctl arguments ("@" stands for the folder)
    QStringList read;
};
extern const Target kTargets[3];

// `args` with "@" standing for the folder.
QStringList withFolder(const QStringList& args, const Folder& f);

}  // namespace tarsel::test
