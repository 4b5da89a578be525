// The laboratory signal file: made only when absent, never through a link,
// removed only when it is still ours.
#include "viewer/labsignal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

QByteArray content(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

TEST(LabSignal, WrittenWhenAbsentRemovedWhenOurs) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/maximiza.txt";
    LabSignal s;
    ASSERT_TRUE(s.create(dir.path()));
    EXPECT_EQ(content(file), "hola\r\n");
    LabSignal again;
    EXPECT_FALSE(again.create(dir.path()));  // present: untouched
    EXPECT_FALSE(again.remove());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(s.remove());
    EXPECT_FALSE(QFile::exists(file));
}

TEST(LabSignal, NeverThroughALinkNorAFileThatIsNoLongerOurs) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/maximiza.txt", target = dir.path() + "/other.txt";
    ASSERT_TRUE(QFile::link(target, file));
    LabSignal s;
    EXPECT_FALSE(s.create(dir.path()));
    EXPECT_FALSE(QFile::exists(target));
    QFile::remove(file);

    ASSERT_TRUE(s.create(dir.path()));
    QFile::remove(file);
    QFile f(file);  // someone else's file in its place
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("theirs");
    f.close();
    EXPECT_FALSE(s.remove());
    EXPECT_EQ(content(file), "theirs");
}

}  // namespace
}  // namespace tarsel::viewer
