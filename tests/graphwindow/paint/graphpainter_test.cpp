// The graph window's repaint on an offscreen screen: a plant with probe
// files opened from the menu, the pictures shown on Area and Area2 at their
// sizes, a missing probe file told once per repaint while the others are
// drawn, the wait pointer gone on every way out, a repaint asked for from
// a message box following the running one, and a new size painted again.
#include "graphwindow/ui/graphpainter.h"
#include "support/recordingview.h"

#include "paintfixture.h"
#include "shell/context.h"

namespace tarsel::viewer {
namespace {

using test::countColour;
constexpr quint32 kRedProbe = 0x0000FF, kBlueProbe = 0xFF0000;

class GraphPainting : public test::GraphWindowPlant {
protected:
    void SetUp() override {
        GraphWindowPlant::SetUp();
        // probe0 (AIR) holds a day of rows; probe1 (PRODUCT) has no file.
        probeRows("probe0", 140, [](int i) { return 5.0 + 10.0 * (i % 20) / 20.0; });
    }
    QStringList messages() const {
        QStringList out;
        for (const QString& s : presenter->shown)
            if (s.contains("data file does not exist")) out << s;
        return out;
    }
};

TEST_F(GraphPainting, TheLoadPaintsBothSurfacesAtTheirSizes) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    ui::GraphPainter& p = g->painter();
    EXPECT_GE(p.repaints(), 1);
    const ui::GraphControls& c = g->controls();
    EXPECT_EQ(p.areaImage().size(), c.Area->size());
    EXPECT_EQ(p.area2Image().size(), c.Area2->size());
    EXPECT_EQ(c.Area->picture().size(), c.Area->size());
    EXPECT_EQ(c.Area2->picture().size(), c.Area2->size());
    // The frame is drawn (black axis pixels) and the geometry fits the picture.
    EXPECT_GT(countColour(p.areaImage(), 0x000000), 100);
    EXPECT_GT(g->state().plot.plotWidth, 0);
    EXPECT_LT(g->state().plot.plotRight / 15, c.Area->width());
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(GraphPainting, AMissingProbeFileIsToldOncePerRepaintAndTheOthersAreDrawn) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    ui::GraphPainter& p = g->painter();
    const int air = rowOf(g, "AIR"), product = rowOf(g, "PRODUCT");
    ASSERT_GE(air, 0);
    ASSERT_GE(product, 0);
    test::stateOf(g->controller()).probes.setColour(air, kRedProbe);
    test::stateOf(g->controller()).probes.setColour(product, kBlueProbe);
    std::vector<chart::GraphPaintResult> results;
    QObject::connect(&p, &ui::GraphPainter::painted, g,
                     [&results](const chart::GraphPaintResult& r) { results.push_back(r); });
    presenter->shown.clear();
    g->controller().repaint();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("PRODUCT")) << messages()[0].toStdString();
    EXPECT_FALSE(messages()[0].contains("AIR"));
    EXPECT_GT(countColour(g->controls().Area->picture(), kRedProbe), 50);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].legend.size(), 2u);
    EXPECT_EQ(p.lastResult().legend.size(), 2u);
    g->controller().repaint();
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A probe file that is there but can't be read is told under a sentence
// in the user's language, the file with its fault under it.
TEST_F(GraphPainting, AnUnreadableProbeFileIsToldUnderASentenceInTheUsersLanguage) {
    QFile bad(path("data/123/probe1.mdb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    const int air = rowOf(g, "AIR"), product = rowOf(g, "PRODUCT");
    ASSERT_GE(air, 0);
    ASSERT_GE(product, 0);
    test::stateOf(g->controller()).probes.setColour(air, kRedProbe);
    test::stateOf(g->controller()).probes.setColour(product, kBlueProbe);
    const int saved = ctx().gLanguage;
    const struct {
        int language;
        const char* leadIn;
    } cases[] = {
        {44, "The data files of these probes could not be read:\nprobe1.mdb: "},
        {34, "No se han podido leer los ficheros de datos de estas sondas:\nprobe1.mdb: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ctx().gLanguage = c.language;
        presenter->shown.clear();
        g->controller().repaint();
        const QString told = presenter->shown.join("\n");
        EXPECT_EQ(told.count("probe1.mdb"), 1) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.leadIn))) << told.toStdString();
    }
    ctx().gLanguage = saved;
}

// The wait pointer is restored before the repaint's messages show, and a
// repaint asked for while one of them waits runs after the running one.
TEST_F(GraphPainting, ARepaintAskedForFromAMessageFollowsTheRunningOne) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    ui::GraphPainter& p = g->painter();
    test::stateOf(g->controller()).probes.setColour(rowOf(g, "PRODUCT"), kBlueProbe);
    int told = 0, repaintsWhenTold = -1;
    bool pointerShown = true;
    p.tell = [&](const QString&) {
        ++told;
        pointerShown = QGuiApplication::overrideCursor() != nullptr;
        if (told == 1) {
            repaintsWhenTold = p.repaints();
            p.repaint();  // as a click during the box would
            EXPECT_EQ(p.repaints(), repaintsWhenTold);
        }
    };
    const int before = p.repaints();
    p.repaint();
    EXPECT_EQ(repaintsWhenTold, before + 1);
    EXPECT_EQ(p.repaints(), before + 2);
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(pointerShown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(p.guard().busy());
}

TEST_F(GraphPainting, ANewSizeIsPaintedAgain) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    ui::GraphPainter& p = g->painter();
    const int before = p.repaints();
    g->resize(1024, 768);
    g->ScreenAdjust();
    ASSERT_TRUE(test::pumpUntil([&] { return p.repaints() > before; }, 2000));
    test::pump();
    EXPECT_EQ(p.repaints(), before + 1);  // one repaint for both surfaces
    EXPECT_EQ(p.areaImage().size(), g->controls().Area->size());
    EXPECT_EQ(p.area2Image().size(), g->controls().Area2->size());
}

}  // namespace
}  // namespace tarsel::viewer
