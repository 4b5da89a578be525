// Every text of the graph window can be read whole, on the smallest screen
// (800 x 600) and on a larger one (1280 x 1024), in English and in
// Spanish (whose texts are longer): the button bar's captions, the period
// and profile boxes, the quick selections, the configuration dates, the
// redraw button during the automatic reload, the view settings panel, the
// probe selector and legend, the coordinate legend's readout and the table.
#include "graphwindow/ui/graphwindow.h"

#include "shell/context.h"
#include "support/recordingview.h"
#include "support/demowindow.h"
#include "support/screenfit.h"
#include "graphwindow/ui/coordlegend.h"
#include "graphwindow/ui/graphpanels.h"
#include "graphwindow/ui/periodpanel.h"
#include "graphwindow/ui/profilepanel.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

struct Screen {
    int language;
    int width, height;
};

class TextFitTest : public test::DemoWindowTest, public ::testing::WithParamInterface<Screen> {
protected:
    TextFitTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
    void SetUp() override {
        DemoWindowTest::SetUp();
        const Screen s = GetParam();
        plant->app().writeFile("config.ini", "[CONFIG]\r\nlanguage=" + QByteArray::number(s.language) +
                                                 "\r\nmode=TS1000\r\nauto=0\r\ndataPath=" +
                                                 plant->dataRoot().toUtf8() + "\r\n");
        ctx() = loadContext(plant->app().path());
        ctx().gWorkAreaWidth = s.width * 15;
        ctx().gWorkAreaHeight = s.height * 15;
    }
    static std::string list(const QStringList& lines) { return lines.join(QLatin1Char('\n')).toStdString(); }
};

TEST_P(TextFitTest, EveryTextOfTheGraphWindowFits) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    test::pump();
    EXPECT_EQ(list(test::textsCut(g)), "") << "graph view";

    // The settings panel open, the legend list shown, the automatic reload
    // on (the redraw button shows its caption).
    g->MiBtn_Click(9);
    g->controls().btnLeyenda->click();
    test::stateOf(g->controller()).period.setAutoRefresh(true);
    test::pump();
    EXPECT_EQ(list(test::textsCut(g)), "") << "settings, legend list, automatic reload";
    g->MiBtn_Click(9);

    // A readout of the widest kind in every column of the coordinate legend.
    const ui::Readout& r = g->panels().coordLegend().Leyenda();
    r.x->setText(QStringLiteral("10/03/26 11:59:00"));
    for (QLabel* l : r.y) l->setText(QStringLiteral("-1862.6kWh"));
    g->panels().coordLegend().fitReadout();
    EXPECT_EQ(list(test::textsCut(g)), "") << "coordinate legend";

    g->VerTabla();
    test::pump();
    EXPECT_EQ(list(test::textsCut(g)), "") << "table view";
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFitTest,
                         ::testing::Values(Screen{44, 800, 600}, Screen{34, 800, 600}, Screen{44, 1280, 1024},
                                           Screen{34, 1280, 1024}),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                             return QStringLiteral("%1_%2x%3")
                                 .arg(i.param.language == 34 ? "Spanish" : "English")
                                 .arg(i.param.width)
                                 .arg(i.param.height)
                                 .toStdString();
                         });

}  // namespace
}  // namespace tarsel::viewer
