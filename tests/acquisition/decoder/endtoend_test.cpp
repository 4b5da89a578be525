// A fixture script compiled into an image and decoded into a fresh data
// root: through the library, and through `tarselctl mkblock` and
// `tarselctl decode` as a shell would.
#include "decoderfixture.h"
#include "support/blockscript.h"
#include "support/tarselctl.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace tarsel::test {
namespace {

QString fixturePath() { return sourceDir() + "/tests/acquisition/decoder/fixtures/plant.blk"; }

QString readFixture() {
    QFile f(fixturePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The rows the fixture holds, per file and table.
std::map<QString, qint64> expectedCounts() {
    std::map<QString, qint64> c;
    c["alarms.mdb:data"] = 2;
    c["system.mdb:data"] = 5;
    c["config.mdb:config_net0_A"] = 8;
    c["config.mdb:config_net0_D"] = 2;
    c["config.mdb:config_net1"] = 0;
    c["config.mdb:config_net1_A"] = 0;
    for (int n = 0; n < 8; ++n) c[QStringLiteral("probe%1.mdb:data").arg(n)] = n == 0 ? 7 : 8;
    for (int d = 0; d < 11; ++d) c[QStringLiteral("digit%1.mdb:data").arg(d)] = d < 2 ? 8 : 0;
    return c;
}

class DecoderEndToEnd : public DecoderTest {};

TEST_F(DecoderEndToEnd, FixtureDecodesIntoAFreshDataRoot) {
    const ScriptResult script = compileBlockScript(readFixture());
    ASSERT_TRUE(script.ok) << script.error.toStdString();
    const auto first = decodeFile(script.image, 5);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.reports.isEmpty()) << first.reports.join("\n").toStdString();
    EXPECT_EQ(allCounts(), expectedCounts());

    // Values and texts of a few rows.
    const auto probe4 = rows("probe4.mdb", "SELECT date, value FROM data ORDER BY PF LIMIT 1");
    EXPECT_EQ(cellText(probe4[0][0]), "2001-05-07 10:01:00");
    EXPECT_EQ(cellReal(probe4[0][1]), 50.0);  // 32818 without decimals
    const auto probe7 = rows("probe7.mdb", "SELECT value FROM data ORDER BY PF LIMIT 1");
    EXPECT_EQ(cellReal(probe7[0][0]), 12.32);  // 34000 with 2 decimals
    const auto probe0 = rows("probe0.mdb", "SELECT value FROM data ORDER BY PF");
    EXPECT_EQ(cellReal(probe0.back()[0]), 32767.0);
    const auto system = rows("system.mdb", "SELECT value FROM data ORDER BY rowid");
    QStringList texts;
    for (const Row& r : system) texts << cellText(r[0]);
    EXPECT_EQ(texts, (QStringList{"001|Power", "002|2001/05/07 10:06:10", "003|1:17|1.2|0.2", "003|2:7|C|F",
                                  "003|5|0|1"}));

    // A second decode, also by a decoder that starts afresh, adds nothing.
    decoder = std::make_unique<decoder::BlockDecoder>();
    const auto second = decodeFile(script.image, 5);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.counts.added.total(), 0);
    EXPECT_EQ(allCounts(), expectedCounts());
}

TEST_F(DecoderEndToEnd, TarselctlMakesAndDecodesTheBlock) {
    if (!QFileInfo(tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    auto run = [&](const QStringList& args, QString* output) { return runTarselctl(app->path(), args, output); };
    const QString image = app->path() + "/bin/S12345678B5.bin";
    QString output;
    ASSERT_EQ(run({"mkblock", fixturePath(), image}, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("image " + image + " 65536")) << output.toStdString();
    EXPECT_EQ(QFileInfo(image).size(), 65536);

    const QString root = dataRoot->path() + "/fresh";  // made by the command
    ASSERT_EQ(run({"decode", image, root, kPlant, "5"}, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.endsWith("decoded\n")) << output.toStdString();
    EXPECT_TRUE(output.contains("added probe 63 digit 16 device 0 alarms 2 system 5 config 10"))
        << output.toStdString();
    auto counts = [&] { return rowCountsIn(root + "/data/" + kPlant); };
    EXPECT_EQ(counts(), expectedCounts());
    ASSERT_EQ(run({"decode", image, root, kPlant, "5"}, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("added probe 0 digit 0 device 0 alarms 0 system 0 config 0"))
        << output.toStdString();
    EXPECT_EQ(counts(), expectedCounts());

    EXPECT_EQ(run({"decode", image, root, "../x", "5"}, &output), 2);
    EXPECT_EQ(run({"decode", image, root, kPlant}, &output), 2);

    // A name the recorder's name code cannot carry is refused (the line is
    // named on the error output) and no image is written.
    const QString lower = app->writeFile("lower.txt", "header 0:0:0 2024/5/1\nprobecfg 0:0:0 2024/5/1 probe=0:1:on:Air\n");
    const QString lowerImage = app->path() + "/lower.bin";
    EXPECT_EQ(run({"mkblock", lower, lowerImage}, &output), 2);
    EXPECT_FALSE(QFileInfo::exists(lowerImage));
}

}  // namespace
}  // namespace tarsel::test
