// The graph window as a new user meets it on the demo plant: opened from the
// menu, the view profile "Demo" selects its ten probes and the curves are
// painted; the selection then survives every rebuild of the probe list (a
// new quick selection, another configuration period).
#include "viewer/ui/graphwindow.h"

#include "support/demowindow.h"
#include "viewer/ui/graphpainter.h"
#include "viewer/ui/profilepanel.h"

#include <QComboBox>
#include <QImage>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class DemoPlantWindowTest : public test::DemoWindowTest {
protected:
    // "Now" is the demo plant's last sample, so the profile's quick
    // selection (the last day) covers its data.
    DemoPlantWindowTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
    // Pixels of the curve colour `bgr` (the program's colour number) in the
    // painted Area.
    static int pixelsOf(const QImage& image, quint32 bgr) {
        const QRgb want = qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
        return n;
    }
    static QStringList selected(const GraphState& s) {
        QStringList names;
        for (int i = 0; i < s.numProbes; ++i)
            if (s.probes[size_t(i)].selected()) names << s.probes[size_t(i)].caption.trimmed();
        return names;
    }
};

const QStringList kAllTen = {"COLD ROOM1", "COLD ROOM2", "FREEZER", "DISPATCH", "PRODUCT",
                             "HUMIDITY",   "OUTSIDE",    "MACHINE RM", "DOOR", "ENERGY"};

TEST_F(DemoPlantWindowTest, TheDemoProfileSelectsItsProbesAndPaintsTheirCurves) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = g->state();
    ASSERT_EQ(s.numProbes, 10);
    EXPECT_TRUE(selected(s).isEmpty());

    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    test::pump();
    EXPECT_EQ(selected(s), kAllTen);
    EXPECT_EQ(s.probes[8].laneTag, "0");  // DOOR, the one digital input, in lane 0
    EXPECT_EQ(s.txtFrom.tag, "2026/03/09 12:00");
    EXPECT_EQ(s.txtTo.tag, "2026/03/10 12:00");
    // The curves are on the picture: COLD ROOM1 and FREEZER in their colours.
    const QImage area = g->painter().areaImage();
    ASSERT_FALSE(area.isNull());
    EXPECT_GT(pixelsOf(area, s.probes[0].colour), 200);
    EXPECT_GT(pixelsOf(area, s.probes[2].colour), 200);
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
}

TEST_F(DemoPlantWindowTest, ASelectionSurvivesTheRebuildsOfTheProbeList) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = g->state();
    ASSERT_EQ(s.numProbes, 10);
    ASSERT_TRUE(graphViewer().hooks.lblColor_Click);
    graphViewer().hooks.lblColor_Click(s, 1);  // COLD ROOM2
    graphViewer().hooks.lblColor_Click(s, 8);  // DOOR
    const quint32 colour = s.probes[1].colour;
    ASSERT_EQ(selected(s), QStringList({"COLD ROOM2", "DOOR"}));

    // A new quick selection lists the configuration periods again and
    // rebuilds the rows.
    g->periodPanel().cmbQuickSel_Click(s.quickSelList.value(2));
    test::pump();
    EXPECT_EQ(selected(s), QStringList({"COLD ROOM2", "DOOR"}));
    EXPECT_EQ(s.probes[1].colour, colour);
    EXPECT_EQ(s.probes[8].laneTag, "0");
    EXPECT_FALSE(s.probes[0].selected());

    // The configuration period box lists the periods and shows the chosen
    // one; choosing it builds the list again, the selection kept.
    QComboBox* box = g->controls().txtNetwork;
    ASSERT_FALSE(s.networks.isEmpty());
    ASSERT_EQ(box->count(), s.networks.size());
    EXPECT_EQ(box->currentText(), s.networkText);
    s.probes[0].caption = "stale";
    emit box->activated(0);
    test::pump();
    EXPECT_EQ(s.probes[0].caption.trimmed(), "COLD ROOM1");
    EXPECT_EQ(selected(s), QStringList({"COLD ROOM2", "DOOR"}));
}

}  // namespace
}  // namespace tarsel::viewer
