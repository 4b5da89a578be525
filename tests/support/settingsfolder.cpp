/*
 * Sets up a temporary folder holding an application folder (config.ini, default.ini and the built
 * language files) and a data root listing two plants. It then runs tarselctl on that folder as the
 * current user, as the nobody id, or as a given identity. Files are written with CRLF line ends,
 * and their modes let another user read and write them. kTargets pairs each file with a command
 * that writes it and one that reads it back, and withFolder() turns their "@" into the folder's
 * path.
 */
#include "support/settingsfolder.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::test {

Folder::Folder() {
    dir_.setAutoRemove(true);
    // dataPath points at this folder's root, so the program reads the plants list written below
    // it.
    put("app/config.ini", "[CONFIG]\r\nmode=TS1000\r\nlanguage=44\r\ndataPath=" + path("root").toUtf8() +
                              "\r\nport=3\r\n");
    put("app/default.ini", "[DEFAULT]\r\nPLANT=111111\r\nHWND=0\r\n");
    put("root/data/plants.lst", "[GENERAL]\r\nnumPlants=2\r\n1=111111\r\n2=222222\r\n\r\n[111111]\r\n"
                                "Serial=111111\r\nplantname=Store\r\n\r\n[222222]\r\nSerial=222222\r\n"
                                "plantname=Cellar\r\n");
    copyTree(buildAppDir() + "/language", path("app/language"));
    // The empty entry is the folder itself; directories get 0777 and language files 0644, so a run
    // as another user can enter, create in and read them.
    for (const QString& d : {QString(), QString("app"), QString("app/language"), QString("root"), QString("root/data")})
        ::chmod(QFile::encodeName(path(d)).constData(), 0777);
    for (const QString& f : QDir(path("app/language")).entryList(QDir::Files))
        ::chmod(QFile::encodeName(path("app/language/" + f)).constData(), 0644);
}

QString Folder::path(const QString& rel) const { return rel.isEmpty() ? dir_.path() : dir_.path() + "/" + rel; }

// Writes the bytes, replacing any earlier content and making missing parent folders, then sets the
// file's mode to 0666.
void Folder::put(const QString& rel, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path(rel)).path());
    QFile f(path(rel));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(path(rel)).constData(), 0666);
}

void Folder::own(const QString& rel, uid_t uid, mode_t mode) const {
    // The group is 0 for uid 0 and the kNobody id otherwise; an ASSERT_* failure returns from
    // own() before the chmod.
    ASSERT_EQ(::chown(QFile::encodeName(path(rel)).constData(), uid, uid == 0 ? 0 : gid_t(kNobody)), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path(rel)).constData(), mode), 0);
}

CtlRun Folder::ctl(const QStringList& args, bool asOther, const QStringList& env, std::function<void()> inChild) const {
    // The nobody identity has no extra groups.
    const Identity nobody{kNobody, gid_t(kNobody), {}};
    return runTarselctlAs(asOther ? &nobody : nullptr, path("app"), path(), args, env, std::move(inChild));
}

CtlRun Folder::ctlAs(const Identity& who, const QStringList& args, const QStringList& env,
                     std::function<void()> inChild) const {
    return runTarselctlAs(&who, path("app"), path(), args, env, std::move(inChild));
}

void Folder::startAs(ChildProgram& p, const Identity& who, const QStringList& args, const QStringList& env,
                     std::function<void()> inChild) const {
    startTarselctlAs(p, &who, path("app"), path(), args, env, std::move(inChild));
}

const Target kTargets[3] = {
    {"root/data/plants.lst", {"plants", "--data", "@/root", "add", "345678", "North hall"},
     {"plants", "--data", "@/root", "list"}},
    {"app/config.ini", {"ini-set", "@/app/config.ini", "CONFIG", "port", "4"},
     {"ini-get", "@/app/config.ini", "CONFIG", "port"}},
    {"app/default.ini", {"ini-set", "@/app/default.ini", "DEFAULT", "HWND", "77"},
     {"ini-get", "@/app/default.ini", "DEFAULT", "PLANT"}},
};

QStringList withFolder(const QStringList& args, const Folder& f) {
    QStringList out;
    // Every "@" is replaced, e.g. "@/root" becomes "<folder>/root".
    for (const QString& a : args) out << QString(a).replace("@", f.path());
    return out;
}

}  // namespace tarsel::test
