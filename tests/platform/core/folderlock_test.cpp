// The folder's readers-writer lock: another process's reader holds a
// writer back and the other way round; a waiting writer comes first (no
// read starts while it waits, and a read under way lets go for it); the
// caller's wait between tries can end a wait; within the process readers
// share one lock, and a writer that runs inside a paused read (or a read
// inside a writer, or inside a writer's wait) never waits for itself.
#include "platform/clock.h"
#include "platform/filefaults.h"
#include "platform/folderlock.h"
#include "support/folderholder.h"
#include "support/otherprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <poll.h>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarsel;
using folderlock::ReadHold;
using folderlock::WriteHold;

namespace {

using OtherHolder = test::OtherFolderLock;

using Child = test::OtherProgram;

// A reader of another program of ours: holds the folder until told.
void readerChild(Child& me, const QString& folder) {
    const ReadHold r(folder, 50);
    me.say(r.held() ? 'y' : 'n');
    me.hear();
}

// Whether another process could take the folder's lock `op` at once.
bool otherCouldTake(const QString& folder, int op) {
    const QByteArray name = QFile::encodeName(folder);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY);
        ::_exit(fd >= 0 && ::flock(fd, op | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Folder {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
};

TEST(FolderLock, AnotherProcessHoldsTheOtherSideBackUntilItLetsGo) {
    const struct {
        const char* name;
        int otherOp;
        bool writer;
        filefault::Reason reason;
    } cases[] = {
        {"a reader of another process holds a writer back", LOCK_SH, true, filefault::Reason::ReadersHold},
        {"a writer of another program of ours holds a reader back", 0, false, filefault::Reason::WriterHolds},
        {"another program that locked the folder holds a reader back", LOCK_EX, false,
         filefault::Reason::FolderLocked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        // A writer of ours holds the turn beside the folder.
        std::unique_ptr<Child> writer;
        std::unique_ptr<OtherHolder> other;
        if (c.otherOp == 0) {
            writer = std::make_unique<Child>([&f](Child& me) {
                const WriteHold w(f.path(), 50);
                me.say(w.held() ? 'y' : 'n');
                me.hear();
            });
            ASSERT_EQ(writer->hear(), 'y');
        } else {
            other = std::make_unique<OtherHolder>(f.path(), c.otherOp);
        }
        const auto held = [&](int timeoutMs, QString* error) {
            if (c.writer) {
                const WriteHold w(f.path(), timeoutMs);
                *error = w.error();
                return w.held();
            }
            const ReadHold r(f.path(), timeoutMs);
            *error = r.error();
            return r.held();
        };
        QString error;
        EXPECT_FALSE(held(50, &error));
        EXPECT_EQ(error, filefault::named(f.path(), c.reason));
        EXPECT_EQ(folderlock::readersIn(f.path()), 0);
        EXPECT_FALSE(folderlock::writerIn(f.path()));
        writer.reset();
        other.reset();
        EXPECT_TRUE(held(50, &error)) << error.toStdString();
    }
    // Two readers of two processes read together.
    Folder f;
    OtherHolder reader(f.path(), LOCK_SH);
    const ReadHold r(f.path(), 50);
    EXPECT_TRUE(r.held());
}

TEST(FolderLock, ReadersOfThisProcessShareOneLockUntilTheLastLetsGo) {
    Folder f;
    {
        auto first = std::make_unique<ReadHold>(f.path(), 50);
        const ReadHold second(f.path(), 50);
        ASSERT_TRUE(first->held());
        ASSERT_TRUE(second.held());
        EXPECT_EQ(folderlock::readersIn(f.path()), 2);
        EXPECT_FALSE(otherCouldTake(f.path(), LOCK_EX));
        first.reset();
        EXPECT_FALSE(otherCouldTake(f.path(), LOCK_EX));
        EXPECT_TRUE(otherCouldTake(f.path(), LOCK_SH));
    }
    EXPECT_TRUE(otherCouldTake(f.path(), LOCK_EX));
    // A writer's hold excludes every other process's reader.
    {
        const WriteHold w(f.path(), 50);
        ASSERT_TRUE(w.held());
        EXPECT_FALSE(otherCouldTake(f.path(), LOCK_SH));
    }
    EXPECT_TRUE(otherCouldTake(f.path(), LOCK_EX));
}

// A writer that runs inside the wait of a paused read of this process
// (the read's stack lies below it) takes the lock over at once; the read
// is overtaken, takes the lock again and counts from then.
TEST(FolderLock, AWriterInsideAPausedReadOvertakesIt) {
    Folder f;
    ReadHold read(f.path(), 50);
    ASSERT_TRUE(read.held());
    EXPECT_FALSE(read.overtaken());
    {
        const WriteHold w(f.path(), 50);
        ASSERT_TRUE(w.held()) << w.error().toStdString();
        EXPECT_FALSE(otherCouldTake(f.path(), LOCK_SH));
    }
    EXPECT_TRUE(read.overtaken());
    ASSERT_TRUE(read.retake(50));
    EXPECT_FALSE(read.overtaken());
    EXPECT_FALSE(otherCouldTake(f.path(), LOCK_EX));
    EXPECT_EQ(folderlock::readersIn(f.path()), 1);

    // The same while another process reads too: the writer waits for that
    // one alone, and the paused read is overtaken whatever the outcome.
    OtherHolder other(f.path(), LOCK_SH);
    {
        const WriteHold w(f.path(), 50);
        EXPECT_FALSE(w.held());
    }
    EXPECT_TRUE(read.overtaken());
    ASSERT_TRUE(read.retake(50));
    EXPECT_FALSE(otherCouldTake(f.path(), LOCK_EX));
}

// A read that starts inside a writer of this process (the writer's stack
// lies below it) would wait for itself: it reads at once, overtaken.
TEST(FolderLock, AReadInsideAWriterOfThisProcessDoesNotWaitForIt) {
    Folder f;
    const WriteHold w(f.path(), 50);
    ASSERT_TRUE(w.held());
    const ReadHold r(f.path(), 50);
    EXPECT_TRUE(r.held());
    EXPECT_TRUE(r.overtaken());
}

TEST(FolderLock, AFolderThatIsNotThereNeedsNoReadLockButNoWriterWritesIt) {
    Folder f;
    const QString missing = f.path() + "/no such plant";
    const ReadHold r(missing, 50);
    EXPECT_TRUE(r.held());
    EXPECT_FALSE(r.overtaken());
    EXPECT_FALSE(QDir(missing).exists());
    const WriteHold w(missing, 50);
    EXPECT_FALSE(w.held());
    EXPECT_TRUE(w.error().startsWith("no such plant: ")) << w.error().toStdString();
}

// A reader of another program that says 'y' once it holds the folder
// (waiting up to a minute), then holds it until told.
void patientReader(Child& me, const QString& folder) {
    const ReadHold r(folder, 60000);
    me.say(r.held() ? 'y' : 'n');
    me.hear();
}

// A writer that waits for a read of another program comes first: no read
// of a third program starts while it waits, and it writes as soon as the
// read under way lets go; the third reads after the write.
TEST(FolderLock, AWaitingWriterKeepsNewReadsOut) {
    Folder f;
    Child underWay([&f](Child& me) { readerChild(me, f.path()); });
    ASSERT_EQ(underWay.hear(), 'y');
    std::unique_ptr<Child> newcomer;
    char early = 'x';
    int tries = 0;
    {
        const WriteHold w(f.path(), 30000, [&] {
            if (++tries == 1) {
                newcomer = std::make_unique<Child>([&f](Child& me) { patientReader(me, f.path()); });
                early = newcomer->hear(300);
                underWay.say('.');
            }
            return true;
        });
        EXPECT_TRUE(w.held()) << w.error().toStdString();
        EXPECT_EQ(newcomer->hear(100), 0);
    }
    EXPECT_EQ(early, 0);
    EXPECT_EQ(newcomer->hear(), 'y');
    newcomer->say('.');
    EXPECT_TRUE(QFileInfo(f.path() + "/" + folderlock::kTurnFile).isFile());
}

// A read that keeps the folder (a painting, a read past its turns, a
// program stopped with SIGSTOP) holds a waiting writer back, but no new
// read: once the writer has waited its turn it lets new reads start beside
// that read, and it writes once that read has ended. A read that is
// refused is told truly what holds the folder: only a write under way.
TEST(FolderLock, AReadThatKeepsTheFolderHoldsNoNewReadBackBehindAWaitingWriter) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "a stopped reader" : "a reader that keeps the folder");
        Folder f;
        Child keeper([&f](Child& me) { readerChild(me, f.path()); });
        ASSERT_EQ(keeper.hear(), 'y');
        if (stopped) ::kill(keeper.pid(), SIGSTOP);
        std::unique_ptr<Child> newcomer;
        char late = 0;
        int tries = 0;
        const qint64 start = monotonicMs();
        const WriteHold w(f.path(), 60000, [&] {
            ++tries;
            // Past the writer's turn: a new read of a minute's patience
            // comes, and reads; then the keeper ends.
            if (!newcomer && monotonicMs() - start > folderlock::kTurnBackMs + 300) {
                newcomer = std::make_unique<Child>([&f](Child& me) {
                    ReadHold r(f.path(), 60000);
                    me.say(r.held() ? 'y' : r.error() == filefault::named(f.path(), filefault::Reason::WriterHolds) ? 'w' : 'n');
                });
                late = newcomer->hear();
                if (stopped) ::kill(keeper.pid(), SIGCONT);
                keeper.say('.');
            }
            return true;
        });
        EXPECT_TRUE(w.held()) << w.error().toStdString();
        EXPECT_EQ(late, 'y');
    }
}

// The writer's turn and the gate, timed: a writer that waits for a read
// that keeps the folder gives its turn back after kTurnBackMs, and a new
// read that came meanwhile reads within a second after it (not at once,
// not only at the gate); behind a writer stopped in its wait (the turn
// held, nothing written) a new read waits the gate, then reads.
TEST(FolderLock, TheTurnGivenBackAndTheGateAreTimed) {
    {
        SCOPED_TRACE("a writer that waits gives its turn back");
        Folder f;
        Child keeper([&f](Child& me) { readerChild(me, f.path()); });
        ASSERT_EQ(keeper.hear(), 'y');
        std::unique_ptr<Child> newcomer;
        qint64 began = 0, read = 0;
        const WriteHold w(f.path(), 30000, [&] {
            const qint64 t = monotonicMs();
            if (began == 0) began = t;
            if (!newcomer && t - began >= 500)
                newcomer = std::make_unique<Child>([&f](Child& me) {
                    const ReadHold r(f.path(), 60000);
                    me.say(r.held() ? 'y' : 'n');
                });
            if (newcomer && read == 0 && newcomer->hear(0) != 0) {
                read = monotonicMs();
                keeper.say('.');
            }
            return true;
        });
        EXPECT_TRUE(w.held()) << w.error().toStdString();
        ASSERT_GT(read, 0);
        EXPECT_GE(read - began, folderlock::kTurnBackMs - 100) << "a new read went before the waiting writer";
        EXPECT_LE(read - began, folderlock::kTurnBackMs + 1000) << "the turn was not given back";
    }
    {
        SCOPED_TRACE("a writer stopped in its wait");
        Folder f;
        Child keeper([&f](Child& me) { readerChild(me, f.path()); });
        ASSERT_EQ(keeper.hear(), 'y');
        Child writer([&f](Child& me) {
            const WriteHold w(f.path(), 60000, [&me] {
                me.say('w');
                me.hear(60000);
                return false;
            });
        });
        ASSERT_EQ(writer.hear(), 'w');
        const qint64 came = monotonicMs();
        Child newcomer([&f](Child& me) {
            const ReadHold r(f.path(), 60000);
            me.say(r.held() ? 'y' : 'n');
        });
        EXPECT_EQ(newcomer.hear(12000), 'y');
        const qint64 waited = monotonicMs() - came;
        EXPECT_GE(waited, folderlock::kGateMs - 100);
        EXPECT_LE(waited, 9000);
        writer.say('.');
        keeper.say('.');
    }
}

// A painting: a read of another program that keeps the folder for `ms`
// (it can't take back what it drew), then says 'e'.
void painting(Child& me, const QString& folder, int ms) {
    {
        const ReadHold r(folder, 60000);
        me.say(r.held() ? 'y' : 'n');
        if (r.held()) ::usleep(useconds_t(ms) * 1000);
    }
    me.say('e');
}

// Three programs paint the plant over and over, each as soon as its last
// painting ended, a third of a painting apart, each painting longer than
// the writer's turn and the gate. A writer that comes waits for the
// paintings under way when it began (less than one painting) and the ones
// begun while it gave its turn back (one painting), never for paintings
// begun after: no painting is refused, and the writer writes.
TEST(FolderLock, AWriterBesideOverlappingPaintingsWaitsForThoseUnderWayAndOneMoreAtMost) {
    constexpr int kPaintMs = 9000;
    constexpr int kBoundMs = 2 * kPaintMs + 3000;
    Folder f;
    std::vector<std::unique_ptr<Child>> loops(3);
    int refused = 0;
    const auto paint = [&](size_t i) {
        loops[i] = std::make_unique<Child>([&f](Child& me) { painting(me, f.path(), kPaintMs); });
    };
    for (size_t i = 0; i < loops.size(); ++i) {
        if (i > 0) ::usleep(kPaintMs / 3 * 1000);
        paint(i);
        ASSERT_EQ(loops[i]->hear(), 'y');
    }
    const qint64 began = monotonicMs();
    {
        const WriteHold w(f.path(), kBoundMs, [&] {
            for (size_t i = 0; i < loops.size(); ++i) {
                const char c = loops[i]->hear(0);
                if (c == 'n') ++refused;
                if (c == 'e') paint(i);
            }
            return true;
        });
        EXPECT_TRUE(w.held()) << w.error().toStdString();
        EXPECT_LE(monotonicMs() - began, kBoundMs);
    }
    for (auto& loop : loops) {
        ::kill(loop->pid(), SIGKILL);
        loop.reset();
    }
    EXPECT_EQ(refused, 0);
}

// A test that says something to another program of ours that has ended (a
// failed expectation ended it early) goes on: no SIGPIPE ends the test
// program, and the tests after it run.
TEST(FolderLock, SayingSomethingToAnotherProgramThatEndedEndsNothing) {
    Child gone([](Child&) {});
    EXPECT_EQ(gone.hear(), 0);
    for (int i = 0; i < 3; ++i) gone.say('.');
    EXPECT_EQ(gone.hear(10), 0);
}

// What holds the folder, as a reader refused at its deadline is told: a
// flush's or a deletion's write under way of another program of ours.
TEST(FolderLock, AReaderRefusedForAWriteUnderWayIsToldWhatWrites) {
    const struct {
        folderlock::WriterKind kind;
        filefault::Reason told;
    } cases[] = {
        {folderlock::WriterKind::Flush, filefault::Reason::WriterHolds},
        {folderlock::WriterKind::Deletion, filefault::Reason::DeletionHolds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        Folder f;
        Child writer([&](Child& me) {
            const WriteHold w(f.path(), 50, {}, c.kind);
            me.say(w.held() ? 'y' : 'n');
            me.hear();
        });
        ASSERT_EQ(writer.hear(), 'y');
        const ReadHold r(f.path(), 100);
        EXPECT_FALSE(r.held());
        EXPECT_EQ(r.error(), filefault::named(f.path(), c.told));
        writer.say('.');
    }
}

// A read of another program under way, asked at its pause, sees the waiting
// writer, lets the folder go, and takes it again once the writer is done.
TEST(FolderLock, AReadUnderWayLetsGoForAWaitingWriterAndTakesTheFolderAfterIt) {
    Folder f;
    Child reader([&f](Child& me) {
        ReadHold r(f.path(), 50);
        me.say(r.held() ? 'y' : 'n');
        // Its pauses: a slice of reading, then the question.
        for (int i = 0; i < 6000 && !r.writerWaits(); ++i) ::usleep(5000);
        if (!r.writerWaits()) return me.say('n');
        r.letGoForWriter();
        me.say(r.overtaken() ? 'g' : 'n');
        me.say(r.retake(30000) && !r.overtaken() ? 'r' : 'n');
    });
    ASSERT_EQ(reader.hear(), 'y');
    {
        const WriteHold w(f.path(), 30000);
        ASSERT_TRUE(w.held()) << w.error().toStdString();
        EXPECT_EQ(reader.hear(), 'g');
        EXPECT_FALSE(otherCouldTake(f.path(), LOCK_SH));
    }
    EXPECT_EQ(reader.hear(), 'r');
}

// The caller's wait between tries ends a wait: nothing is held, nothing is
// said, and the turn is let go again.
TEST(FolderLock, TheCallersWaitEndsAWaitOnEitherSide) {
    Folder f;
    {
        OtherHolder reader(f.path(), LOCK_SH);
        int calls = 0;
        const WriteHold w(f.path(), 60000, [&calls] { return ++calls < 3; });
        EXPECT_FALSE(w.held());
        EXPECT_TRUE(w.stopped());
        EXPECT_TRUE(w.error().isEmpty()) << w.error().toStdString();
        EXPECT_EQ(calls, 3);
        Child newcomer([&f](Child& me) { readerChild(me, f.path()); });
        EXPECT_EQ(newcomer.hear(), 'y');
        newcomer.say('.');
    }
    Child writer([&f](Child& me) {
        const WriteHold w(f.path(), 50);
        me.say(w.held() ? 'y' : 'n');
        me.hear();
    });
    ASSERT_EQ(writer.hear(), 'y');
    int calls = 0;
    const ReadHold r(f.path(), 60000, [&calls] { return ++calls < 3; });
    EXPECT_FALSE(r.held());
    EXPECT_TRUE(r.stopped());
    EXPECT_TRUE(r.error().isEmpty()) << r.error().toStdString();
    EXPECT_EQ(calls, 3);
    writer.say('.');
}

// A read that starts inside the wait of a writer of this process (a click
// in the window while a flush waits) reads the folder as it stands, without
// waiting for that writer and without letting go of its turn.
TEST(FolderLock, AReadInsideTheWaitOfAWriterOfThisProcessReadsBeforeIt) {
    Folder f;
    OtherHolder reader(f.path(), LOCK_SH);
    bool readHeld = false, readYields = true;
    std::unique_ptr<Child> newcomer;
    char early = 'x';
    {
        const WriteHold w(f.path(), 60000, [&] {
            {
                const ReadHold r(f.path(), 50);
                readHeld = r.held();
                readYields = r.writerWaits();
            }
            newcomer = std::make_unique<Child>([&f](Child& me) { patientReader(me, f.path()); });
            early = newcomer->hear(300);
            return false;
        });
        EXPECT_TRUE(w.stopped());
    }
    EXPECT_TRUE(readHeld);
    EXPECT_FALSE(readYields);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(newcomer->hear(), 'y');
    newcomer->say('.');
    newcomer.reset();
    reader.letGo();
    EXPECT_TRUE(otherCouldTake(f.path(), LOCK_EX));
}

// Only read access is needed to take the turn: the turn file is readable by
// everyone who can read the folder, whatever the writer's umask.
TEST(FolderLock, TheTurnFileIsReadableWhateverTheUmask) {
    Folder f;
    const mode_t old = ::umask(077);
    { const WriteHold w(f.path(), 50); }
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f.path() + "/" + folderlock::kTurnFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A turn file that can't be used is made again by the writer, which may
// write the folder, never following a link and never opening a pipe
// blocking, also when it goes or is replaced while the writer waits; the
// writer then keeps new reads out as ever. What it can't remove (a folder
// with a file in it) is told once, naming the file and what to do.
TEST(FolderLock, AWriterMakesAnUnusableTurnFileAgainOrTellsIt) {
    enum class Then { MadeAgain, Told };
    const struct {
        const char* name;
        std::function<void(const QString& turn, const QString& folder)> make;
        std::function<void(const QString& turn)> whileWaiting;
        Then then;
    } cases[] = {
        {"a named pipe", [](const QString& t, const QString&) { ::mkfifo(QFile::encodeName(t).constData(), 0644); }, {},
         Then::MadeAgain},
        {"an empty folder", [](const QString& t, const QString&) { QDir().mkdir(t); }, {}, Then::MadeAgain},
        {"a link", [](const QString& t, const QString& folder) {
             QFile::link(folder + "/other", t);
         }, {}, Then::MadeAgain},
        {"a hard link", [](const QString& t, const QString& folder) {
             ::link(QFile::encodeName(folder + "/other").constData(), QFile::encodeName(t).constData());
         }, {}, Then::MadeAgain},
        {"removed while the writer waits", {}, [](const QString& t) { QFile::remove(t); }, Then::MadeAgain},
        {"replaced while the writer waits", {},
         [](const QString& t) {
             QFile n(t + ".new");
             n.open(QIODevice::WriteOnly);
             n.close();
             ::rename(QFile::encodeName(t + ".new").constData(), QFile::encodeName(t).constData());
         },
         Then::MadeAgain},
        {"a folder with a file in it", [](const QString& t, const QString&) {
             QDir().mkdir(t);
             QFile in(t + "/x");
             in.open(QIODevice::WriteOnly);
         }, {}, Then::Told},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        const QString turn = f.path() + "/" + folderlock::kTurnFile;
        {
            QFile other(f.path() + "/other");
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("kept");
        }
        if (c.make) c.make(turn, f.path());
        if (c.whileWaiting) { const WriteHold first(f.path(), 50); }
        QStringList told;
        folderlock::setTurnFaultSink([&told](const QString& text) { told << text; });
        Child underWay([&f](Child& me) { readerChild(me, f.path()); });
        ASSERT_EQ(underWay.hear(), 'y');
        std::unique_ptr<Child> newcomer;
        char early = 'x';
        int tries = 0;
        {
            const WriteHold w(f.path(), 30000, [&] {
                ++tries;
                if (tries == 1 && c.whileWaiting) c.whileWaiting(turn);
                if (tries == 3) {
                    newcomer = std::make_unique<Child>([&f](Child& me) { patientReader(me, f.path()); });
                    early = newcomer->hear(300);
                    if (early == 'y') newcomer->say('.');  // not kept out: it reads and ends
                    underWay.say('.');
                }
                return true;
            });
            EXPECT_TRUE(w.held()) << w.error().toStdString();
        }
        ASSERT_TRUE(newcomer);
        if (early == 0) {
            EXPECT_EQ(newcomer->hear(), 'y');
            newcomer->say('.');
        }
        folderlock::setTurnFaultSink({});
        QFile other(f.path() + "/other");
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_EQ(other.readAll(), "kept");
        struct stat st {};
        if (c.then == Then::MadeAgain) {
            EXPECT_EQ(early, 0);
            ASSERT_EQ(::lstat(QFile::encodeName(turn).constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        } else {
            EXPECT_EQ(early, 'y');
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(folderlock::kTurnFile)) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(filefault::text(filefault::Reason::TurnFileUnusable))) << told[0].toStdString();
            // Told once a run.
            { const WriteHold again(f.path(), 50); }
            EXPECT_EQ(told.size(), 1);
        }
    }
}

// Another user's turn file that this user may not open (mode 0000, 0400,
// 0600, as an older run of another member left it): a writer that may
// write the folder makes it again, its own; one that may not says so once,
// and what to do: where the folder's sticky bit keeps it from removing the
// file, to ask the file's owner (named), the folder's or an administrator.
TEST(FolderLock, AnotherUsersTurnFileThisUserMayNotOpenIsMadeAgainOrTold) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    constexpr uid_t kOther = 4242;
    const struct {
        mode_t fileMode;
        mode_t folderMode;
        char then;  // 'm': made again, 't': told, 's': told the sticky bit's way
    } cases[] = {
        {0000, 0777, 'm'}, {0400, 0777, 'm'}, {0600, 0777, 'm'}, {0600, 0755, 't'}, {0600, 01777, 's'},
    };
    const QString sticky = filefault::text(filefault::Reason::TurnFileSticky);
    ASSERT_TRUE(sticky.contains("/*owner*/"));
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::asprintf("file %o, folder %o", c.fileMode, c.folderMode).toStdString());
        Folder f;
        const QString turn = f.path() + "/" + folderlock::kTurnFile;
        { const WriteHold root(f.path(), 50); }
        ASSERT_EQ(::chmod(QFile::encodeName(turn).constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(f.path()).constData(), c.folderMode), 0);
        Child other([&](Child& me) {
            if (!me.becomeUser(kOther, kOther)) return me.say('u');
            char told = 0;
            folderlock::setTurnFaultSink([&](const QString& text) {
                if (!text.contains(folderlock::kTurnFile)) told = '?';
                else if (text.endsWith(QString(sticky).replace("/*owner*/", "root"))) told = 's';
                else if (text.endsWith(filefault::text(filefault::Reason::TurnFileUnusable))) told = 't';
                else told = '?';
            });
            const WriteHold w(f.path(), 50);
            struct stat st {};
            const bool made = ::lstat(QFile::encodeName(turn).constData(), &st) == 0 && st.st_uid == kOther &&
                              S_ISREG(st.st_mode);
            me.say(!w.held() ? 'n' : made ? 'm' : told != 0 ? told : '?');
        });
        EXPECT_EQ(other.hear(), c.then);
    }
}

}  // namespace
