#include "platform/userfile.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/paths.h"
#include "platform/linkrule.h"
#include "platform/newfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::userfile {
namespace {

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

QString refusal(const QString& path, Writer writer) {
    using filefault::Reason;
    const bool settings = writer == Writer::Settings;
    const Reason database = settings ? Reason::SettingsDatabase : Reason::Database;
    const Reason companion = settings ? Reason::SettingsCompanion : Reason::Companion;
    if (path.isEmpty()) return filefault::text(Reason::NoName);
    if (databaseName(path)) return filefault::named(path, database);
    if (isCompanion(path)) return filefault::named(path, companion);
    if (const QString why = linkrule::refusal(path); !why.isEmpty()) return filefault::named(path, why);
    const QString target = finalTarget(path);
    if (target.isEmpty()) return filefault::named(path, Reason::LinkLoop);
    if (Reason kind{}; filefault::notAFile(target, &kind)) return filefault::named(path, kind);
    if (isDatabase(target)) return filefault::named(path, database);
    if (isCompanion(target)) return filefault::named(path, companion);
    return {};
}

UserFile::UserFile(const QString& path) : path_(path) {}

UserFile::~UserFile() { discard(); }

bool UserFile::begin() {
    discard();
    error_ = refusal(path_);
    if (!error_.isEmpty()) return false;
    finalPath_ = finalTarget(path_);
    // The new file gets the old one's mode (and owner, made by root), else
    // those of a new file there.
    file_ = std::make_unique<newfile::NewFile>();
    if (!file_->make(finalPath_)) {
        error_ = filefault::named(path_, file_->error());
        file_.reset();
        return false;
    }
    return true;
}

QIODevice* UserFile::device() { return file_ ? file_->device() : nullptr; }

QString UserFile::descriptorPath() const { return file_ ? file_->descriptorPath() : QString(); }

QString UserFile::writeError() const {
    return file_ && file_->writeFailure() != 0 ? filefault::named(path_, filefault::systemText(file_->writeFailure()))
                                               : QString();
}

bool UserFile::commit(const std::function<QString(const QString& written)>& verify) {
    if (!file_) {
        if (error_.isEmpty()) error_ = filefault::named(path_, filefault::Reason::NothingWritten);
        return false;
    }
    crashPoint("userfile");
    const auto fail = [&](const QString& why) {
        error_ = filefault::named(path_, why);
        discard();
        return false;
    };
    // Written whole: no write failed on the way, the rest reaches the file,
    // and the system has it on the disk (a writer that wrote the file
    // itself, the printer, wrote through its descriptor's name).
    if (file_->device()->isOpen()) file_->device()->close();
    if (const int err = file_->writeFailure()) return fail(filefault::systemText(err));
    if (verify) {
        const QString why = verify(file_->descriptorPath());
        if (!why.isEmpty()) return fail(why);
    }
    // Checked once more right before it is put in place: the target may
    // have become a database (or a link onto one) while the file was
    // written.
    const QString why = refusal(path_);
    if (!why.isEmpty() || finalTarget(path_) != finalPath_) {
        error_ = why.isEmpty() ? filefault::named(path_, filefault::Reason::Changed) : why;
        discard();
        return false;
    }
    if (!file_->putInPlace()) return fail(file_->error());
    file_.reset();
    return true;
}

void UserFile::discard() { file_.reset(); }

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    UserFile f(path);
    const bool ok = f.begin() && f.device()->write(bytes) == bytes.size() && f.commit();
    if (!ok && error) *error = !f.writeError().isEmpty() ? f.writeError() : f.error();
    return ok;
}

}  // namespace tarsel::userfile
