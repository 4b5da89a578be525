// The graph window's layout numbers, its two views and its texts, without
// widgets.
#include "platform/ini.h"
#include "shell/context.h"
#include "support/testenv.h"
#include "viewer/viewmodes.h"
#include "viewer/windowlayout.h"
#include "viewer/windowtexts.h"

#include <QSet>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

constexpr double kMmTolerance = 0.01;
constexpr double kTwipTolerance = 0.001;

TEST(WindowLayout, HeaderShown) {
    const WindowLayout L = ScreenAdjust({15360, 11000, "", DataSource::Ts1000, false});
    EXPECT_NEAR(L.Area.left, 2815, kTwipTolerance);
    EXPECT_NEAR(L.Area.top, 1340, kTwipTolerance);
    EXPECT_NEAR(L.Area.width, 12395, kTwipTolerance);
    EXPECT_NEAR(L.Area.height, 7805, kTwipTolerance);
    EXPECT_NEAR(L.Area2.top, 9495, kTwipTolerance);
    EXPECT_NEAR(L.Area2.left, 2815, kTwipTolerance);
    EXPECT_NEAR(L.Area2.width, 12395, kTwipTolerance);
    EXPECT_NEAR(L.flxData.top, 1340, kTwipTolerance);
    EXPECT_NEAR(L.flxData.height, 9610, kTwipTolerance);
    EXPECT_NEAR(L.info.left, 0, kTwipTolerance);
    EXPECT_NEAR(L.info.top, 1010, kTwipTolerance);
    EXPECT_NEAR(L.info.height, 9950, kTwipTolerance);
    EXPECT_NEAR(L.lblPlantInfo.left, 2815, kTwipTolerance);
    EXPECT_TRUE(L.barraTopVisible);
    EXPECT_NEAR(L.barraTop.width, 15360, kTwipTolerance);
    EXPECT_NEAR(L.OuterPict.width, 46.65, kMmTolerance);
    // 124.07 mm in the design; the filter frame above it is 735 twips
    // taller (each caption above its box).
    const double selectorHeight = 124.07 - 735 / 56.7;
    EXPECT_NEAR(L.OuterPict.height, selectorHeight, kMmTolerance);
    // The design's 30.31, 31.60 and 38.98 mm put the swatch 0.79 mm under
    // the scroll bar: the name column is narrower by its left margin
    // (0.79 mm) and a 0.5 mm gap, so the swatch ends 0.5 mm left of the bar.
    EXPECT_NEAR(L.lblSonda0.width, 30.31 - 45 / 56.7 - 0.5, kMmTolerance);
    EXPECT_NEAR(L.lblTipo0.left, 31.60 - 45 / 56.7 - 0.5, kMmTolerance);
    EXPECT_NEAR(L.lblColor0.left, 38.98 - 45 / 56.7 - 0.5, kMmTolerance);
    EXPECT_NEAR(L.lblColor0.left + L.lblColor0.width, L.vbar.left - 0.5, kMmTolerance);
    EXPECT_NEAR(L.btnSeleccion.width, 22.44, kMmTolerance);
    EXPECT_NEAR(L.btnLeyenda.width, 22.44, kMmTolerance);
    EXPECT_NEAR(L.btnLeyenda.left, 25.03, kMmTolerance);
    EXPECT_NEAR(L.vbar.left, 42.42, kMmTolerance);
    EXPECT_NEAR(L.vbar.height, L.OuterPict.height, kMmTolerance);
    EXPECT_NEAR(L.InnerPict.height, selectorHeight - 30, kMmTolerance);
    // The legend's template row copies the selector's.
    EXPECT_NEAR(L.lblSondaLeyenda0.width, L.lblSonda0.width, kMmTolerance);
    EXPECT_NEAR(L.lblColorLeyenda0.left, L.lblColor0.left, kMmTolerance);
    // The filter frame is centred in the side panel.
    EXPECT_NEAR(L.frameFiltres.left * 2 + L.frameFiltres.width, 2745 / 56.7, kMmTolerance);
}

TEST(WindowLayout, NoHeader) {
    const WindowLayout L = ScreenAdjust({15360, 11000, "", DataSource::Ts1000, true});
    EXPECT_FALSE(L.barraTopVisible);
    EXPECT_NEAR(L.Area.left, 2750, kTwipTolerance);
    EXPECT_NEAR(L.Area.top, 0, kTwipTolerance);
    EXPECT_NEAR(L.Area.width, 12460, kTwipTolerance);
    // The graph ends above the digital strip, where it ends with the header.
    EXPECT_NEAR(L.Area.height, 11000 - 1455 - 400, kTwipTolerance);
    EXPECT_NEAR(L.Area2.top, 9495, kTwipTolerance);
    EXPECT_NEAR(L.flxData.top, 0, kTwipTolerance);
    EXPECT_NEAR(L.flxData.height, 9610, kTwipTolerance);
    EXPECT_NEAR(L.info.top, 0, kTwipTolerance);
    EXPECT_NEAR(L.info.height, 10960, kTwipTolerance);
    EXPECT_NEAR(L.info.left, 0, kTwipTolerance);
}

// A /GX start without its header (an embedded graph) in the sizes callers
// give it: the digital strip covers neither the plot nor its time labels,
// since the graph ends where the header-shown layout ends it.
TEST(WindowLayout, WithoutHeaderTheGraphEndsAboveTheDigitalStrip) {
    const struct {
        double widthPx, heightPx;
        const char* type;
    } sizes[] = {{600, 400, ""}, {800, 500, ""}, {800, 600, ""}, {1280, 1024, ""}, {600, 400, "LAB"}};
    for (const auto& c : sizes) {
        const double W = c.widthPx * 15, H = c.heightPx * 15;
        const WindowLayout bare = ScreenAdjust({W, H, c.type, DataSource::Ts1000, true});
        const WindowLayout full = ScreenAdjust({W, H, c.type, DataSource::Ts1000, false});
        const std::string name = std::to_string(int(c.widthPx)) + "x" + std::to_string(int(c.heightPx)) + c.type;
        EXPECT_NEAR(bare.Area.top, 0, kTwipTolerance) << name;
        EXPECT_NEAR(bare.Area.top + bare.Area.height, full.Area.top + full.Area.height, kTwipTolerance) << name;
        EXPECT_LT(bare.Area.top + bare.Area.height, bare.Area2.top) << name;
        EXPECT_NEAR(bare.Area2.top, full.Area2.top, kTwipTolerance) << name;
    }
}

TEST(WindowLayout, LaboratoryAndMinaroVariants) {
    const WindowLayout lab = ScreenAdjust({15360, 11000, "LAB", DataSource::Ts1000, false});
    EXPECT_NEAR(lab.Area2.height, 10, kTwipTolerance);
    EXPECT_NEAR(lab.Area.height, 11000 - 960 - 10 - 330 - 450, kTwipTolerance);
    EXPECT_NEAR(lab.Area2.top, 11000 - 10 - 50, kTwipTolerance);

    const WindowLayout m = ScreenAdjust({15360, 11000, "", DataSource::Minaro, false});
    EXPECT_NEAR(m.info.width, 3300, kTwipTolerance);
    EXPECT_NEAR(m.OuterPict.width, 3200 / 56.7, kMmTolerance);
    EXPECT_NEAR(m.btnSeleccion.width, 1550 / 56.7, kMmTolerance);
    EXPECT_NEAR(m.Area.left, 2815 + 555, kTwipTolerance);
    // The filter frame reaches the wider panel's right edge.
    EXPECT_NEAR(m.frameFiltres.left + m.frameFiltres.width, 3300 / 56.7, kMmTolerance);
}

TEST(WindowLayout, NarrowAndLowWindows) {
    // Narrower than the side panel: positive sizes, never negative ones.
    const WindowLayout n = ScreenAdjust({2000, 1500, "", DataSource::Ts1000, false});
    EXPECT_NEAR(n.Area.width, 2745 + 20 + 200 - 2000, kTwipTolerance);
    EXPECT_NEAR(n.Area.height, std::fabs(1500.0 - 960 - 1455 - 330 - 450), kTwipTolerance);
    EXPECT_GE(n.OuterPict.height, 0);
    EXPECT_GE(n.InnerPict.height, 0);
    EXPECT_GE(n.vbar.height, 0);
    EXPECT_GE(n.info.height, 0);
    EXPECT_NEAR(n.vbar.left, n.OuterPict.width - n.vbar.width, kMmTolerance);
    // An 800 x 600 screen: every area inside the window.
    const WindowLayout s = ScreenAdjust({800 * 15, 600 * 15, "", DataSource::Ts1000, false});
    EXPECT_LE(s.Area.left + s.Area.width, 800 * 15);
    EXPECT_LE(s.Area2.top + s.Area2.height, 600 * 15);
    EXPECT_GT(s.Area.height, 2000);
    EXPECT_LE(s.info.top + s.info.height, 600 * 15);
    EXPECT_GT(s.OuterPict.height, 20);
}

class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<test::TempAppDir>();
        ctx() = AppContext{};
        ctx().gLanguage = 44;
        ini::clearCache();
    }
    std::unique_ptr<test::TempAppDir> app;
};

TEST_F(TextsTest, ViewModesShowTheirControls) {
    GraphState s;
    const ViewVisibility table = VerTabla(s);
    EXPECT_EQ(s.viewMode, ViewMode::Table);
    EXPECT_TRUE(table.flxData);
    EXPECT_FALSE(table.Area);
    EXPECT_FALSE(table.Area2);
    EXPECT_TRUE(table.imgSaveGraphic);  // the export command works in the table view too
    EXPECT_TRUE(table.imgGraphic);
    EXPECT_FALSE(table.imgTable);
    EXPECT_EQ(table.lblTopTable, "View graph");
    EXPECT_EQ(VerTabla(s), table);  // twice is once
    const ViewVisibility graph = VerGrafico(s);
    EXPECT_EQ(s.viewMode, ViewMode::Graphic);
    EXPECT_FALSE(graph.flxData);
    EXPECT_TRUE(graph.Area);
    EXPECT_TRUE(graph.Area2);
    EXPECT_TRUE(graph.imgSaveGraphic);
    EXPECT_FALSE(graph.imgGraphic);
    EXPECT_TRUE(graph.imgTable);
    EXPECT_EQ(graph.lblTopTable, "View table");
    EXPECT_EQ(graph, viewVisibility(ViewMode::Graphic));
    // The names the trace writes.
    EXPECT_EQ(viewModeName(ViewMode::Table), "TABLE");
    EXPECT_EQ(viewModeName(ViewMode::Graphic), "GRAPHIC");
}

TEST_F(TextsTest, EveryTextHasAnEnglishText) {
    const std::vector<WindowText> texts = windowTexts();
    QSet<QString> controls;
    for (const WindowText& t : texts) {
        EXPECT_FALSE(t.text.isEmpty()) << t.control.toStdString();
        if (!t.section.isEmpty()) {
            EXPECT_FALSE(ini::read(app->path() + "/language/44.lan", t.section, t.key).isEmpty())
                << t.section.toStdString() << "/" << t.key.toStdString();
        }
        controls << t.control + (t.index >= 0 ? QString::number(t.index) : QString()) +
                        (t.property == TextProperty::ToolTip ? "!" : "");
    }
    EXPECT_EQ(controls.size(), int(texts.size()));  // each control and property once
    EXPECT_EQ(texts.size(), size_t(33 + 4 + 10 + 2 + 4 + 3));
    auto find = [&texts](const QString& name, int index, TextProperty p) {
        for (const WindowText& t : texts)
            if (t.control == name && t.index == index && t.property == p) return t.text;
        return QString("(none)");
    };
    EXPECT_EQ(find("lblAxisY", 2, TextProperty::Caption), "Axis 3");
    EXPECT_EQ(find("labelMKT", -1, TextProperty::Caption), "MKT");
    EXPECT_EQ(find("labelMKT", -1, TextProperty::ToolTip), "Mean kinetic temperature");
    EXPECT_EQ(find("btnRange", 3, TextProperty::ToolTip), find("btnRange", 0, TextProperty::ToolTip));
    EXPECT_EQ(find("lblTopBack", -1, TextProperty::Caption), "Back");
}

TEST_F(TextsTest, QuickSelectionEntriesStartWithTheirNumber) {
    const QStringList q = quickSelectionTexts();
    ASSERT_EQ(q.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(q[i].startsWith(QString::number(i + 1) + "-")) << q[i].toStdString();
    // The fixed texts do not follow the language.
    app->writeFile("language/34.lan", "[GRAPHIC]\r\n158=Eje\r\n25=1-Última hora\r\n");
    ctx().gLanguage = 34;
    ini::clearCache();
    EXPECT_EQ(quickSelectionTexts()[0], "1-Última hora");
    for (const WindowText& t : windowTexts()) {
        if (t.control == "lblAxisY" && t.index == 0) {
            EXPECT_EQ(t.text, "Eje 1");
        }
        if (t.control == "labelMKT" && t.property == TextProperty::Caption) {
            EXPECT_EQ(t.text, "MKT");
        }
    }
}

}  // namespace
}  // namespace tarsel::viewer
