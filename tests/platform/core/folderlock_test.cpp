// The folder's readers-writer lock: another process's reader holds a
// writer back and the other way round; a waiting writer comes first (no
// read starts while it waits, and a read under way lets go for it); the
// caller's wait between tries can end a wait; within the process readers
// share one lock, and a writer that runs inside a paused read (or a read
// inside a writer, or inside a writer's wait) never waits for itself.
#include "platform/filefaults.h"
#include "platform/folderlock.h"
#include "support/folderholder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarsel;
using folderlock::ReadHold;
using folderlock::WriteHold;

namespace {

using OtherHolder = test::OtherFolderLock;

// Another process that runs `body` (this program's lock code, as another
// program of ours would run it); the two sides speak in single characters.
class Child {
public:
    explicit Child(const std::function<void(Child&)>& body) {
        int up[2], down[2];
        EXPECT_EQ(::pipe(up), 0);
        EXPECT_EQ(::pipe(down), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            out_ = up[1];
            in_ = down[0];
            folderlock::forgetInheritedHolds();
            body(*this);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        in_ = up[0];
        out_ = down[1];
    }
    ~Child() {
        ::close(out_);
        ::close(in_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    // Either side: sends one character; waits for the other side's next
    // one (0 when none came in 30 s or the other side ended).
    void say(char c) { (void)!::write(out_, &c, 1); }
    char hear() {
        pollfd p{in_, POLLIN, 0};
        if (::poll(&p, 1, 30000) != 1) return 0;
        char c = 0;
        return ::read(in_, &c, 1) == 1 ? c : 0;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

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

// A writer that waits for a read of another program comes first: no read
// of a third program starts while it waits, and it writes as soon as the
// read under way lets go.
TEST(FolderLock, AWaitingWriterKeepsNewReadsOut) {
    Folder f;
    Child underWay([&f](Child& me) { readerChild(me, f.path()); });
    ASSERT_EQ(underWay.hear(), 'y');
    char late = 0;
    int tries = 0;
    const WriteHold w(f.path(), 30000, [&] {
        if (++tries == 1) {
            Child newcomer([&f](Child& me) {
                const ReadHold r(f.path(), 200);
                me.say(r.held() ? 'y' : r.error() == filefault::named(f.path(), filefault::Reason::WriterHolds) ? 'w' : 'n');
            });
            late = newcomer.hear();
            underWay.say('.');
        }
        return true;
    });
    EXPECT_TRUE(w.held()) << w.error().toStdString();
    EXPECT_EQ(late, 'w');
    EXPECT_TRUE(QFileInfo(f.path() + "/" + folderlock::kTurnFile).isFile());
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
    char late = 0;
    const WriteHold w(f.path(), 60000, [&] {
        {
            const ReadHold r(f.path(), 50);
            readHeld = r.held();
            readYields = r.writerWaits();
        }
        Child newcomer([&f](Child& me) {
            const ReadHold r(f.path(), 100);
            me.say(r.held() ? 'y' : 'w');
        });
        late = newcomer.hear();
        return false;
    });
    EXPECT_TRUE(w.stopped());
    EXPECT_TRUE(readHeld);
    EXPECT_FALSE(readYields);
    EXPECT_EQ(late, 'w');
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

}  // namespace
