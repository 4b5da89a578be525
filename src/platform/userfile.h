#pragma once
// Every file the program writes for a user (CSV exports, PDF prints,
// pictures, the plant list export) goes through this one writer:
//  - it never writes over a database: a name ending in ".mdb", or a file
//    whose first bytes are a SQLite header, is refused, and so is a
//    symbolic link that leads onto one;
//  - the contents go to a temporary file beside the target, which is
//    renamed into place only when whole; an old file is replaced whole or
//    not at all, and a failed or cancelled write leaves no temporary file.
// A symbolic link to an ordinary file is kept: its target is replaced.
#include <QFile>
#include <QString>
#include <memory>

namespace tarsel::userfile {

// Why `path` must not be written for a user, or "" when it may.
QString refusal(const QString& path);

class UserFile {
public:
    explicit UserFile(const QString& path);
    ~UserFile();  // discards what was not committed
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;

    // Checks the target and creates the temporary file; false and error()
    // when the target is refused or nothing can be created there.
    bool begin();
    // The open temporary file (after begin()).
    QFile* device() { return temp_.get(); }
    // Its name, for writers that open the file themselves (the PDF printer).
    QString tempPath() const { return tempPath_; }
    // Puts the temporary file in place of the target.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    QString path() const { return path_; }
    QString error() const { return error_; }

private:
    QString path_;
    QString finalPath_;
    QString tempPath_;
    std::unique_ptr<QFile> temp_;
    QString error_;
};

// Writes `bytes` to `path` through a UserFile.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace tarsel::userfile
