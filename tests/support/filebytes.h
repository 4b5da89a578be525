#pragma once
// A file's bytes, read and written whole, for the tests that compare what
// a run left in a file.
#include <QByteArray>
#include <QString>

namespace tarsel::test {

// The file's bytes; empty when it can't be read.
QByteArray readAll(const QString& path);
// Writes `bytes` as the whole file (a test failure when it can't).
void writeAll(const QString& path, const QByteArray& bytes);

}  // namespace tarsel::test
