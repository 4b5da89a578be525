// The view commands' files under faults, from a shell on the demo plant: a
// writer killed half-way (nothing left, or its private name, which goes
// with the next write of the file), a named pipe at the target (refused at once, within a deadline),
// a full disk under a print (the old PDF stays and the command says why),
// a database as the extra page's file, a probe file that is a folder or a
// pipe (named, exit non-zero), and the answers of delete-data, stats and
// graph on a plant's missing or damaged config.mdb.
#include "platform/db.h"
#include "support/demoplant.h"
#include "support/tarselctl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarsel;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct CtlRun {
    bool killed = false;
    int code = -1;
    QString out, err;
};

class WriterFaults : public ::testing::Test {
protected:
    // Made by the first test that needs it, not in the suite's set-up: a
    // failure there (a sanitizer report of the program that makes it)
    // would only skip the tests.
    static void TearDownTestSuite() { plant_.reset(); }
    void SetUp() override {
        if (!QFileInfo(test::tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
        if (!plant_) plant_ = std::make_unique<test::DemoPlant>();
        ASSERT_TRUE(plant_->ok()) << plant_->output().toStdString();
    }
    // tarselctl with TARSEL_CRASH_AT=`crashAt` (when given) and, when
    // `fileLimit` >= 0, no file written past that many bytes.
    static CtlRun run(const QStringList& args, const QString& crashAt = QString(), qint64 fileLimit = -1) {
        test::ChildProgram p;
        p.setProcessEnvironment(test::programEnvironment(
            plant_->app().path(), crashAt.isEmpty() ? QStringList{} : QStringList{"TARSEL_CRASH_AT=" + crashAt}));
        if (fileLimit >= 0)
            p.setChildProcessModifier([fileLimit] {
                ::signal(SIGXFSZ, SIG_IGN);
                struct rlimit l {};
                ::getrlimit(RLIMIT_FSIZE, &l);
                l.rlim_cur = rlim_t(fileLimit);
                ::setrlimit(RLIMIT_FSIZE, &l);
            });
        p.start(test::tarselctlPath(), args);
        CtlRun r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(5000);
            return r;  // code -1: it did not end in time
        }
        r.killed = p.exitStatus() == QProcess::CrashExit;
        r.code = r.killed ? -2 : p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    static QStringList common() {
        return {"--data", plant_->dataRoot(), "--from", "2026/03/09 00:00", "--to", "2026/03/10 12:00",
                "--select", "probe0,probe1,probe2"};
    }
    // The commands that write a file, with `file` as their target.
    static QList<std::pair<QString, QStringList>> writers(const QString& dir, const QString& stem) {
        const QString p = plant_->plant();
        return {
            {"table-csv", QStringList{"table-csv", p} + common() + QStringList{"--out", dir + "/" + stem + ".csv"}},
            {"graph", QStringList{"graph", p} + common() + QStringList{"--png", dir + "/" + stem + ".png"}},
            {"print graph", QStringList{"print", "graph", p} + common() + QStringList{"--pdf", dir + "/" + stem + ".pdf"}},
            {"print table", QStringList{"print", "table", p} + common() + QStringList{"--pdf", dir + "/" + stem + "-t.pdf"}},
            {"export-bmp", QStringList{"export-bmp", p} + common() +
                               QStringList{"--work-area", "14400x8100", "--out", dir + "/" + stem + ".bmp"}},
        };
    }
    static QStringList names(const QString& dir) {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static std::unique_ptr<test::DemoPlant> plant_;
};
std::unique_ptr<test::DemoPlant> WriterFaults::plant_;

// Killed while its file has no name yet, a write leaves nothing; killed
// once the file has its private name beside the target, it leaves that
// name, which the next write of the file removes.
TEST_F(WriterFaults, AKilledWriteLeavesWhatTheNextWriteOfTheFileRemoves) {
    for (const auto& [name, args] : writers("DIR", "out")) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        QStringList a = args;
        for (QString& s : a) s.replace("DIR/", dir.path() + "/");
        const CtlRun unnamed = run(a, "userfile:1");
        ASSERT_TRUE(unnamed.killed) << "not killed: " << unnamed.code << unnamed.err.toStdString();
        EXPECT_EQ(names(dir.path()), QStringList{});
        const CtlRun killed = run(a, "newfilenamed:1");
        ASSERT_TRUE(killed.killed) << "not killed: " << killed.code << killed.err.toStdString();
        const QStringList left = names(dir.path());
        ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
        EXPECT_TRUE(left.first().startsWith(".out")) << left.first().toStdString();
        const CtlRun again = run(a);
        EXPECT_EQ(again.code, 0) << again.err.toStdString();
        const QStringList now = names(dir.path());
        ASSERT_EQ(now.size(), 1) << now.join(' ').toStdString();
        EXPECT_FALSE(now.first().startsWith('.'));
    }
}

TEST_F(WriterFaults, ANamedPipeAtTheTargetIsRefusedAtOnce) {
    for (const auto& [name, args] : writers("DIR", "out")) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        QStringList a = args;
        for (QString& s : a) s.replace("DIR/", dir.path() + "/");
        const QString target = a.last();
        ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        const CtlRun r = run(a);  // a deadline of 30 s
        EXPECT_NE(r.code, -1) << "did not end";
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.contains("named pipe")) << r.err.toStdString();
        struct stat st {};
        EXPECT_TRUE(::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        EXPECT_EQ(names(dir.path()).size(), 1);
    }
}

// A print onto a full disk keeps the old PDF, says why and ends non-zero;
// the disk is a small file system where the test may mount one, else the
// command's file-size limit stands in for it.
TEST_F(WriterFaults, APrintOntoAFullDiskKeepsTheOldPdf) {
    for (const char* what : {"graph", "table"}) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        const bool mounted =
            ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=8m") == 0;
        const QString pdf = dir.filePath("old.pdf");
        const QStringList args = QStringList{"print", what, plant_->plant()} + common() + QStringList{"--pdf", pdf};
        const CtlRun first = run(args);
        ASSERT_EQ(first.code, 0) << first.err.toStdString();
        const QByteArray old = readAll(pdf);
        ASSERT_GT(old.size(), 1000);
        CtlRun r;
        if (mounted) {
            // Fill the disk up to 4 KiB.
            QFile filler(dir.filePath("filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray chunk(4096, 'f');
            while (filler.write(chunk) == chunk.size()) {
            }
            filler.close();
            r = run(args);
        } else {
            r = run(args, QString(), 4096);
        }
        EXPECT_NE(r.code, 0) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains("pages")) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("old.pdf") && r.err.contains("written whole")) << r.err.toStdString();
        EXPECT_EQ(readAll(pdf), old);
        QStringList expected{"old.pdf"};
        if (mounted) expected.prepend("filler");
        EXPECT_EQ(names(dir.path()), expected);
        if (mounted) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
}

// Every writer on a full disk says "<file>: <reason>", the reason the
// system's (no space left, or the file-size limit that stands in for a
// full disk where the test may not mount): never "Unknown error", also
// when part of a write went in before the disk filled.
TEST_F(WriterFaults, AFullDiskIsToldWithTheFileAndItsReason) {
    for (const qint64 left : {qint64(0), qint64(4096)}) {
        for (const auto& [name, args] : writers("DIR", "out")) {
            SCOPED_TRACE(name.toStdString() + " with " + std::to_string(left) + " bytes free");
            QTemporaryDir dir;
            const bool mounted =
                ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=4m") == 0;
            QStringList a = args;
            for (QString& s : a) s.replace("DIR/", dir.path() + "/");
            const QString file = QFileInfo(a.last()).fileName();
            CtlRun r;
            if (mounted) {
                QFile filler(dir.filePath("filler"));
                ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
                const QByteArray page(4096, 'f');
                for (;;) {
                    struct statvfs v {};
                    ASSERT_EQ(::statvfs(QFile::encodeName(dir.path()).constData(), &v), 0);
                    const qint64 free = qint64(v.f_bavail) * qint64(v.f_frsize);
                    if (free <= left) break;
                    const qint64 n = std::min<qint64>(page.size(), free - left);
                    if (filler.write(page.constData(), n) != n) break;
                }
                filler.close();
                r = run(a);
                ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
            } else {
                r = run(a, QString(), left);
            }
            EXPECT_NE(r.code, 0) << r.out.toStdString();
            EXPECT_FALSE(r.err.contains("Unknown error")) << r.err.toStdString();
            const bool named = r.err.contains(file + ": No space left on device") ||
                               r.err.contains(file + ": File too large") ||
                               r.err.contains(file + ": the PDF file could not be written whole");
            EXPECT_TRUE(named) << r.err.toStdString();
        }
    }
}

TEST_F(WriterFaults, TheExtraPageOntoADatabaseIsRefusedWithAMessage) {
    QTemporaryDir dir;
    const QString mdb = dir.filePath("X.mdb");
    const CtlRun r = run(QStringList{"print", "extra", plant_->plant()} + common() + QStringList{"--pdf", mdb});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("X.mdb: a database file is never replaced")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mdb));
}

// A probe file that is a folder or a named pipe is named by every view
// command, which shows the others and exits non-zero.
TEST_F(WriterFaults, AProbeFileThatIsNoFileIsNamed) {
    const QString probe = plant_->file("probe1");
    const QString kept = probe + ".kept";
    ASSERT_TRUE(QFile::rename(probe, kept));
    for (const char* kind : {"a folder", "a named pipe"}) {
        SCOPED_TRACE(kind);
        if (QString(kind) == "a folder") {
            ASSERT_TRUE(QDir().mkdir(probe));
        } else {
            ASSERT_EQ(::mkfifo(QFile::encodeName(probe).constData(), 0600), 0);
        }
        QTemporaryDir dir;
        for (const auto& [name, args] : writers(dir.path(), "v")) {
            SCOPED_TRACE(name.toStdString());
            const CtlRun r = run(args);
            EXPECT_NE(r.code, -1) << "did not end";
            EXPECT_NE(r.code, 0) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("probe1.mdb: ") + kind)) << r.err.toStdString();
            EXPECT_GT(QFileInfo(args.last()).size(), 0);
        }
        if (QString(kind) == "a folder") QDir().rmdir(probe);
        else QFile::remove(probe);
    }
    ASSERT_TRUE(QFile::rename(kept, probe));
}

TEST_F(WriterFaults, DeletingFromAPlantWithoutProbeFilesSaysSo) {
    const QString folder = plant_->dataRoot() + "/data/empty plant";
    ASSERT_TRUE(QDir().mkpath(folder));
    const CtlRun r = run({"delete-data", "empty plant", "--data", plant_->dataRoot(), "--from", "2026/03/09 10:00",
                       "--to", "2026/03/09 10:30", "--yes"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("nothing to delete")) << r.err.toStdString() << r.out.toStdString();
}

// The answers on a plant's config.mdb name the file.
TEST_F(WriterFaults, ConfigMdbFaultsNameTheFile) {
    const QString config = plant_->file("config");
    const QByteArray good = readAll(config);
    const QStringList statsArgs = QStringList{"stats", plant_->plant()} + common();
    const struct {
        const char* name;
        std::function<void()> make;
    } faults[] = {
        {"missing", [&] { QFile::remove(config); }},
        {"not a database",
         [&] {
             QFile f(config);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(8192, 'x'));
         }},
        {"no column fecha",
         [&] {
             db::Database d(config, db::Database::ReadWrite);
             for (const QString& t : d.texts("SELECT name FROM sqlite_master WHERE type='table'"))
                 if (d.texts(QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE name='fecha'").arg(t).toUtf8().constData()).size())
                     d.run(QStringLiteral("ALTER TABLE \"%1\" RENAME COLUMN fecha TO stamp").arg(t).toUtf8().constData());
         }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        f.make();
        for (const QStringList& args : {statsArgs, QStringList{"table-csv", plant_->plant()} + common() +
                                                       QStringList{"--out", QDir::tempPath() + "/w-config.csv"}}) {
            const CtlRun r = run(args);
            EXPECT_NE(r.code, 0);
            EXPECT_TRUE((r.err + r.out).contains("config.mdb")) << args.first().toStdString() << ": " << r.err.toStdString();
        }
        QFile::remove(config);
        QFile out(config);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(good);
    }
    QFile::remove(QDir::tempPath() + "/w-config.csv");
}

// A named pipe in place of a settings file the view commands read (the
// plant's notes.ini and info.ini, the program's config.ini) hangs none of
// them: each ends within the deadline, names
// the file and exits non-zero.
TEST_F(WriterFaults, ASettingsFileThatIsAPipeIsNamedByTheViewCommands) {
    QTemporaryDir dir;
    const QString p = plant_->plant();
    const struct {
        QString file;
        QList<QStringList> commands;
    } cases[] = {
        {plant_->folder() + "/notes.ini",
         {QStringList{"graph", p} + common() + QStringList{"--png", dir.filePath("n.png")},
          QStringList{"print", "extra", p} + common() + QStringList{"--pdf", dir.filePath("n.pdf")}}},
        {plant_->folder() + "/info.ini", {QStringList{"viewer-load", p, "--data", plant_->dataRoot()}}},
        {plant_->app().path() + "/config.ini",
         {QStringList{"table-csv", p} + common() + QStringList{"--out", dir.filePath("c.csv")},
          QStringList{"plants", "list"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString kept = c.file + ".kept";
        const bool had = QFileInfo::exists(c.file);
        if (had) {
            ASSERT_TRUE(QFile::rename(c.file, kept));
        }
        ASSERT_EQ(::mkfifo(QFile::encodeName(c.file).constData(), 0600), 0);
        for (const QStringList& args : c.commands) {
            SCOPED_TRACE(args.first().toStdString());
            const CtlRun r = run(args);
            EXPECT_NE(r.code, -1) << "did not end";
            EXPECT_NE(r.code, 0) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QFileInfo(c.file).fileName() + ": a named pipe")) << r.err.toStdString();
        }
        QFile::remove(c.file);
        if (had) {
            ASSERT_TRUE(QFile::rename(kept, c.file));
        }
    }
}

// A settings save or a plant-list save killed half-way leaves nothing but,
// killed once its new file has its private name, that name beside the
// file; the next save of the same file removes it, and the file itself
// holds the old contents or the new, never half of them.
TEST_F(WriterFaults, AKilledSettingsOrPlantListSaveIsCleanedByTheNextSave) {
    QTemporaryDir dir;
    const QString config = dir.filePath("config.ini");
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[CONFIG]\r\nlanguage=44\r\n");
    }
    const CtlRun unnamed = run({"ini-set", config, "CONFIG", "port", "3"}, "inisave:1");
    ASSERT_TRUE(unnamed.killed) << "not killed: " << unnamed.err.toStdString();
    EXPECT_EQ(names(dir.path()).filter(QRegularExpression("^\\.")), QStringList{});
    const CtlRun killed = run({"ini-set", config, "CONFIG", "port", "3"}, "newfilenamed:1");
    ASSERT_TRUE(killed.killed) << "not killed: " << killed.err.toStdString();
    EXPECT_EQ(names(dir.path()).filter(QRegularExpression("^\\.")).size(), 1) << names(dir.path()).join(' ').toStdString();
    EXPECT_EQ(readAll(config), QByteArray("[CONFIG]\r\nlanguage=44\r\n"));
    const CtlRun again = run({"ini-set", config, "CONFIG", "port", "4"});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(names(dir.path()).filter(QRegularExpression("^\\.")), QStringList{});

    const QString root = dir.filePath("root");
    ASSERT_TRUE(QDir().mkpath(root + "/data"));
    {
        QFile f(root + "/data/plants.lst");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GENERAL]\r\nnumPlants=0\r\n");
    }
    const CtlRun killedAdd = run({"plants", "--data", root, "add", "1234", "North"}, "newfilenamed:1");
    ASSERT_TRUE(killedAdd.killed) << "not killed: " << killedAdd.err.toStdString();
    const QStringList left = names(root + "/data").filter(QRegularExpression("^\\.|new"));
    EXPECT_EQ(left.size(), 1) << left.join(' ').toStdString();
    const CtlRun add = run({"plants", "--data", root, "add", "1234", "North"});
    EXPECT_EQ(add.code, 0) << add.err.toStdString();
    EXPECT_EQ(names(root + "/data").filter(QRegularExpression("^\\.|new|lock")), QStringList{})
        << names(root + "/data").join(' ').toStdString();
}

}  // namespace
