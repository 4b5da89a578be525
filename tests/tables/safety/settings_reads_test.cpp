// Settings files that can't be read: an open or a read that fails (an I/O
// error, a file its user may write but not read, another user's file) or a
// read-only disk. A save then writes nothing and names the file, a read
// names it, and tarselctl exits 1; nothing is taken for an empty file. A
// lock file another user left is taken all the same, and a database put
// in place of a settings file while its save waits before the rename is
// never replaced.
#include "support/settingsfolder.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarsel;

namespace {

using test::CtlRun;
using test::Folder;
using test::kNobody;
using test::kTargets;
using test::readAll;
using test::Target;
using test::withFolder;

struct ReadFault {
    const char* name;
    bool asOther;                                   // run as another user than root
    std::function<void(const Folder&, const QString& rel)> arrange;
    std::function<QStringList(const QString& rel)> env;
    const char* reason;
};

QStringList noEnv(const QString&) { return {}; }

TEST(SettingsReads, AFileThatCantBeReadFailsTheSaveKeepsItsBytesAndIsNamed) {
    const bool root = ::geteuid() == 0;
    const ReadFault faults[] = {
        {"an open that fails with an I/O error", false, [](const Folder&, const QString&) {},
         [](const QString& rel) { return QStringList{"TARSEL_READ_FAULT=open:" + QFileInfo(rel).fileName() + ":EIO"}; },
         "Input/output error"},
        {"a read that fails with an I/O error", false, [](const Folder&, const QString&) {},
         [](const QString& rel) { return QStringList{"TARSEL_READ_FAULT=read:" + QFileInfo(rel).fileName() + ":EIO"}; },
         "Input/output error"},
        {"a file its owner may write but not read", true,
         [root](const Folder& f, const QString& rel) { f.own(rel, root ? kNobody : ::geteuid(), 0200); }, noEnv,
         "Permission denied"},
        {"another user's file", true, [](const Folder& f, const QString& rel) { f.own(rel, 0, 0600); }, noEnv,
         "Permission denied"},
    };
    for (const ReadFault& fault : faults) {
        if (fault.asOther && !root && QString(fault.name).startsWith("another")) continue;
        for (const Target& t : kTargets) {
            SCOPED_TRACE(std::string(fault.name) + ", " + t.file);
            Folder f;
            const QString file = f.path(t.file);
            const QByteArray before = readAll(file);
            fault.arrange(f, t.file);
            const QString named = QDir::toNativeSeparators(file) + ": " + fault.reason;
            const CtlRun saved = f.ctl(withFolder(t.save, f), fault.asOther, fault.env(t.file));
            EXPECT_EQ(saved.code, 1) << saved.out.toStdString() << saved.err.toStdString();
            EXPECT_TRUE(saved.err.contains(named)) << saved.err.toStdString();
            EXPECT_EQ(readAll(file), before);
            const CtlRun read = f.ctl(withFolder(t.read, f), fault.asOther, fault.env(t.file));
            EXPECT_EQ(read.code, 1) << read.out.toStdString();
            EXPECT_TRUE(read.err.contains(named)) << read.err.toStdString();
        }
    }
}

// Every file and folder below `root` with its size and time stamp.
QStringList tree(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        entries << QDir(root).relativeFilePath(fi.filePath()) + QStringLiteral(" %1 %2")
                                                                   .arg(fi.isDir() ? 0 : fi.size())
                                                                   .arg(fi.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// A config.ini that can't be read names no data root: every command that
// works on the data root it names (or reads its plants) stops before doing
// anything, names config.ini once and exits 1. It never works on the
// defaults' data root (the application folder) nor prints "ok" for work
// done there. A link to a missing file (a share not mounted) is such a
// file, named with the link's end; it is no missing config.ini.
TEST(SettingsReads, AnUnreadableConfigIniStopsTheCommandsOfItsDataRoot) {
    const QString from = "2024/01/01 00:00", to = "2024/01/02 00:00";
    const QStringList commands[] = {
        {"plants", "add", "345678", "North hall"},
        {"plants", "note", "111111", "a note"},
        {"sd", "@/card"},
        {"krvt", "@/card"},
        {"ntimport", "@/card"},
        {"download", "127.0.0.1:1", "@/fresh"},
        {"download-nt"},
        {"auto", "1"},
        {"registry-list"},
        {"registry-delete", "111111"},
        {"registry-export", "@/list.csv"},
        {"delete-data", "111111", "--from", from, "--to", to, "--yes"},
        {"stats", "111111", "--from", from, "--to", to, "--select", "probe0"},
        {"table-csv", "111111", "--from", from, "--to", to, "--select", "probe0", "--out", "@/table.csv"},
        {"viewer-load", "111111"},
        {"alarms", "111111"},
        {"audit", "111111"},
        {"graph", "111111", "--from", from, "--to", to, "--png", "@/graph.png"},
        {"print", "graph", "111111", "--from", from, "--to", to, "--pdf", "@/graph.pdf"},
        {"export-bmp", "111111", "--out", "@/graph.bmp"},
    };
    const struct {
        const char* name;
        std::function<void(const Folder&)> arrange;
        QStringList env;
        std::function<QString(const Folder&)> reason;
    } faults[] = {
        {"a read that fails with an I/O error", [](const Folder&) {}, {"TARSEL_READ_FAULT=read:config.ini:EIO"},
         [](const Folder&) { return QString("Input/output error"); }},
        {"a link to a missing file",
         [](const Folder& f) {
             QFile::remove(f.path("app/config.ini"));
             ASSERT_TRUE(QFile::link(f.path("share/config.ini"), f.path("app/config.ini")));
         },
         {}, [](const Folder& f) { return "a link to " + f.path("share/config.ini") + ", which is missing"; }},
    };
    for (const auto& fault : faults) {
        for (const QStringList& args : commands) {
            SCOPED_TRACE(std::string(fault.name) + ": " + args.join(' ').toStdString());
            Folder f;
            f.put("card/TSDATA/ABCD0001EFGH/bin/7.bin", QByteArray(512, '\0'));
            f.put("root/data/111111/config.mdb", "x");
            fault.arrange(f);
            const QStringList before = tree(f.path());
            const CtlRun r = f.ctl(withFolder(args, f), false, fault.env);
            EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
            EXPECT_EQ(r.out, QString());
            const QString named = QDir::toNativeSeparators(f.path("app/config.ini")) + ": " + fault.reason(f);
            EXPECT_EQ(r.err.count(named), 1) << r.err.toStdString();
            EXPECT_EQ(tree(f.path()), before);
        }
    }
}

// A read-only disk: the save says so in the system's words and the file
// stays. The disk is a read-only view of the folder, in a mount space of
// the child's own.
TEST(SettingsReads, ASaveOnAReadOnlyDiskSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.file);
        Folder f;
        const QString file = f.path(t.file);
        const QByteArray before = readAll(file);
        const QByteArray folder = QFile::encodeName(QFileInfo(file).path());
        const CtlRun saved = f.ctl(withFolder(t.save, f), false, {}, [folder] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                ::_exit(98);
        });
        if (saved.code == 98) GTEST_SKIP() << "no mount space can be made here";
        EXPECT_EQ(saved.code, 1) << saved.out.toStdString();
        EXPECT_TRUE(saved.err.contains(QDir::toNativeSeparators(file) + ": Read-only file system")) << saved.err.toStdString();
        EXPECT_EQ(readAll(file), before);
    }
}

// A lock file that another user left (root's, 0644) needs no write access:
// the save takes it as it stands and goes through.
TEST(SettingsReads, AnotherUsersLockFileDelaysNoSave) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
    Folder f;
    for (const QString& rel : {QString("root"), QString("root/data"), QString("app")}) f.own(rel, kNobody, 0755);
    f.own("root/data/plants.lst", kNobody, 0644);
    f.own("app/config.ini", kNobody, 0644);
    f.put("root/data/plants.lst.lock", "");
    f.own("root/data/plants.lst.lock", 0, 0644);
    f.put("app/config.ini.lock", "");
    f.own("app/config.ini.lock", 0, 0644);
    CtlRun r = f.ctl(withFolder(kTargets[0].save, f), true);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "ok\n");
    EXPECT_TRUE(readAll(f.path("root/data/plants.lst")).contains("3=345678"));
    r = f.ctl(withFolder(kTargets[1].save, f), true);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(readAll(f.path("app/config.ini")).contains("port=4"));
}

// A database swapped in place of a settings file while its save waits
// before the rename (a file, or a link onto one): the save fails naming
// the file, and the database stays byte for byte.
TEST(SettingsReads, ADatabaseSwappedInBeforeTheRenameIsNeverReplaced) {
    const QByteArray db = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x');
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link onto a database" : "a database");
        Folder f;
        f.put("root/data/0042 7001/probe0.mdb", db);
        const QString config = f.path("app/config.ini");
        test::ChildProgram p;
        test::startTarselctlAs(p, nullptr, f.path("app"), f.path(), {"ini-set", config, "CONFIG", "port", "4"},
                               {"TARSEL_PAUSE_AT=inisave:1"});
        QByteArray said;
        ASSERT_TRUE(p.waitForPause("inisave", &said)) << said.toStdString();
        const QString database = f.path("root/data/0042 7001/probe0.mdb");
        QFile::remove(config);
        if (link) {
            ASSERT_TRUE(QFile::link(database, config));
        } else {
            ASSERT_TRUE(QFile::rename(database, config));
        }
        p.resume();
        const test::CtlRun r = test::finishedRun(p);
        EXPECT_EQ(r.code, 1);
        said += r.err.toUtf8();
        EXPECT_TRUE(said.contains("config.ini: a database file is never replaced by a settings file")) << said.toStdString();
        EXPECT_EQ(readAll(link ? database : config), db);
    }
}

// A plant deletion refused because the plant list or default.ini can't be
// read names that file and its reason once.
TEST(SettingsReads, ARefusedDeletionNamesItsUnreadableFileOnce) {
    for (const char* rel : {"root/data/plants.lst", "app/default.ini"}) {
        SCOPED_TRACE(rel);
        Folder f;
        const QString named = QDir::toNativeSeparators(f.path(rel)) + ": Input/output error";
        const CtlRun r = f.ctl({"registry-delete", "111111"}, false,
                               {"TARSEL_READ_FAULT=read:" + QFileInfo(rel).fileName() + ":EIO"});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ((r.out + r.err).count(named), 1) << (r.out + r.err).toStdString();
    }
}

}  // namespace
