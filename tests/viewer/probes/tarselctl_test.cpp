// `tarselctl probes` on plants made the way the program makes them: a
// recorder plant decoded from a block script, and the supervision
// products' files.
#include "probetestbase.h"
#include "support/tarselctl.h"

#include <QFile>
#include <QFileInfo>

namespace tarsel::test {
namespace {

// Fixture that runs the tarselctl command line against the fixture's application folder. Each test
// is skipped when the executable has not been built.
class ProbesCommand : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        // GTEST_SKIP inside SetUp skips the test body, so a missing binary is reported as skipped,
        // not failed.
        if (!QFileInfo(tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    }
    int run(const QStringList& args, QString* output) { return runTarselctl(app->path(), args, output); }
};

TEST_F(ProbesCommand, RecorderPlantDecodedFromBlocks) {
    // The script has two configuration snapshots. The first turns on probes 0 and 3, the input
    // DOOR, and device 5's probes AIR and FAR; SPARE and WET are off. The second keeps only OUT
    // and DOOR.
    const QString script = app->writeFile(
        "p.blk",
        "header 10:00:00 2001/5/7\n"
        "probecfg 10:00:00 2001/5/7 probe=0:1:on:\"COLD & HOT\" probe=3:1:on:LINE probe=0:1:off:SPARE "
        "input=DOOR\n"
        "net1cfg 10:00:00 2001/5/7 device=5:1:0:CELL probe=0:on:AIR probe=2:off:WET probe=1:on:FAR\n"
        "cfgend 10:00:00\n"
        "sample 10:01:00 33018 33020\n"
        "header 12:00:00 2001/5/8\n"
        "probecfg 12:00:00 2001/5/8 probe=1:1:on:OUT input=DOOR\n"
        "cfgend 12:00:00\n"
        "end\n");
    const QString image = app->path() + "/bin/b.bin";
    QString output;
    // The steps must run in this order: mkblock writes the block image, decode turns it into the
    // plant's data files under the data root, and only then can probes read a list.
    ASSERT_EQ(run({"mkblock", script, image}, &output), 0) << output.toStdString();
    ASSERT_EQ(run({"decode", image, src.dataRoot, kProbePlant, "5"}, &output), 0) << output.toStdString();
    ASSERT_EQ(run({"probes", kProbePlant, "--data", src.dataRoot, "--period", "2001/05/07 10:00:00"}, &output), 0)
        << output.toStdString();
    // Names as the recorder pads them; units from the unit table.
    EXPECT_EQ(output.toStdString(), "period 2001/05/07 10:00:00\n"
                      "period 2001/05/08 12:00:00\n"
                      "text=2001/05/07 10:00:00\n"
                      "0|COLD & HOT|C|probe0||\n"
                      "1|LINE      |bar|probe1||\n"
                      "2|DOOR      |D|digit0||\n"
                      "3|AIR       |C|device005-0||\n"
                      "4|FAR       |F|device005-2||\n");
    // A period that starts after the first snapshot: the configuration in
    // force at its start, then the change (the devices carried over).
    ASSERT_EQ(run({"probes", kProbePlant, "--data", src.dataRoot, "--from", "2001/05/08 00:00", "--to",
                   "2001/05/09 00:00"},
                  &output),
              0);
    // The window starts after the 2001/05/08 12:00 snapshot. OUT and DOOR come from that snapshot,
    // while AIR and FAR are carried over from the first one.
    EXPECT_EQ(output.toStdString(), "period 2001/05/07 10:00:00\nperiod 2001/05/08 12:00:00\ntext=2001/05/08 12:00:00\n"
                      "0|OUT       |F|probe0||\n1|DOOR      |D|digit0||\n"
                      "2|AIR       |C|device005-0||\n3|FAR       |F|device005-2||\n");
    // The window's load builds the same list (the newest configuration).
    ASSERT_EQ(run({"viewer-load", kProbePlant, "--data", src.dataRoot}, &output), 0) << output.toStdString();
    // viewer-load takes the newest configuration, which gives the four rows above.
    EXPECT_TRUE(output.contains("\nnumProbes=4\n")) << output.toStdString();
    // A plant key with a path part, or a period text that is not a date, ends the command with
    // exit code 2.
    EXPECT_EQ(run({"probes", "../x", "--data", src.dataRoot}, &output), 2);
    EXPECT_EQ(run({"probes", kProbePlant, "--period", "yesterday"}, &output), 2);
}

TEST_F(ProbesCommand, SupervisionModes) {
    ASSERT_FALSE(makeMinaroDb(src.dataRoot, kProbePlant,
                              {{"2024-01-10 00:00:00", "1", "Tank 2", "Temperature", "r04", "analog", "C"},
                               {"2024-01-10 00:00:00", "1", "Cell 4", "Probe 1", "r01", "analog", "%HR"}})
                     .isEmpty());
    QString output;
    ASSERT_EQ(run({"probes", kProbePlant, "--data", src.dataRoot, "--mode", "MINARO", "--search", "tank"}, &output),
              0);
    // The search hides Cell 4 (r01), so Tank 2 keeps its index 1 rather than being renumbered to
    // 0.
    EXPECT_EQ(output.toStdString(), "period 2024/01/10 00:00:00\ntext=2024/01/10 00:00:00\n1|Tank 2 [Temperature]|C|A|r04|0\n");
    // ZHQ mode looks for its set-up file through pathZHQ in config.ini, so the file must point
    // there before the run.
    app->writeFile("config.ini", ("[CONFIG]\r\npathZHQ=" + src.clientPath + "\r\n").toUtf8());
    ASSERT_FALSE(makeZhqSetup(src.clientPath, kProbePlant, "[17]\r\nN=Freezer\r\nNumPb=3\r\n").isEmpty());
    ASSERT_EQ(run({"probes", kProbePlant, "--mode", "ZHQ"}, &output), 0);
    // In ZHQ mode the text line is empty, and NumPb=3 gives the two Freezer rows.
    EXPECT_EQ(output.toStdString(), "text=\n0|Freezer [1]|C|A|dev01_01|1\n1|Freezer [2]|C|A|dev01_01|2\n");
}

// The window's load without a screen names the probes left out of a
// Minaro list once, though a /DEV start builds the list twice.
TEST_F(ProbesCommand, ViewerLoadTellsTheLeftOutProbesOnce) {
    ASSERT_FALSE(makeMinaroDb(src.dataRoot, kProbePlant,
                              {{"2024-01-10 00:00:00", "1", "Tank 2", "Temperature", "r04", "analog", "C"},
                               {"2024-01-10 00:00:00", "1", "Evil", "Drop", "r06", "analog", "C"}},
                              {"r06"})
                     .isEmpty());
    app->writeFile("config.ini", "[CONFIG]\r\nmode=MINARO\r\nlanguage=44\r\nauto=0\r\n");
    app->writeFile("default.ini", "[DEFAULT]\r\nQuickSel=2\r\n");
    // The first pass uses no command line. The second uses the /GRAPHIC and /DEV start that builds
    // the list twice.
    for (const QString& line : {QString(), QStringLiteral("/GRAPHIC:%1/DEV:Tank 2").arg(kProbePlant)}) {
        SCOPED_TRACE(line.toStdString());
        QString output, errors;
        ASSERT_EQ(runTarselctlCapturing(app->path(), {"viewer-load", kProbePlant, "--data", src.dataRoot, "--cmdline", line},
                                        &output, &errors),
                  0)
            << errors.toStdString();
        // Output and errors are counted together, so the message must appear once in total,
        // whichever stream carries it.
        EXPECT_EQ((output + errors).count("Probes left out of the list (no valid data file name):\nEvil :Drop (r06)"), 1)
            << errors.toStdString();
        EXPECT_TRUE(output.contains("\nnumProbes=1\n")) << output.toStdString();
    }
}

}  // namespace
}  // namespace tarsel::test
