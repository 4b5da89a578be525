#pragma once
// A readers-writer lock on a folder, across processes and within this one,
// in which a waiting writer comes first.
// Readers hold it shared for the whole of a read of several of the folder's
// files; a writer holds it exclusively while it changes several files that
// a reader must see change together (all of the change or none of it).
//
// Across processes it is the system's advisory lock (flock) on the folder
// itself: a reader makes nothing in the folder, and a killed holder's lock
// goes with its process. Beside it the folder holds a turn file
// (kTurnFile), which the first writer makes: a writer holds the turn
// exclusively while it waits for the reads under way and while it writes,
// and a reader takes the turn for a moment before it takes the folder, so
// no new read starts while a writer waits for reads that let go. A read
// under way asks at each of its pauses whether a writer of another program
// waits (writerWaits) and, when one does, lets the folder go
// (letGoForWriter) and starts over after the write.
// No read is kept out for a write that is not under way, and a writer
// waits at most for the reads that held the folder when it began to wait
// (and one slice of each later read that lets go):
//  - a writer that has waited kTurnBackMs while reads that held the folder
//    when it began to wait keep it (a read past its turns, a painting, a
//    stopped program) gives the turn back, once, until those reads have
//    ended: meanwhile new reads start beside them. It still waits, marked
//    on the turn file: a read that began before its wait lets go for it at
//    its next pause (a stopped one once it goes on), and waits for its
//    write before it reads again. Then it takes the turn again and keeps it
//    to its write (marked so on the turn file): the reads begun meanwhile
//    let go at their pause, or it waits for their end;
//  - a new read that finds the turn taken but no write under way waits
//    kGateMs at most, then reads beside the writer's wait, never letting
//    go for it (a writer stopped in its wait). Behind a writer that keeps
//    its turn to its write, it first waits for the reads begun before it
//    (which that writer waits for too), kKeptTurnWaitMs at most, so reads
//    that come one after another can't keep the writer waiting for ever.
// Which reads began before a moment the writer and the readers tell by the
// reads' marks: each process that holds the folder shared marks, on the
// folder's descriptor, when its hold began (the machine's clock).
// A reader refused at its deadline is told truly what holds the folder:
// the write of a flush or of a data deletion of another program of ours
// (each writer marks its kind on the turn file), or another program.
// A turn file that can't be used (no regular file at its name, a link, a
// file with other hard links, one this user may not open) is made again by
// a writer that may write the folder; otherwise it is reported once
// (setTurnFaultSink) and the folder is locked without the turn.
// Within this process (one thread, cooperative waits) every hold of one
// folder shares one descriptor and one lock:
//  - readers are counted: the first one takes the shared lock, the last one
//    lets it go;
//  - a writer that starts while reads of this process are paused in a wait
//    runs inside that wait and can't wait for them: it takes the lock over
//    and the paused reads are told that the folder changed under them
//    (ReadHold::overtaken); each starts over;
//  - a read that starts inside the wait of a writer of this process (the
//    writer's wait runs the program's events) reads the files as they stand
//    before that write: the writer can't go on before the read has ended;
//  - a read that starts inside a writer's hold would wait for itself: it
//    reads at once and counts as overtaken. Writers run no events but
//    paints while they hold the lock, so no read starts there.
// A file system that offers no such lock (some network mounts) is read and
// written as before, unlocked.
#include <QString>
#include <functional>

namespace tarsel::folderlock {

// The turn file in a locked folder.
inline constexpr const char* kTurnFile = "flushturn.lock";

// A wait between two tries of a lock: the caller's cooperative wait (events
// run). False: stop waiting (the window that waits went away, Stop was
// pressed); the hold is then not had, and stopped() says so.
using BetweenTries = std::function<bool()>;

// How long a writer keeps the turn while reads keep the folder, how long a
// new read waits for a writer that waits without writing, and how long for
// the reads a writer that keeps its turn to its write still waits for.
inline constexpr int kTurnBackMs = 2000;
inline constexpr int kGateMs = 5000;
inline constexpr int kKeptTurnWaitMs = 30000;

// What a writer writes, as a reader refused for it is told.
enum class WriterKind { Flush = 1, Deletion = 2 };

// Where the fault of a turn file that can't be used is told, once per
// folder and run (none: not told). The text names the file, what is wrong
// and what to do, in the user's language.
void setTurnFaultSink(std::function<void(const QString&)> sink);

class ReadHold {
public:
    // Takes the shared lock of `folder`, waiting up to `timeoutMs` for a
    // writer of another process, with `betweenTries` between two tries
    // (none: the thread sleeps between them). A folder that does not exist
    // needs no lock (held() is true: there is nothing to read).
    ReadHold(const QString& folder, int timeoutMs, BetweenTries betweenTries = {});
    ~ReadHold();
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

    bool held() const { return held_; }
    // The wait between tries said stop: the read ends without a word.
    bool stopped() const { return stopped_; }
    // Why the lock could not be had: "<folder>: <reason>"; "" when held.
    const QString& error() const { return error_; }
    // Whether the folder may have changed since the hold began (or since
    // the last retake): a writer of this process wrote it, or a read of
    // this process let it go for a writer of another process.
    bool overtaken() const;
    // Whether a writer of another process waits for this folder. Asked at
    // a read's pause, when the read has no file open.
    bool writerWaits() const;
    // Lets the folder go for that writer: every read of this process on it
    // counts as overtaken and starts over.
    void letGoForWriter();
    // For a read that starts over after it was overtaken: holds the lock
    // again (waiting as the constructor does) and counts from now.
    bool retake(int timeoutMs);

private:
    bool take(int timeoutMs);
    void let();
    QString folder_;
    BetweenTries betweenTries_;
    struct Entry* entry_ = nullptr;
    unsigned long long since_ = 0;
    bool held_ = false;
    bool stopped_ = false;
    bool besideWriter_ = false;  // went in beside a writer's wait: never lets go for it
    bool markedAtStart_ = false;  // a writer of another program waited when the hold began
    bool yielded_ = false;        // the hold let the folder go for a writer
    QString error_;
};

class WriteHold {
public:
    // Takes the exclusive lock of `folder`, which must exist, waiting up to
    // `timeoutMs` for readers of other processes; `betweenTries` (may be
    // empty) runs between two tries, a cooperative wait of the caller that
    // may stop the wait. The timeout is not scaled by the test clock: it
    // bounds the longest read. `kind` is what a refused reader is told.
    WriteHold(const QString& folder, int timeoutMs, const BetweenTries& betweenTries = {},
              WriterKind kind = WriterKind::Flush);
    ~WriteHold();
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

    bool held() const { return held_; }
    bool stopped() const { return stopped_; }
    const QString& error() const { return error_; }

private:
    // The named steps of a hold of another process's folder: the turn,
    // then the folder (giving the turn back while reads keep it).
    bool joinsThisProcess(struct Entry& e);
    int takeTurn(struct Entry& e, qint64 deadline, const BetweenTries& between);
    int waitForReads(struct Entry& e, qint64 deadline, const BetweenTries& between);
    void letTurnGo(struct Entry& e);
    void keepTurn(struct Entry& e);
    QString folder_;
    struct Entry* entry_ = nullptr;
    bool held_ = false;
    bool stopped_ = false;
    bool turn_ = false;  // this hold took the turn
    bool marked_ = false;  // this hold marked its kind on the turn file
    bool kept_ = false;    // this hold marked that it keeps the turn to its write
    WriterKind kind_;
    QString error_;
};

// A child made by fork (tests: another program of ours) starts without its
// parent's holds: their descriptors are closed in the child, which leaves
// the parent's locks as they are.
void forgetInheritedHolds();

// Tests: the holds of this process on `folder` (readers, whether a writer
// holds it).
int readersIn(const QString& folder);
bool writerIn(const QString& folder);

}  // namespace tarsel::folderlock
