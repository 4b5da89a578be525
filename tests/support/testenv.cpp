/*
 * Gives tests an application folder of their own and the build's paths. TempAppDir copies the
 * build's shipped data into a temporary folder and sets it as the application folder override
 * until it is destroyed. It clears the ini cache at each change, so reads see the folder's current
 * files. copyTree does the copying, and ensureApp makes the process's one QApplication.
 */
#include "support/testenv.h"

#include "platform/ini.h"
#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tarsel::test {

QString buildAppDir() {
    QString env = qEnvironmentVariable("TARSEL_BUILD_APPDIR");
    // The environment variable wins over the path compiled in, so a run can point at another build
    // folder.
    return env.isEmpty() ? QStringLiteral(TARSEL_BUILD_APPDIR) : env;
}

QString sourceDir() { return QStringLiteral(TARSEL_SOURCE_DIR); }

bool copyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists()) return false;
    // The target's root is made even for an empty source; below it, each file's parent is made
    // before copying, whatever order the iterator gives.
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        QString p = it.next();
        QString rel = src.relativeFilePath(p);
        QString dest = to + "/" + rel;
        if (QFileInfo(p).isDir()) {
            ok &= QDir().mkpath(dest);
        } else {
            QDir().mkpath(QFileInfo(dest).path());
            // QFile::copy doesn't overwrite an existing file, so the old one is removed first.
            QFile::remove(dest);
            ok &= QFile::copy(p, dest);
        }
    }
    // False if any folder or file failed; the walk carries on past a failure.
    return ok;
}

TempAppDir::TempAppDir(bool withShippedData) : dir_(std::make_unique<QTemporaryDir>()) {
    if (withShippedData) {
        const QString build = buildAppDir();
        // Every subfolder is copied whole; among top-level files, executables and config.ini are
        // left out.
        for (const QString& sub : QDir(build).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            copyTree(build + "/" + sub, dir_->path() + "/" + sub);
        for (const QFileInfo& f : QDir(build).entryInfoList(QDir::Files)) {
            if (f.isExecutable()) continue;  // programs stay in the build
            // Each test writes the settings it needs; the shipped defaults
            // would hide what a missing key does.
            if (f.fileName().compare("config.ini", Qt::CaseInsensitive) == 0) continue;
            QFile::copy(f.filePath(), dir_->path() + "/" + f.fileName());
        }
    }
    // After this, ini reads come from this folder and not from values cached from an earlier one.
    setAppDirOverride(dir_->path());
    ini::clearCache();
}

TempAppDir::~TempAppDir() {
    // The override is cleared in the body, before dir_ deletes the folder, and the cache is
    // emptied so no later test reads these settings.
    setAppDirOverride(QString());
    ini::clearCache();
}

QString TempAppDir::path() const { return dir_->path(); }

QString TempAppDir::writeFile(const QString& relative, const QByteArray& content) const {
    QString p = dir_->path() + "/" + relative;
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
    // Cleared on every write, since the file written may be an ini already read and cached.
    ini::clearCache();
    return p;
}

QByteArray TempAppDir::readFile(const QString& relative) const {
    QFile f(dir_->path() + "/" + relative);
    // A missing or unreadable file reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace tarsel::test

#include <QApplication>

namespace tarsel::test {
void ensureApp() {
    if (QCoreApplication::instance()) return;
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "tarsel-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the whole test program
}
}  // namespace tarsel::test
