#include "platform/userfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarsel::userfile {
namespace {

bool databaseName(const QString& path) { return path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive); }

bool databaseHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The file a write to `path` ends in: the end of its chain of links (which
// need not exist yet), or `path` itself. Empty for a loop of links.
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

}  // namespace

QString refusal(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("no file name");
    const QString name = QFileInfo(path).fileName();
    if (databaseName(path)) return QStringLiteral("%1: a database file is never replaced by an export").arg(name);
    const QString target = finalTarget(path);
    if (target.isEmpty()) return QStringLiteral("%1: a loop of links").arg(name);
    if (databaseName(target) || databaseHeader(target))
        return QStringLiteral("%1: a database file is never replaced by an export").arg(name);
    if (QFileInfo(target).isDir()) return QStringLiteral("%1: a folder").arg(name);
    return {};
}

UserFile::UserFile(const QString& path) : path_(path) {}

UserFile::~UserFile() { discard(); }

bool UserFile::begin() {
    discard();
    error_ = refusal(path_);
    if (!error_.isEmpty()) return false;
    finalPath_ = finalTarget(path_);
    const QFileInfo fi(finalPath_);
    QTemporaryFile t(fi.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(fi.fileName())));
    t.setAutoRemove(false);
    if (!t.open()) {
        error_ = QStringLiteral("%1: %2").arg(QFileInfo(path_).fileName(), t.errorString());
        return false;
    }
    tempPath_ = t.fileName();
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

bool UserFile::commit() {
    if (tempPath_.isEmpty()) {
        if (error_.isEmpty()) error_ = QStringLiteral("nothing written");
        return false;
    }
    if (temp_ && temp_->isOpen()) {
        if (!temp_->flush()) {
            error_ = temp_->errorString();
            discard();
            return false;
        }
        temp_->close();
    }
    // Checked once more right before the rename: the target may have become
    // a database (or a link onto one) while the file was written.
    const QString why = refusal(path_);
    if (!why.isEmpty() || finalTarget(path_) != finalPath_) {
        error_ = why.isEmpty() ? QStringLiteral("%1: changed while it was written").arg(QFileInfo(path_).fileName())
                               : why;
        discard();
        return false;
    }
    if (std::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(finalPath_).constData()) != 0) {
        error_ = QStringLiteral("%1: %2").arg(QFileInfo(path_).fileName(), QString::fromLocal8Bit(strerror(errno)));
        discard();
        return false;
    }
    tempPath_.clear();
    temp_.reset();
    return true;
}

void UserFile::discard() {
    if (temp_) temp_->close();
    temp_.reset();
    if (!tempPath_.isEmpty()) QFile::remove(tempPath_);
    tempPath_.clear();
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    UserFile f(path);
    const bool ok = f.begin() && f.device()->write(bytes) == bytes.size() && f.commit();
    if (!ok && error) *error = f.error().isEmpty() ? f.device() ? f.device()->errorString() : QString() : f.error();
    return ok;
}

}  // namespace tarsel::userfile
