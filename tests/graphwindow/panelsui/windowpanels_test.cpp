// The panels inside the graph window opened from the menu on an 800 x 600
// screen: a click on a probe row, a repaint, and what the repaint leaves
// (legend row, note tag at its line, coordinate legend) inside the window.
#include "graphwindow/ui/graphpanels.h"
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/graphwindow.h"

#include "platform/ini.h"
#include "shell/context.h"
#include "support/graphwindowtest.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class WindowPanels : public test::TwoProbePlantTest {
protected:
    void SetUp() override {
        TwoProbePlantTest::SetUp();
        const QString notes = path("data/123/notes.ini");
        ini::write(notes, "notes", "cont", "2");
        ini::write(notes, "1", "date", "2024/03/01 06:00");  // before the period
        ini::write(notes, "2", "date", "2024/03/05 06:00");
        ini::write(notes, "2", "note", "Defrost <b>now</b>");
    }
};

void press(QWidget* w, Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(WindowPanels, ARepaintShowsTheLegendTheNoteAndTheCoordinateLegendInsideTheWindow) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->size(), QSize(800, 600));
    const ui::GraphControls& c = g->controls();
    ui::GraphPanels& panels = g->panels();
    int air = -1;
    for (int i = 0; i < int(g->state().probes.size()); ++i)
        if (g->state().probes[i].caption == "AIR") air = i;
    ASSERT_GE(air, 0);
    press(g->selector().lblColor(air), Qt::LeftButton);
    EXPECT_EQ(g->state().probes[air].colour, 0x0000FFu);
    EXPECT_EQ(panels.legendList().lblSondaLeyenda(0)->text(), "AIR");

    g->controller().repaint();
    const QRect area(QPoint(0, 0), c.Area->size());
    // The note inside the period has its tag (element 1) at its line's foot;
    // the one before it has none.
    QLabel* tag = panels.notes().lblNota(1);
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->isVisibleTo(g));
    EXPECT_TRUE(panels.notes().lblNota(0)->isHidden());
    EXPECT_EQ(tag->text(), "2");
    EXPECT_TRUE(area.contains(tag->geometry().center()));
    const int lineX = int(g->painter().lastResult().notes.at(0).x / 15);
    EXPECT_NEAR(tag->geometry().center().x(), lineX, 1);
    EXPECT_TRUE(area.contains(c.Leyenda->geometry()));
    EXPECT_TRUE(c.Leyenda->isVisibleTo(g));
    // The palette opens inside the window.
    press(g->selector().lblColor(air), Qt::RightButton);
    EXPECT_TRUE(QRect(QPoint(0, 0), g->size()).contains(c.LaPaleta->geometry()));
    // Button 13 shows the components panel inside the area.
    g->MiBtn_Click(13);
    EXPECT_TRUE(c.picComponentes->isVisibleTo(g));
    EXPECT_TRUE(area.contains(c.picComponentes->geometry()));
}

}  // namespace
}  // namespace tarsel::viewer
