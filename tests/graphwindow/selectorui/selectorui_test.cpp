// The selector panel widget: rows shown from the state, copies of row 0,
// the scroll bar set-up and scrolling, the search box's Enter and the
// swatch click.
#include "support/appenv.h"
#include "support/proberowedit.h"
#include "viewer/proberows.h"
#include "viewer/probeselector.h"
#include "graphwindow/ui/probeselectorview.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include "graphwindow/ui/controlarrays.h"
#include <gtest/gtest.h>

namespace tarsel::test {
namespace {

[[maybe_unused]] const bool env = addAppEnvironment("graphwindow_selectorui_tests", AppKind::Gui);

struct Panel {
    QWidget outer;
    QWidget* inner = new QWidget(&outer);
    QScrollBar* vbar = new QScrollBar(Qt::Vertical, &outer);
    QLabel* sonda = new QLabel(inner);
    QLabel* tipo = new QLabel(inner);
    QLabel* color = new QLabel(inner);
    QLineEdit* search = new QLineEdit(&outer);
    Panel() {
        outer.resize(160, 189);  // 50 mm high
        inner->resize(145, 189);
        vbar->resize(16, 189);
        sonda->setGeometry(3, 24, 98, 13);
        tipo->setGeometry(102, 24, 26, 15);
        color->setGeometry(128, 24, 16, 16);
    }
    viewer::ui::SelectorControls controls() { return {&outer, inner, vbar, sonda, tipo, color, search, nullptr}; }
};

void fill(viewer::GraphState& s, int rows) {
    viewer::ProbeDraft d;
    for (int i = 0; i < rows; ++i) {
        viewer::ProbeRow& r = viewer::placeRow(d, i);
        r.caption = QStringLiteral("Probe & %1").arg(i);
        r.unit = i % 2 ? "D" : "C";
        r.unitColour = i % 2 ? viewer::kTypeRed : viewer::kTypeBlue;
    }
    d.count = rows;
    s.probes.setList(std::move(d));
}

TEST(SelectorPanel, RowsScrollAndShorterLists) {
    Panel p;
    viewer::GraphState s;
    viewer::ui::ProbeSelectorView view(viewer::ui::SelectorState::of(s), p.controls());
    fill(s, 20);
    s.probes.setColour(3, 0x00FF00);
    view.showRows();
    ASSERT_EQ(view.loadedRows(), 20);
    EXPECT_EQ(view.lblSonda(5)->text(), "Probe & 5");
    EXPECT_EQ(view.lblSonda(5)->objectName(), "lblSonda(5)");
    EXPECT_EQ(view.lblTipo(1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(view.lblColor(3)->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(view.lblSonda(1)->size(), p.sonda->size());
    EXPECT_GT(view.lblSonda(1)->y(), p.sonda->y());
    // 20 rows do not fit into 50 mm: the bar shows and moves the list.
    const auto setup = viewer::SetScrollBar(s, 189 * 15 / 56.7);
    ASSERT_TRUE(setup.barVisible);
    EXPECT_FALSE(p.vbar->isHidden());
    EXPECT_EQ(p.vbar->maximum(), setup.maximum);
    EXPECT_EQ(p.vbar->singleStep(), 5);
    p.vbar->setValue(12);
    EXPECT_EQ(p.inner->y(), -45);  // 12 mm
    // Four rows fit: the list goes to the top and the bar hides.
    fill(s, 4);
    view.showRows();
    EXPECT_EQ(view.loadedRows(), 4);
    EXPECT_EQ(p.inner->y(), 0);
    EXPECT_TRUE(p.vbar->isHidden());
    // Hidden rows stay loaded and hidden.
    test::changeRow(s.probes, 2, [&](viewer::ProbeRow& r) { r.visible = false; });
    view.showRows();
    EXPECT_TRUE(view.lblSonda(2)->isHidden());
}

// The window's layout sizes the window onto the list and the list itself
// (shorter than its rows): the list is sized to its rows again and the bar
// set up for the new height at once, without waiting for a repaint; a
// wheel turned over the list scrolls it.
TEST(SelectorPanel, TheListIsSizedAgainWhenItsBoxChangesSize) {
    Panel p;
    viewer::GraphState s;
    viewer::ui::ProbeSelectorView view(viewer::ui::SelectorState::of(s), p.controls());
    p.outer.show();
    fill(s, 20);
    view.showRows();
    const int rowsBottom = p.inner->height();
    ASSERT_GT(rowsBottom, p.outer.height());
    const int tallMaximum = p.vbar->maximum();
    // The layout makes the window shorter and the list shorter still.
    p.outer.resize(160, 120);
    p.inner->setGeometry(0, 0, 145, 40);
    EXPECT_EQ(p.inner->height(), rowsBottom);
    EXPECT_EQ(p.vbar->maximum(), viewer::SetScrollBar(s, 120 * 15 / 56.7).maximum);
    EXPECT_GT(p.vbar->maximum(), tallMaximum);
    EXPECT_TRUE(p.vbar->isVisible());
    EXPECT_EQ(p.vbar->height(), 120);
    // Scrolled, then laid out again: the list stays where the bar says.
    p.vbar->setValue(10);
    p.inner->setGeometry(0, 0, 145, 40);
    EXPECT_EQ(p.inner->y(), viewer::ui::pxOfMm(-10));
    EXPECT_EQ(p.inner->height(), rowsBottom);
    // The wheel over the list (a row passes it up) scrolls it.
    const int before = p.vbar->value();
    QWheelEvent wheel(QPointF(5, 5), p.inner->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.inner, &wheel);
    EXPECT_GT(p.vbar->value(), before);
    EXPECT_EQ(p.inner->y(), viewer::ui::pxOfMm(-p.vbar->value()));
    // Tall enough for every row: the bar goes and the list is at the top.
    p.outer.resize(160, rowsBottom + 10);
    EXPECT_FALSE(p.vbar->isVisible());
    EXPECT_EQ(p.inner->y(), 0);
}

// No list yet (a Minaro site before a period is chosen): no empty swatch,
// no bar.
TEST(SelectorPanel, NoListShowsNoTemplateRowAndNoBar) {
    Panel p;
    viewer::GraphState s;
    viewer::ui::ProbeSelectorView view(viewer::ui::SelectorState::of(s), p.controls());
    p.outer.show();
    test::resizeRows(s.probes, 0);
    s.probes.setCount(1);  // the load's count for the template row
    view.showRows();
    EXPECT_FALSE(p.color->isVisible());
    EXPECT_FALSE(p.sonda->isVisible());
    EXPECT_FALSE(p.vbar->isVisible());
    // A list shown later shows its rows.
    fill(s, 2);
    view.showRows();
    EXPECT_TRUE(p.color->isVisible());
    EXPECT_TRUE(view.lblColor(1)->isVisible());
    EXPECT_FALSE(p.vbar->isVisible());
}

TEST(SelectorPanel, SearchEnterAndSwatchClick) {
    Panel p;
    viewer::GraphState s;
    fill(s, 3);
    viewer::ui::ProbeSelectorView view(viewer::ui::SelectorState::of(s), p.controls());
    QString searched;
    // The window's search rebuilds the list, whose listener shows it.
    view.search = [&](const QString& text) {
        searched = text;
        fill(s, 1);
        view.showRows();
    };
    view.showRows();
    p.outer.show();
    p.search->setText("tank+temp");
    emit p.search->returnPressed();
    EXPECT_EQ(searched, "tank+temp");
    EXPECT_EQ(view.loadedRows(), 1);
    std::vector<int> clicks;
    QObject::connect(&view, &viewer::ui::ProbeSelectorView::swatchClicked, [&](int row) { clicks.push_back(row); });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.lblColor(0), &press);
    EXPECT_EQ(clicks, std::vector<int>{0});
}

}  // namespace
}  // namespace tarsel::test
