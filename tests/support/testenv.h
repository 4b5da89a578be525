#pragma once
// Test environment helpers: a private application folder laid out like the
// build's (language files, templates, drivers), set as the program's
// application folder for the test's lifetime.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tarsel::test {

// The application folder the build lays out (data files beside programs).
QString buildAppDir();
QString sourceDir();

class TempAppDir {
public:
    // Copies the build's shipped data (language/, data/default/, drivers/ ...)
    // but not config.ini
    // into a fresh temporary folder and makes it the application folder.
    explicit TempAppDir(bool withShippedData = true);
    ~TempAppDir();
    QString path() const;
    // Writes a file below the folder (creating parents); returns its path.
    QString writeFile(const QString& relative, const QByteArray& content) const;
    QByteArray readFile(const QString& relative) const;
private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Copies a folder tree.
bool copyTree(const QString& from, const QString& to);

}  // namespace tarsel::test

namespace tarsel::test {
// The process's QApplication, made on first use (offscreen under ctest).
void ensureApp();
}  // namespace tarsel::test
