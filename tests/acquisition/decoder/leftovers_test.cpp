// A run killed at the wrong moment leaves temporary files in the plant
// folder; the next run (it holds the acquisition lock) removes them, and
// nothing else.
#include "decoderfixture.h"

#include <QDir>
#include <QFile>

namespace tarsel::test {
namespace {

class DecoderLeftovers : public DecoderTest {};

TEST_F(DecoderLeftovers, TheNextRunRemovesTheTemporaryFilesItOwns) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    b.probeConfig(timeWord(9, 0, 0), kDay, probeConfigWords({{0, 1, true, "A"}}, {}));
    b.sample(timeWord(9, 1, 0), {33018});
    ASSERT_TRUE(decode(b, 1).ok);
    const QStringList left{"blockstates.json.aB3xYz", ".copy-0123456789abcdef.tmp"};
    const QStringList kept{"blockstates.json.keep", "notes.ini", "copy-0123456789abcdef.tmp"};
    for (const QString& f : left + kept) {
        QFile file(plantPath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    b.sample(timeWord(9, 2, 0), {33019});
    ASSERT_TRUE(decode(b, 2).ok);
    for (const QString& f : left) EXPECT_FALSE(exists(f)) << f.toStdString();
    for (const QString& f : kept) EXPECT_TRUE(exists(f)) << f.toStdString();
    EXPECT_TRUE(exists("blockstates.json"));
}

}  // namespace
}  // namespace tarsel::test
