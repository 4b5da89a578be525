#include "platform/userfile.h"

#include "platform/crashpoint.h"
#include "platform/paths.h"
#include "platform/tempcleanup.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::userfile {
namespace {

// The longest file name the file systems take, in bytes, and the room the
// temporary name keeps of the target's name.
constexpr int kNameMax = 255;
constexpr int kKeptNameBytes = 200;

bool databaseName(const QString& path) { return path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive); }

// The companion files SQLite keeps beside a database.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

// The database a companion name belongs to ("x.mdb" for "x.mdb-wal"), or "".
QString companionOf(const QString& path) {
    for (const char* c : kCompanions)
        if (path.endsWith(QLatin1String(c), Qt::CaseInsensitive)) return path.left(path.size() - int(strlen(c)));
    return {};
}

// Whether the file starts like a SQLite database, its rollback journal or
// its write-ahead log. Only a regular file is opened, and never so that
// the open could wait.
bool databaseHeader(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char head[16] = {};
    ssize_t n = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, head, sizeof head);
    ::close(fd);
    const QByteArray h(head, n > 0 ? int(n) : 0);
    static const QByteArray kDb("SQLite format 3\0", 16);
    static const QByteArray kJournal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return h == kDb || h.startsWith(kJournal) || h.startsWith(QByteArray("\x37\x7f\x06\x82", 4)) ||
           h.startsWith(QByteArray("\x37\x7f\x06\x83", 4));
}

bool isDatabase(const QString& path) { return databaseName(path) || databaseHeader(path); }

// The companion of a database: by its name, or beside a database.
bool isCompanion(const QString& path) {
    const QString base = companionOf(path);
    return !base.isEmpty() && isDatabase(base);
}

// The start of `name` that fits in `bytes` bytes of UTF-8, cut between
// characters.
QString leadingBytes(const QString& name, int bytes) {
    QString kept;
    int used = 0;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype len = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString ch = name.mid(i, len);
        used += int(ch.toUtf8().size());
        if (used > bytes) break;
        kept += ch;
        i += len;
    }
    return kept;
}

QString tempPrefix(const QString& fileName) { return QLatin1Char('.') + leadingBytes(fileName, kKeptNameBytes) + QStringLiteral(".~"); }

bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    if (pid == ::getpid()) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString finalTarget(const QString& path) {
    QString p = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo fi(p);
        if (!fi.isSymLink()) return p;
        const QString next = fi.symLinkTarget();  // one step, made absolute
        if (next.isEmpty()) return {};
        p = QDir::cleanPath(next);
    }
    return {};
}

QString refusal(const QString& path, const QString& writer) {
    if (path.isEmpty()) return QStringLiteral("no file name");
    const QString name = QFileInfo(path).fileName();
    const QString database = QStringLiteral("%1: a database file is never replaced by %2").arg(name, writer);
    const QString companion =
        QStringLiteral("%1: the journal or log of a database is never replaced by %2").arg(name, writer);
    if (databaseName(path)) return database;
    if (isCompanion(path)) return companion;
    const QString target = finalTarget(path);
    if (target.isEmpty()) return QStringLiteral("%1: a loop of links").arg(name);
    if (const QString kind = notAFileKind(target); !kind.isEmpty())
        return kind == QLatin1String("a folder") ? QStringLiteral("%1: a folder").arg(name)
                                                 : QStringLiteral("%1: %2, not a file").arg(name, kind);
    if (isDatabase(target)) return database;
    if (isCompanion(target)) return companion;
    return {};
}

QString tempPattern(const QString& target) {
    const QFileInfo fi(target);
    return fi.absoluteDir().filePath(tempPrefix(fi.fileName()) + QString::number(::getpid()) +
                                     QStringLiteral("-XXXXXX"));
}

int removeLeftovers(const QString& target) {
    const QFileInfo fi(target);
    const QString prefix = tempPrefix(fi.fileName());
    const QRegularExpression left(QLatin1Char('^') + QRegularExpression::escape(prefix) +
                                  QStringLiteral("([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir = fi.absoluteDir();
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!n.startsWith(prefix)) continue;
        const QRegularExpressionMatch m = left.match(n);
        if (!m.hasMatch() || processAlive(m.captured(1).toLongLong())) continue;
        if (QFile::remove(dir.filePath(n))) ++removed;
    }
    return removed;
}

UserFile::UserFile(const QString& path) : path_(path) {}

UserFile::~UserFile() { discard(); }

bool UserFile::begin() {
    discard();
    error_ = refusal(path_);
    if (!error_.isEmpty()) return false;
    finalPath_ = finalTarget(path_);
    const QFileInfo fi(finalPath_);
    removeLeftovers(finalPath_);
    QTemporaryFile t(tempPattern(finalPath_));
    t.setAutoRemove(false);
    if (!t.open()) {
        error_ = QStringLiteral("%1: %2").arg(QFileInfo(path_).fileName(), t.errorString());
        return false;
    }
    tempPath_ = t.fileName();
    cleanupSlot_ = tempcleanup::add(tempPath_);  // a run stopped by SIGTERM or SIGINT removes it
    t.close();
    // The new file gets the old one's permissions, else the usual ones.
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (fi.exists()) perms = fi.permissions();
    QFile::setPermissions(tempPath_, perms);
    temp_ = std::make_unique<QFile>(tempPath_);
    if (!temp_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = QStringLiteral("%1: %2").arg(QFileInfo(path_).fileName(), temp_->errorString());
        discard();
        return false;
    }
    return true;
}

bool UserFile::commit(const std::function<QString(const QString& tempPath)>& verify) {
    if (tempPath_.isEmpty()) {
        if (error_.isEmpty()) error_ = QStringLiteral("nothing written");
        return false;
    }
    crashPoint("userfile");
    const QString name = QFileInfo(path_).fileName();
    const auto fail = [&](const QString& why) {
        error_ = QStringLiteral("%1: %2").arg(name, why);
        discard();
        return false;
    };
    // Written whole: no write failed on the way, the rest reaches the file,
    // and the system has it on the disk.
    if (!temp_) temp_ = std::make_unique<QFile>(tempPath_);
    if (temp_->isOpen()) {
        if (temp_->error() != QFileDevice::NoError || !temp_->flush()) return fail(temp_->errorString());
    } else if (!temp_->open(QIODevice::ReadWrite)) {
        return fail(temp_->errorString());
    }
    if (::fsync(temp_->handle()) != 0) return fail(QString::fromLocal8Bit(strerror(errno)));
    temp_->close();
    if (verify) {
        const QString why = verify(tempPath_);
        if (!why.isEmpty()) return fail(why);
    }
    // Checked once more right before the rename: the target may have become
    // a database (or a link onto one) while the file was written.
    const QString why = refusal(path_);
    if (!why.isEmpty() || finalTarget(path_) != finalPath_) {
        error_ = why.isEmpty() ? QStringLiteral("%1: changed while it was written").arg(name) : why;
        discard();
        return false;
    }
    if (std::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(finalPath_).constData()) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    tempcleanup::forget(cleanupSlot_);
    cleanupSlot_ = -1;
    tempPath_.clear();
    temp_.reset();
    return true;
}

void UserFile::discard() {
    if (temp_) temp_->close();
    temp_.reset();
    if (!tempPath_.isEmpty()) QFile::remove(tempPath_);
    tempcleanup::forget(cleanupSlot_);
    cleanupSlot_ = -1;
    tempPath_.clear();
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    UserFile f(path);
    const bool ok = f.begin() && f.device()->write(bytes) == bytes.size() && f.commit();
    if (!ok && error) *error = f.error().isEmpty() ? f.device() ? f.device()->errorString() : QString() : f.error();
    return ok;
}

}  // namespace tarsel::userfile
