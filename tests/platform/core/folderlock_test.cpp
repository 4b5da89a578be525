// The folder's readers-writer lock: another process's reader holds a
// writer back and the other way round; within the process readers share
// one lock, and a writer that runs inside a paused read (or a read inside a
// writer) never waits for itself.
#include "platform/filefaults.h"
#include "platform/folderlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarsel;
using folderlock::ReadHold;
using folderlock::WriteHold;

namespace {

// Another process that holds the folder's lock (LOCK_SH or LOCK_EX) until
// it is let go.
class OtherHolder {
public:
    OtherHolder(const QString& folder, int op) {
        int ready[2], go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        const QByteArray name = QFile::encodeName(folder);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY);
            const char ok = fd >= 0 && ::flock(fd, op) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            char c;
            (void)!::read(go[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        release_ = go[1];
        char ok = 0;
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y');
        ::close(ready[0]);
    }
    ~OtherHolder() { letGo(); }
    void letGo() {
        if (pid_ <= 0) return;
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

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
        {"a writer of another process holds a reader back", LOCK_EX, false, filefault::Reason::WriterHolds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        OtherHolder other(f.path(), c.otherOp);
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
        other.letGo();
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

}  // namespace
