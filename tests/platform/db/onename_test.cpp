// One name per database file, and journals that are the file's own:
//  - a database file that is a link, or has other hard links, is refused
//    by name for reading and for writing, and nothing is written into it;
//    a file attached to a connection is refused alike;
//  - a journal left by a writer killed inside its transaction (its pages
//    already in the file) is rolled back by the next open, for reading as
//    for writing;
//  - a journal that is not the file's own (another file's copied beside
//    it, with or without its mark; one beside an older copy of the file put
//    back) leaves the file as it was, passing the integrity check, and the
//    open names the journal;
//  - a journal's name that is no regular file with one name is refused,
//    named with what stands there, within a bound (a fifo never waits);
//  - a view that opens the file while a writer of another program is in
//    its transaction (its pages spilled into the file) never touches the
//    writer's journal: the writer's commit stands whole.
#include "platform/crashpoint.h"
#include "platform/db.h"
#include "platform/dbfilelayer.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "platform/leftjournal.h"
#include "support/filebytes.h"
#include "support/otherprogram.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace tarsel;
using db::Database;

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// A database of `rows` samples made outside the layer; their dates are
// `width` characters of text each (files of other widths lay their pages
// out otherwise) that begin with `lead`.
QString makeRows(const QString& path, int rows, int width = 8, const char* lead = "0") {
    QDir().mkpath(QFileInfo(path).path());
    SQLite::Database d(native(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    d.exec("CREATE TABLE data (date TEXT, value REAL, PF INTEGER DEFAULT 0)");
    d.exec("CREATE INDEX pf ON data (PF)");
    SQLite::Statement ins(d, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                             "INSERT INTO data SELECT printf('%s%0*d', ?, ?, i), i, i FROM n");
    ins.bind(1, rows);
    ins.bind(2, lead);
    ins.bind(3, width - 1);
    ins.exec();
    return path;
}

// The file's rows: their count and the sum of their values, read by the
// library alone (no journal beside the file).
std::pair<long long, double> contents(const QString& path) {
    SQLite::Database d(native(path).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(d, "SELECT count(*), total(value) FROM data");
    q.executeStep();
    return {q.getColumn(0).getInt64(), q.getColumn(1).getDouble()};
}

bool passesIntegrityCheck(const QString& path) {
    SQLite::Database d(native(path).toStdString(), SQLite::OPEN_READONLY);
    return d.execAndGet("PRAGMA integrity_check").getString() == "ok";
}

// A writer of another program that changes every page of `path` in one
// transaction and ends there (killed): its journal stays beside the file,
// and its pages are in the file already (the cache is too small to keep
// them). The journal keeps the file's first page as it was.
void killWriterInTransaction(const QString& path) {
    const QByteArray before = test::readAll(path);
    {
        test::OtherProgram writer([&](test::OtherProgram&) {
            sqlite3* h = nullptr;
            sqlite3_open_v2(native(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(h,
                         "PRAGMA cache_size = 10; BEGIN; PRAGMA user_version = 7; "
                         "UPDATE data SET value = value + 1000000",
                         nullptr, nullptr, nullptr);
            ::_exit(0);  // no commit, no rollback: the process ends here
        });
    }
    ASSERT_GT(QFileInfo(path + "-journal").size(), 0) << "no journal left";
    ASSERT_NE(test::readAll(path), before) << "no page reached the file";
}

// The file's bytes now; then two commits, and a writer killed inside a
// third.
QByteArray laterWritesThenAKilledOne(const QString& file) {
    const QByteArray older = test::readAll(file);
    {
        SQLite::Database d(native(file).toStdString(), SQLite::OPEN_READWRITE);
        d.exec("INSERT INTO data SELECT date, value, PF FROM data");
        d.exec("DELETE FROM data WHERE rowid % 3 = 0");
    }
    killWriterInTransaction(file);
    return older;
}

class OneName : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        dbfiles::install();
    }
    // A file in a plant folder (directly under a "data" folder) or in any
    // other folder.
    QString plantFile(const QString& name) const { return dir.path() + "/data/P1/" + name; }
    QString otherFile(const QString& name) const { return dir.path() + "/work/" + name; }
    QTemporaryDir dir;
};

}  // namespace

// ---- one name --------------------------------------------------------

TEST_F(OneName, ADatabaseWithASecondNameIsRefusedForReadingAndWriting) {
    const struct {
        const char* kind;
        std::function<void(const QString& file, const QString& name)> make;
        const char* told;
    } cases[] = {
        {"a link", [](const QString& f, const QString& n) { ASSERT_TRUE(QFile::link(f, n)); }, "a link: "},
        {"a link to a missing file", [](const QString&, const QString& n) { ASSERT_TRUE(QFile::link("nosuch.mdb", n)); },
         "a link: "},
        {"a hard link",
         [](const QString& f, const QString& n) { ASSERT_EQ(::link(native(f).constData(), native(n).constData()), 0); },
         "a file with other hard links: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QDir(dir.path() + "/data/P1").removeRecursively();
        const QString file = makeRows(plantFile("probe0.mdb"), 50);
        const QString name = plantFile("probe1.mdb");
        c.make(file, name);
        const QByteArray before = test::readAll(file);
        for (const Database::Mode mode : {Database::ReadOnly, Database::ReadWrite}) {
            Database d(name, mode);
            EXPECT_FALSE(d.ok());
            EXPECT_TRUE(d.error().startsWith("Cannot open " + name + ": " + c.told)) << d.error().toStdString();
            EXPECT_EQ(db::openCount(), 0);
        }
        // The file itself, under a second name, is refused too; the name
        // it has alone is not.
        Database own(file);
        EXPECT_EQ(own.ok(), QString(c.kind) != "a hard link") << own.error().toStdString();
        if (own.ok()) {
            // A connection attaches no file with other names either.
            ASSERT_EQ(::link(native(file).constData(), native(plantFile("probe2.mdb")).constData()), 0);
            EXPECT_FALSE(own.run("ATTACH DATABASE ? AS other", {plantFile("probe2.mdb")}));
        }
        EXPECT_EQ(test::readAll(file), before);
    }
}

// ---- journals --------------------------------------------------------

// A writer killed inside its transaction: the next open, for reading or
// for writing, in a plant folder or not, reads the file as it was last
// committed, and no journal is left.
TEST_F(OneName, AWritersOwnJournalIsRolledBackByTheNextOpen) {
    for (const bool plant : {true, false}) {
        for (const Database::Mode mode : {Database::ReadOnly, Database::ReadWrite}) {
            SCOPED_TRACE(std::string(plant ? "plant folder" : "other folder") + (mode == Database::ReadOnly ? ", read" : ", write"));
            const QString file = plant ? plantFile("probe0.mdb") : otherFile("tempdata.mdb");
            QFile::remove(file);
            makeRows(file, 3000);
            const auto committed = contents(file);
            killWriterInTransaction(file);
            {
                Database d(file, mode);
                ASSERT_TRUE(d.ok()) << d.error().toStdString();
            }
            EXPECT_FALSE(QFileInfo::exists(file + "-journal"));
            EXPECT_TRUE(passesIntegrityCheck(file));
            EXPECT_EQ(contents(file), committed);
            EXPECT_TRUE(QDir(QFileInfo(file).path()).entryList({".rollback-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
        }
    }
}

// Readers of another program that keep the file (a shared lock of the
// library's) past the wait for it: the journal is neither played unchecked
// nor left to the library to play once they let go; the open is refused
// naming it, and once they have let go the next open rolls it back.
TEST_F(OneName, AJournalReadersKeepPastTheWaitIsToldAndRolledBackAfter) {
    const QString file = plantFile("probe0.mdb");
    makeRows(file, 3000);
    const auto committed = contents(file);
    killWriterInTransaction(file);
    const QByteArray journal = test::readAll(file + "-journal");
    {
        test::OtherProgram reader([&](test::OtherProgram& me) {
            // One byte of the library's shared range, as a reader holds it.
            const int fd = ::open(native(file).constData(), O_RDONLY | O_CLOEXEC);
            struct flock shared {};
            shared.l_type = F_RDLCK;
            shared.l_whence = SEEK_SET;
            shared.l_start = 0x40000000 + 2;
            shared.l_len = 1;
            me.say(fd >= 0 && ::fcntl(fd, F_SETLK, &shared) == 0 ? 'r' : 'x');
            me.hear();
        });
        ASSERT_EQ(reader.hear(), 'r');
        for (const bool forWriting : {false, true}) {
            SCOPED_TRACE(forWriting ? "for writing" : "for reading");
            const leftjournal::Outcome o = leftjournal::settle(file, forWriting, 300);
            EXPECT_TRUE(o.refused);
            EXPECT_TRUE(o.reason.contains("probe0.mdb-journal")) << o.reason.toStdString();
            EXPECT_EQ(test::readAll(file + "-journal"), journal);
        }
        reader.say('g');
    }
    {
        Database d(file, Database::ReadOnly);
        ASSERT_TRUE(d.ok()) << d.error().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(file + "-journal"));
    EXPECT_TRUE(passesIntegrityCheck(file));
    EXPECT_EQ(contents(file), committed);
}

// A journal that is not the file's own never changes the file: the open
// is refused, for reading and for writing, naming the journal, and the
// file, once the journal is moved away, passes the check with its rows.
TEST_F(OneName, AJournalThatIsNotTheFilesOwnLeavesTheFileAsItWas) {
    const struct {
        const char* kind;
        bool plant;
        // Leaves a journal beside `file` that is not its own; `other` is a
        // file of the same folder.
        std::function<void(const QString& file, const QString& other)> make;
    } cases[] = {
        // Another file's journal copied beside it: in a plant folder its
        // missing mark tells it, even where the two files are laid out
        // alike.
        {"another file's journal, copied", true,
         [](const QString& file, const QString& other) {
             makeRows(other, 3000, 8, "9");
             killWriterInTransaction(other);
             ASSERT_TRUE(QFile::copy(other + "-journal", file + "-journal"));
         }},
        // ... copied with its mark, which names the other file.
        {"another file's journal with its mark", true,
         [](const QString& file, const QString& other) {
             makeRows(other, 3000, 8, "9");
             killWriterInTransaction(other);
             ASSERT_TRUE(QFile::copy(other + "-journal", file + "-journal"));
             char mark[32];
             const ssize_t n = ::getxattr(native(other + "-journal").constData(), "user.tarsel.file", mark, sizeof mark);
             ASSERT_GT(n, 0) << "the writer's journal has no mark";
             ASSERT_EQ(::setxattr(native(file + "-journal").constData(), "user.tarsel.file", mark, size_t(n), 0), 0);
         }},
        // Outside a plant folder, a journal without the mark is played into
        // a copy first: another file's (its pages laid out otherwise)
        // fails the check there.
        {"another file's journal, elsewhere", false,
         [](const QString& file, const QString& other) {
             makeRows(other, 3000, 40);
             killWriterInTransaction(other);
             ASSERT_TRUE(QFile::copy(other + "-journal", file + "-journal"));
         }},
        // A killed write's journal beside an older copy of the file put
        // back: as a new file, the journal's mark names the file that was;
        // copied over the file itself, the file's change counter is not
        // the one the journal kept.
        {"an older copy put back as a new file", false,
         [](const QString& file, const QString&) {
             const QByteArray older = laterWritesThenAKilledOne(file);
             ASSERT_TRUE(QFile::remove(file));
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(older);
         }},
        {"an older copy put back over the file", false,
         [](const QString& file, const QString&) {
             const QByteArray older = laterWritesThenAKilledOne(file);
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
             out.write(older);
         }},
        // ... one commit older, which changed values only: played back,
        // the file would pass the check, but hold the later values.
        {"a copy one commit older put back over the file", false,
         [](const QString& file, const QString&) {
             const QByteArray older = test::readAll(file);
             SQLite::Database(native(file).toStdString(), SQLite::OPEN_READWRITE).exec("UPDATE data SET value = value + 1");
             killWriterInTransaction(file);
             QFile out(file);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
             out.write(older);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QDir(dir.path() + "/data").removeRecursively();
        QDir(dir.path() + "/work").removeRecursively();
        const QString file = c.plant ? plantFile("probe1.mdb") : otherFile("probe1.mdb");
        const QString other = c.plant ? plantFile("probe2.mdb") : otherFile("probe2.mdb");
        makeRows(file, 3000);
        c.make(file, other);
        const QByteArray before = test::readAll(file);
        for (const Database::Mode mode : {Database::ReadOnly, Database::ReadWrite}) {
            Database d(file, mode);
            EXPECT_FALSE(d.ok());
            EXPECT_TRUE(d.error().contains("its journal probe1.mdb-journal is not its own")) << d.error().toStdString();
        }
        EXPECT_EQ(test::readAll(file), before);
        EXPECT_TRUE(QFileInfo::exists(file + "-journal"));
        QFile::rename(file + "-journal", file + ".moved");
        EXPECT_TRUE(passesIntegrityCheck(file));
        EXPECT_EQ(test::readAll(file), before);
    }
}

// A journal's name that is no regular file with one name is refused,
// named with what stands there, and never opened: the open ends at once
// (a fifo would keep it waiting for a writer that never comes).
TEST_F(OneName, AJournalsNameThatIsNoRegularFileIsRefusedAtOnce) {
    const struct {
        const char* kind;
        std::function<void(const QString& journal)> make;
        const char* told;
    } cases[] = {
        {"a fifo", [](const QString& j) { ASSERT_EQ(::mkfifo(native(j).constData(), 0644), 0); }, "a named pipe, not a file"},
        {"a folder", [](const QString& j) { ASSERT_TRUE(QDir().mkdir(j)); }, "a folder"},
        {"a link", [](const QString& j) { ASSERT_TRUE(QFile::link("probe2.mdb", j)); }, "a link, not a file"},
        {"a hard link",
         [](const QString& j) {
             const QString other = QFileInfo(j).path() + "/probe2.mdb";
             ASSERT_EQ(::link(native(other).constData(), native(j).constData()), 0);
         },
         "a file with other hard links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QDir(dir.path() + "/data").removeRecursively();
        const QString file = makeRows(plantFile("probe1.mdb"), 100);
        makeRows(plantFile("probe2.mdb"), 100);
        const QByteArray other = test::readAll(plantFile("probe2.mdb"));
        c.make(file + "-journal");
        for (const Database::Mode mode : {Database::ReadOnly, Database::ReadWrite}) {
            // In a program of its own, so a wait that never ends is seen.
            test::OtherProgram view([&](test::OtherProgram& me) {
                Database d(file, mode);
                const QString want = QStringLiteral("its journal probe1.mdb-journal is never opened: ") + c.told;
                me.say(!d.ok() && d.error().contains(want) ? 'r' : 'x');
            });
            EXPECT_EQ(view.hear(20000), 'r') << "not refused, or not within the bound";
            if (view.hear(0) == 0) ::kill(view.pid(), SIGKILL);
        }
        EXPECT_EQ(test::readAll(plantFile("probe2.mdb")), other);
    }
}

// A view of another program that opens the file while a writer is inside
// its transaction, its pages already spilled into the file: the view
// leaves the writer's journal alone and waits for the commit, which stands
// whole.
TEST_F(OneName, AViewBesideALiveWritersJournalLeavesItAlone) {
    for (const bool plant : {true, false}) {
        SCOPED_TRACE(plant ? "plant folder" : "other folder");
        const QString file = plant ? plantFile("probe0.mdb") : otherFile("probe0.mdb");
        QFile::remove(file);
        makeRows(file, 3000);
        const double committedSum = contents(file).second + 3000 * 1000000.0;
        test::OtherProgram writer([&](test::OtherProgram& me) {
            sqlite3* h = nullptr;
            sqlite3_open_v2(native(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(h, 30000);
            const int changed = sqlite3_exec(h, "PRAGMA cache_size = 10; BEGIN; UPDATE data SET value = value + 1000000",
                                             nullptr, nullptr, nullptr);
            me.say(changed == SQLITE_OK ? 's' : 'x');
            if (me.hear() != 'c') return;
            me.say(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 'd' : 'x');
            sqlite3_close(h);
        });
        ASSERT_EQ(writer.hear(), 's');
        ASSERT_GT(QFileInfo(file + "-journal").size(), 0);
        test::OtherProgram view([&](test::OtherProgram& me) {
            // Told once the journal was settled, before the file is read.
            setPointObserver([&](const char* point) {
                if (std::string(point) == "journalsettled") me.say('v');
            });
            Database d(file, Database::ReadOnly);
            me.say(d.ok() ? 'o' : 'x');
        });
        ASSERT_EQ(view.hear(), 'v');
        writer.say('c');
        EXPECT_EQ(writer.hear(), 'd');
        EXPECT_EQ(view.hear(), 'o');
        EXPECT_FALSE(QFileInfo::exists(file + "-journal"));
        EXPECT_TRUE(passesIntegrityCheck(file));
        EXPECT_EQ(contents(file), std::make_pair(3000LL, committedSum));
    }
}

// The refusals' reasons read as their own English text without the
// language files, that of data/language/44.lan, and in Spanish as a text
// of their own.
TEST(OneNameTexts, EveryReasonHasItsEnglishAndSpanishText) {
    const QString folder = test::sourceDir() + "/data/language";
    ini::clearCache();
    filefault::setTextSource({});
    for (int r = int(filefault::Reason::DatabaseLink); r <= int(filefault::Reason::JournalNotRolledBack); ++r) {
        const QString key = QString::number(r);
        const QString own = filefault::text(filefault::Reason(r));
        EXPECT_FALSE(own.isEmpty()) << "FILES/" << r;
        EXPECT_EQ(own, ini::read(folder + "/44.lan", "FILES", key)) << "FILES/" << r;
        const QString spanish = ini::read(folder + "/34.lan", "FILES", key);
        EXPECT_FALSE(spanish.isEmpty()) << "FILES/" << r;
        EXPECT_NE(spanish, own) << "FILES/" << r;
    }
}
