/*
 * Reads or writes a file's whole contents; writeAll reports a failure as a test failure rather
 * than a return value.
 */
#include "support/filebytes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tarsel::test {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT returns from writeAll, so no write is tried on an unopened file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

}  // namespace tarsel::test
