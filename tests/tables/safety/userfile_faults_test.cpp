// Every writer of a user's file, and the writer of the settings files,
// against the faults of its target: a full disk (a small file system the
// test mounts, or a file-size limit where it may not mount), a database's
// journal or log under the target's name, a link onto a database, a journal
// or a device, a loop of links, a named pipe, a socket or a device at the
// target, a name of 254 bytes, and the temporary file a killed writer left.
// The old file must come out unchanged, the writer must report failure, and
// no temporary (or lock) file stays.
#include "chart/bitmapexport.h"
#include "chart/surface_image.h"
#include "chart/surface_printer.h"
#include "platform/csv.h"
#include "platform/ini.h"
#include "platform/print/pdfcheck.h"
#include "platform/print/qprintertarget.h"
#include "platform/privatefiles.h"
#include "platform/userfile.h"
#include "shell/registry/plantexport.h"
#include "tables/statsexport.h"
#include "tables/viewcsv.h"
#include "support/childreport.h"
#include "support/guiapp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace tarsel;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct NamedWriter {
    const char* name;
    const char* suffix;
    std::function<bool(const QString& path)> write;
};

// Many lines of text: more than a nearly full disk takes.
QStringList manyLines() {
    QStringList l;
    for (int i = 0; i < 2500; ++i) l << QStringLiteral("2024/03/%1 10:%2:00;%3;probe line text that fills the page")
                                           .arg(i % 28 + 1).arg(i % 60).arg(i * 0.5);
    return l;
}

const NamedWriter kWriters[] = {
    {"plant list export", ".csv",
     [](const QString& p) { return registry::writePlantList(p, manyLines(), ";", nullptr); }},
    {"record list CSV", ".csv",
     [](const QString& p) {
         QList<viewcsv::Line> lines;
         for (const QString& l : manyLines()) lines << viewcsv::textLine({l, "b"});
         return viewcsv::writeLines(p, viewcsv::Separators{}, lines, nullptr);
     }},
    {"statistics CSV", ".csv",
     [](const QString& p) {
         return tables::writeStatisticsCsv(p, viewer::StatsPanelState{}, "1", "x", viewcsv::Separators{}, nullptr);
     }},
    {"graph bitmap", ".bmp",
     [](const QString& p) {
         QImage img(200, 200, QImage::Format_RGB32);
         img.fill(Qt::white);
         return chart::saveBmp(img, p, nullptr);
     }},
    {"picture PNG", ".png",
     [](const QString& p) {
         chart::ImageSurface s(64, 64);
         return s.save(p);
     }},
    {"table print PDF", ".pdf",
     [](const QString& p) {
         auto t = print::QPrinterTarget::pdf(p);
         if (!t->ok()) return false;
         for (const QString& l : manyLines()) t->print(l, true);
         return t->endDoc();
     }},
    {"graph print PDF", ".pdf",
     [](const QString& p) {
         auto s = chart::PrinterSurface::pdf(p);
         if (!s->ok()) return false;
         int n = 0;
         for (const QString& l : manyLines()) {
             s->print(l, true);
             if (++n % 40 == 0) s->newPage();
         }
         return s->end();
     }},
    {"settings file", ".ini",
     [](const QString& p) { return ini::write(p, "NOTES", "text", manyLines().join(ini::kLineBreakMarker)); }},
};

// A full disk for the test's time: a small file system mounted on a folder
// of its own, filled up to what is left free. Where the test may not
// mount, the process's file-size limit stands in for it: every write past
// the given size fails as on a full disk.
class FullDisk {
public:
    FullDisk() {
        if (!dir_.isValid()) return;
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=512k") == 0;
    }
    ~FullDisk() {
        lift();
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString filePath(const QString& n) const { return dir_.filePath(n); }
    QString path() const { return dir_.path(); }

    // From now on at most `left` bytes can be written.
    void fillUpTo(qint64 left) {
        if (mounted_) {
            QFile f(filePath("filler"));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
            const QByteArray page(4096, 'f');
            for (qint64 free = available(); free > left; free = available()) {
                const qint64 n = std::min<qint64>(page.size(), free - left);
                if (f.write(page.constData(), n) != n) break;
            }
            return;
        }
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit l = saved_;
        l.rlim_cur = rlim_t(left);
        limited_ = ::setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    void lift() {
        if (limited_) ::setrlimit(RLIMIT_FSIZE, &saved_);
        limited_ = false;
    }
    bool full() const { return mounted_ || limited_; }

private:
    qint64 available() const {
        struct statvfs v {};
        if (::statvfs(QFile::encodeName(dir_.path()).constData(), &v) != 0) return 0;
        return qint64(v.f_bavail) * qint64(v.f_frsize);
    }
    QTemporaryDir dir_;
    bool mounted_ = false;
    bool limited_ = false;
    struct rlimit saved_ {};
};

const QByteArray kOld = QByteArray("the user's old file, which must stay as it is\n").repeated(20);

TEST(UserFileFaults, AFullDiskKeepsTheOldFileAndTellsIt) {
    test::ensureGuiApp();
    for (const NamedWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        // What the writer writes when there is room.
        QTemporaryDir roomy;
        ASSERT_TRUE(w.write(roomy.filePath(QStringLiteral("whole") + w.suffix)));
        const qint64 whole = QFileInfo(roomy.filePath(QStringLiteral("whole") + w.suffix)).size();
        // A disk without room, and one with room for part of the file.
        for (const qint64 left : {qint64(0), qint64(8192)}) {
            if (whole <= left + 4096) continue;
            SCOPED_TRACE(left);
            FullDisk disk;
            if (!disk.mounted()) std::fprintf(stderr, "no mount here: the file-size limit stands in for a full disk\n");
            const QString target = disk.filePath(QStringLiteral("out") + w.suffix);
            ASSERT_TRUE(write(target, kOld));
            disk.fillUpTo(left);
            if (!disk.full()) GTEST_SKIP() << "neither a small file system nor a file-size limit can be had here";
            const bool wrote = w.write(target);
            disk.lift();
            EXPECT_FALSE(wrote);
            EXPECT_EQ(readAll(target), kOld);
            QStringList expected{QStringLiteral("out") + w.suffix};
            if (disk.mounted()) expected.prepend("filler");
            EXPECT_EQ(entries(disk.path()), expected);
        }
    }
}

TEST(UserFileFaults, APdfCutShortIsNotWhole) {
    test::ensureGuiApp();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("whole.pdf");
    {
        auto t = print::QPrinterTarget::pdf(pdf);
        t->print("one line", true);
        ASSERT_TRUE(t->endDoc());
    }
    const QByteArray bytes = readAll(pdf);
    EXPECT_EQ(print::pdfFault(pdf), QString());
    const struct {
        const char* name;
        QByteArray bytes;
    } cut[] = {
        {"empty", QByteArray()},
        {"cut at the end", bytes.left(bytes.size() - 10)},
        {"cut in half", bytes.left(bytes.size() / 2)},
        {"a piece missing", bytes.left(200) + bytes.mid(1200)},
    };
    for (const auto& c : cut) {
        ASSERT_TRUE(write(dir.filePath("cut.pdf"), c.bytes));
        EXPECT_NE(print::pdfFault(dir.filePath("cut.pdf")), QString()) << c.name;
    }
}

TEST(UserFileFaults, NeverReplaceTheJournalOrLogOfADatabase) {
    test::ensureGuiApp();
    const QByteArray hotJournal = QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(4088, 'j');
    const QByteArray wal = QByteArray("\x37\x7f\x06\x82", 4) + QByteArray(4092, 'w');
    const QByteArray db = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x');
    for (const NamedWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        ASSERT_TRUE(write(dir.filePath("probe7.mdb"), db));
        ASSERT_TRUE(write(dir.filePath("export"), db));  // a database without the .mdb name
        const struct {
            const char* name;
            QByteArray bytes;  // what stands there; empty: nothing
        } targets[] = {
            {"probe7.mdb-journal", hotJournal},  // a hot journal left by a crash
            {"probe7.mdb-wal", wal},
            {"probe7.mdb-shm", QByteArray(32768, '\0')},
            {"PROBE7.MDB-JOURNAL", QByteArray()},
            {"other.mdb-wal", QByteArray()},     // the companion name of any database
            {"export-journal", hotJournal},      // beside a database by its header
            {"report.csv", hotJournal},          // a journal under another name
        };
        for (const auto& t : targets) {
            const QString path = dir.filePath(t.name);
            if (!t.bytes.isEmpty()) {
                ASSERT_TRUE(write(path, t.bytes));
            }
            EXPECT_FALSE(w.write(path)) << t.name;
            if (!t.bytes.isEmpty()) {
                EXPECT_EQ(readAll(path), t.bytes) << t.name;
            } else {
                EXPECT_FALSE(QFileInfo::exists(path)) << t.name;
            }
            EXPECT_TRUE(userfile::refusal(path).startsWith(QString(t.name) + ": ")) << t.name;
        }
        // Links onto a database and its companions, and a loop of links.
        const QStringList before = entries(dir.path());
        const struct {
            const char* link;
            const char* to;
        } links[] = {
            {"plants.lst", "probe7.mdb"},           // a database by its name
            {"list.csv", "export"},                 // a database by its header
            {"hot.txt", "probe7.mdb-journal"},      // the hot journal: its roll-back would be lost
            {"log.txt", "probe7.mdb-wal"},
            {"loop-a", "loop-b"},
            {"loop-b", "loop-a"},
        };
        for (const auto& l : links) ASSERT_TRUE(QFile::link(dir.filePath(l.to), dir.filePath(l.link))) << l.link;
        for (const auto& l : links) {
            const QString link = dir.filePath(l.link);
            const QByteArray target = readAll(dir.filePath(l.to));
            EXPECT_FALSE(w.write(link)) << l.link;
            EXPECT_TRUE(QFileInfo(link).isSymLink()) << l.link;
            EXPECT_EQ(readAll(dir.filePath(l.to)), target) << l.link;
            EXPECT_TRUE(userfile::refusal(link).startsWith(QString(l.link) + ": ")) << l.link;
        }
        EXPECT_EQ(readAll(dir.filePath("probe7.mdb")), db);
        // Nothing was made beside them: no journal, log, temporary or lock file.
        QStringList after = entries(dir.path());
        for (const auto& l : links) after.removeOne(l.link);
        EXPECT_EQ(after, before);
    }
}

// Runs `write` on a named pipe with a deadline: a writer that opens the
// pipe for reading waits for a writer on its other end; after the deadline
// the test opens that end, so nothing hangs for good, and says so.
bool hangsOnPipe(const std::function<bool()>& write, const QString& pipe, bool* result) {
    std::atomic<bool> done{false};
    std::atomic<bool> hung{false};
    std::thread watchdog([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done) return;
        hung = true;
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    *result = write();
    done = true;
    watchdog.join();
    return hung;
}

TEST(UserFileFaults, APipeSocketOrDeviceIsRefusedWithoutBeingOpened) {
    test::ensureGuiApp();
    for (const NamedWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe") + w.suffix);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        bool wrote = true;
        EXPECT_FALSE(hangsOnPipe([&] { return w.write(pipe); }, pipe, &wrote)) << "hung on the pipe";
        EXPECT_FALSE(wrote);
        struct stat st {};
        EXPECT_TRUE(::stat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        EXPECT_TRUE(userfile::refusal(pipe).contains("named pipe")) << userfile::refusal(pipe).toStdString();

        // A link onto the pipe is refused as well.
        const QString link = dir.filePath(QStringLiteral("to-pipe") + w.suffix);
        ASSERT_TRUE(QFile::link(pipe, link));
        EXPECT_FALSE(hangsOnPipe([&] { return w.write(link); }, pipe, &wrote)) << "hung on the link";
        EXPECT_FALSE(wrote);

        const QString socketPath = dir.filePath(QStringLiteral("sock") + w.suffix);
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray sp = QFile::encodeName(socketPath);
        if (sock >= 0 && sp.size() < int(sizeof addr.sun_path)) {
            std::memcpy(addr.sun_path, sp.constData(), size_t(sp.size()));
            ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            EXPECT_FALSE(w.write(socketPath));
            EXPECT_TRUE(::stat(sp.constData(), &st) == 0 && S_ISSOCK(st.st_mode));
        }
        if (sock >= 0) ::close(sock);

        // A device node (the null device's numbers) in the test's folder;
        // only where the test may make one.
        const QString device = dir.filePath(QStringLiteral("null") + w.suffix);
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            EXPECT_FALSE(w.write(device));
            EXPECT_TRUE(::stat(QFile::encodeName(device).constData(), &st) == 0 && S_ISCHR(st.st_mode));
            EXPECT_TRUE(userfile::refusal(device).contains("a device")) << userfile::refusal(device).toStdString();
            // Nor through a link onto it.
            const QString toDevice = dir.filePath(QStringLiteral("to-null") + w.suffix);
            ASSERT_TRUE(QFile::link(device, toDevice));
            EXPECT_FALSE(w.write(toDevice));
            EXPECT_TRUE(::stat(QFile::encodeName(device).constData(), &st) == 0 && S_ISCHR(st.st_mode));
        }
        // Nothing else was made in the folder.
        for (const QString& n : entries(dir.path()))
            EXPECT_FALSE(n.startsWith('.')) << n.toStdString();
    }
}

TEST(UserFileFaults, ANameOf254BytesIsWritten) {
    test::ensureGuiApp();
    for (const NamedWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString suffix = QString::fromLatin1(w.suffix);
        // 254 bytes, among them two-byte characters.
        QString name = QString(20, QChar(0x00F1)) + QString(254 - 40 - suffix.size(), QLatin1Char('n')) + suffix;
        ASSERT_EQ(name.toUtf8().size(), 254);
        const QString target = dir.filePath(name);
        EXPECT_TRUE(w.write(target));
        EXPECT_GT(QFileInfo(target).size(), 0);
        EXPECT_EQ(entries(dir.path()), QStringList{name});
        // The temporary name stays within 255 bytes.
        EXPECT_LE(QFileInfo(privatefiles::tempPattern(target)).fileName().toUtf8().size(), 255);
    }
}

TEST(UserFileFaults, TheNextWriteRemovesWhatAKilledWriterLeft) {
    test::ensureGuiApp();
    // A process that has ended: its number names the leftover.
    const qint64 deadPid = test::endedProcessId();
    ASSERT_GT(deadPid, 0);
    for (const NamedWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out") + w.suffix);
        QString pattern = privatefiles::tempPattern(target);
        pattern.replace(QString::number(::getpid()) + "-XXXXXX", QString::number(deadPid) + "-aB3xYz");
        ASSERT_TRUE(write(pattern, QByteArray(100000, 'p')));
        // A temporary file of a running writer, and a user's file like one.
        QString alive = privatefiles::tempPattern(target);
        alive.replace(QString::number(::getpid()) + "-XXXXXX", QString::number(::getppid()) + "-Q1w2E3");
        ASSERT_TRUE(write(alive, "running"));
        ASSERT_TRUE(write(dir.filePath(QStringLiteral(".out") + w.suffix + ".backup"), "mine"));
        EXPECT_TRUE(w.write(target));
        EXPECT_FALSE(QFileInfo::exists(pattern));
        EXPECT_TRUE(QFileInfo::exists(alive));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral(".out") + w.suffix + ".backup")));
    }
}

}  // namespace
