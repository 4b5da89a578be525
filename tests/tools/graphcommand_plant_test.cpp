// `tarselctl graph` on a sample plant whose rows hold the cases of the row
// rules: the rows read and segments drawn per probe (a gap left undrawn, a
// fault code joining neither neighbour, an energy counter's 32767 and
// 999990-and-above codes no readings), the axes of the selection, the PF
// range, the selection's colours in the picture (curves on Area, the door's
// bars on Area2), and a probe without its data file told and skipped.
#include "support/probefixtures.h"
#include "support/sampleplant.h"
#include "support/tarselctl.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tarsel::test {
namespace {

QRgb rgbOf(quint32 bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

int countColour(const QImage& img, const QRect& part, quint32 bgr) {
    const QRgb want = rgbOf(bgr) & 0xFFFFFF;
    int n = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == want;
    return n;
}

class GraphCommandOnRows : public ::testing::Test {
protected:
    SamplePlant plant;

    void SetUp() override {
        plant.app().writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nauto=0\r\n");
        using R = ConfigRow;
        ASSERT_FALSE(makeConfigDb(plant.dataRoot(), plant.plant(),
                                  {{R::Analog, "2024-01-01 00:00:00", "AIR", "0", "C"},
                                   {R::Analog, "2024-01-01 00:00:00", "PRODUCT", "1", "C"},
                                   {R::Analog, "2024-01-01 00:00:00", "METER", "2", "kWh"},
                                   {R::Digital, "2024-01-01 00:00:00", "DOOR", "0", "D"}})
                         .isEmpty());
        // AIR: a gap between 10:02 and 10:06 (four minutes after one-minute
        // steps), and a fault code.
        int pf = 500;
        for (const auto& [t, v] : std::vector<std::pair<QString, double>>{
                 {"10:00", 5}, {"10:01", 6}, {"10:02", 7}, {"10:06", 8}, {"10:07", 999999}, {"10:08", 6}})
            plant.recorderRow("probe0", "2024-03-04 " + t + ":00", v, pf++);
        // METER: a counter with the codes a recorder word gives for faults.
        for (const auto& [t, v] : std::vector<std::pair<QString, double>>{
                 {"10:00", 100}, {"10:01", 32767}, {"10:02", 101}, {"10:03", 999995}, {"10:04", 103}})
            plant.recorderRow("probe2", "2024-03-04 " + t + ":00", v, pf++);
        for (int m = 0; m < 10; ++m)
            plant.recorderRow("digit0", QString("2024-03-04 10:%1:00").arg(m, 2, 10, QChar('0')), m / 5, 900 + m);
    }

    int graph(const QStringList& extra, QString* out) {
        QStringList args{"graph", plant.plant(), "--data", plant.dataRoot(), "--from", "2024/03/04 09:00",
                         "--to",  "2024/03/04 12:00"};
        return runTarselctl(plant.app().path(), args + extra, out);
    }
};

TEST_F(GraphCommandOnRows, DrawsEachRowByTheRulesAndTellsWhatItDrew) {
    const QString png = plant.app().path() + "/g.png";
    QString out;
    ASSERT_EQ(graph({"--select", "probe0,digit0,probe2", "--size", "800x600", "--png", png}, &out), 0)
        << out.toStdString();
    static const QRegularExpression sizes(R"(^area (\d+)x(\d+) area2 (\d+)x(\d+)$)",
                                          QRegularExpression::MultilineOption);
    const auto m = sizes.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_TRUE(out.contains("frame from=2024/03/04 09:00:00 to=2024/03/04 12:00:00 ")) << out.toStdString();
    // The temperature axis first, then the meter's.
    EXPECT_TRUE(out.contains("axis 0 unit=C min=-50 max=50\naxis 1 unit=kWh min=-50 max=50\n")) << out.toStdString();
    // AIR's first row is a point, 10:02-10:06 is a gap, and the fault code
    // at 10:07 joins neither neighbour; the meter's codes leave only its
    // first point.
    EXPECT_TRUE(out.contains("probe probe0 rows=6 segments=3\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("probe digit0 rows=10 segments=10\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("probe probe2 rows=5 segments=1\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("pf 500 909\n")) << out.toStdString();

    // One picture, Area above Area2, in the window's colours for this
    // selection: AIR red on Area, the door's bars dark blue on Area2.
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    const int w = m.captured(1).toInt(), h = m.captured(2).toInt(), w2 = m.captured(3).toInt(),
              h2 = m.captured(4).toInt();
    ASSERT_EQ(img.size(), QSize(std::max(w, w2), h + h2));
    const QRect top(0, 0, w, h), bottom(0, h, w2, h2);
    EXPECT_GT(countColour(img, top, 0x0000FF), 20);
    EXPECT_GT(countColour(img, bottom, 0xC00001), 20);
    EXPECT_EQ(countColour(img, bottom, 0x0000FF), 0);
}

TEST_F(GraphCommandOnRows, RefusesWhatItCannotDrawAndSkipsAProbeWithoutItsFile) {
    const QString png = plant.app().path() + "/x.png";
    QString out;
    struct Case {
        QStringList args;
        int code;
    } cases[] = {
        {{"--select", "probe0"}, 2},                                  // no --png
        {{"--select", "probe0", "--size", "80x60", "--png", png}, 2},  // too small a window
        {{"--select", "probe0", "--size", "wide", "--png", png}, 2},
        {{"--select", "probe9", "--png", png}, 2},  // not listed
    };
    for (const Case& c : cases) EXPECT_EQ(graph(c.args, &out), c.code) << c.args.join(' ').toStdString();
    EXPECT_EQ(runTarselctl(plant.app().path(),
                           {"graph", "../x", "--data", plant.dataRoot(), "--from", "2024/03/04 09:00", "--to",
                            "2024/03/04 12:00", "--png", png},
                           &out),
              2);
    EXPECT_FALSE(QFile::exists(png));
    // PRODUCT is listed but has no data file: skipped, the others drawn, and
    // the command ends non-zero for what it left out (as table-csv does).
    ASSERT_EQ(graph({"--select", "probe1,probe0", "--png", png}, &out), 1) << out.toStdString();
    EXPECT_TRUE(out.contains("probe probe1 rows=0 segments=0\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("probe probe0 rows=6 segments=3\n")) << out.toStdString();
}

}  // namespace
}  // namespace tarsel::test
