// `tarselctl graph` on the demo plant: the picture of Area above Area2 with
// the curves inside the drawn frame, one line per axis and per selected
// probe, and the PF range; bad arguments are refused.
#include "support/demoplant.h"
#include "support/tarselctl.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using tarsel::test::DemoPlant;

class GraphCommand : public ::testing::Test {
protected:
    // Made by the first test that needs it, not in the suite's set-up: a
    // failure there (a sanitizer report of the program that makes it)
    // would only skip the tests.
    void SetUp() override {
        if (!plant_) plant_ = new DemoPlant;
    }
    static void TearDownTestSuite() {
        delete plant_;
        plant_ = nullptr;
    }
    int run(const QStringList& args, QString* out) {
        return tarsel::test::runTarselctl(plant_->app().path(), QStringList{"graph", plant_->plant(), "--data",
                                                                            plant_->dataRoot()} + args,
                                          out);
    }
    static QString png() { return plant_->app().path() + "/graph.png"; }
    static DemoPlant* plant_;
};
DemoPlant* GraphCommand::plant_ = nullptr;

// The pixels of one colour (r, g, b) and the box around them.
struct Pixels {
    int count = 0;
    QRect box;
};
Pixels pixelsOf(const QImage& img, const QRect& within, QRgb colour) {
    Pixels p;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                ++p.count;
                p.box |= QRect(x, y, 1, 1);
            }
    return p;
}

TEST_F(GraphCommand, PaintsTheCurvesInsideTheFrameAndTellsWhatItDrew) {
    QString out;
    // The selection's colours, the window's palette in the order named:
    // probe0 red, digit0 dark blue, probe2 yellow.
    ASSERT_EQ(run({"--from", "2026/03/09 12:00", "--to", "2026/03/10 12:00", "--select", "probe0,digit0,probe2",
                   "--size", "1280x1024", "--png", png()},
                  &out),
              0)
        << out.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);

    static const QRegularExpression sizes(R"(^area (\d+)x(\d+) area2 (\d+)x(\d+)$)");
    const auto s = sizes.match(lines.value(0));
    ASSERT_TRUE(s.hasMatch()) << out.toStdString();
    const int areaH = s.captured(2).toInt();
    static const QRegularExpression frame(R"(^frame from=(\S+ \S+) to=(\S+ \S+) left=(\d+) right=(\d+) top=(\d+) bottom=(\d+))");
    const auto f = frame.match(lines.value(1));
    ASSERT_TRUE(f.hasMatch()) << out.toStdString();
    EXPECT_EQ(f.captured(1), "2026/03/09 12:00:00");
    EXPECT_EQ(f.captured(2), "2026/03/10 12:00:00");
    // The plot in pixels (15 twips each).
    const QRect plot(QPoint(f.captured(3).toInt() / 15, f.captured(5).toInt() / 15),
                     QPoint(f.captured(4).toInt() / 15, f.captured(6).toInt() / 15));

    EXPECT_EQ(lines.filter(QRegularExpression("^axis ")), QStringList({"axis 0 unit=C min=-50 max=50"}));
    // One minute apart over the day, both ends in: 1441 rows per probe.
    EXPECT_EQ(lines.filter(QRegularExpression("^probe ")).size(), 3) << out.toStdString();
    for (const char* tag : {"probe0", "digit0", "probe2"}) {
        SCOPED_TRACE(tag);
        const QStringList l = lines.filter(QRegularExpression(QStringLiteral("^probe %1 ").arg(tag)));
        ASSERT_EQ(l.size(), 1);
        EXPECT_TRUE(l[0].contains(" rows=1441 ")) << l[0].toStdString();
        EXPECT_FALSE(l[0].endsWith(" segments=0")) << l[0].toStdString();
    }
    static const QRegularExpression pf(R"(^pf (\d+) (\d+)$)");
    const auto p = pf.match(lines.filter(QRegularExpression("^pf ")).value(0));
    ASSERT_TRUE(p.hasMatch()) << out.toStdString();
    EXPECT_LT(p.captured(1).toLongLong(), p.captured(2).toLongLong());

    const QImage img(png());
    ASSERT_FALSE(img.isNull());
    ASSERT_GT(img.height(), areaH);
    const QRect areaRect(0, 0, img.width(), areaH), lanes(0, areaH, img.width(), img.height() - areaH);
    // The analog curves lie in the plot (a line is 2 pixels wide), and
    // span most of its width; the door's bars are on the lane strip only.
    for (QRgb c : {qRgb(255, 0, 0), qRgb(255, 255, 0)}) {
        const Pixels px = pixelsOf(img, areaRect, c);
        ASSERT_GT(px.count, 500);
        EXPECT_TRUE(plot.adjusted(-2, -2, 2, 2).contains(px.box))
            << px.box.x() << "," << px.box.y() << " " << px.box.width() << "x" << px.box.height();
        EXPECT_GT(px.box.width(), plot.width() * 9 / 10);
        EXPECT_EQ(pixelsOf(img, lanes, c).count, 0);
    }
    EXPECT_GT(pixelsOf(img, lanes, qRgb(1, 0, 192)).count, 0);
}

TEST_F(GraphCommand, RefusesBadArguments) {
    QString out;
    const QStringList period{"--from", "2026/03/09 12:00", "--to", "2026/03/10 12:00"};
    EXPECT_EQ(run(period, &out), 2);  // no picture named
    EXPECT_EQ(run({"--from", "2026/13/09 12:00", "--to", "2026/03/10 12:00", "--png", png()}, &out), 2);
    EXPECT_EQ(run(period + QStringList{"--size", "12x", "--png", png()}, &out), 2);
    EXPECT_EQ(run(period + QStringList{"--select", "probe99", "--png", png()}, &out), 2);  // not listed
    // A profile the plant has not, or a probe not listed beside a profile.
    EXPECT_EQ(run(period + QStringList{"--profile", "Weekly", "--png", png()}, &out), 2);
    EXPECT_EQ(run(period + QStringList{"--profile", "Demo", "--select", "probe0,probe99", "--png", png()}, &out), 2);
}

}  // namespace
