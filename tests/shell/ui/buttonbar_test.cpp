#include "shell/buttonbar.h"
#include "shell/ui/buttonbar.h"
#include "support/uitest.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace tarsel {
namespace {

TEST(ButtonBar, OnlyTheLastHoveredElementIsHighlighted) {
    ButtonBarState bar(14, {});
    QList<QPair<int, int>> changes;
    bar.onChange = [&](int i, int v) { changes << qMakePair(i, v); };
    bar.hover(3);
    bar.hover(5);
    EXPECT_EQ(bar.highlighted(), 5);
    EXPECT_EQ(bar.state(3), 0);
    EXPECT_EQ(changes, (QList<QPair<int, int>>{{3, 1}, {3, 0}, {5, 1}}));
    // Hovering the same element again changes nothing.
    changes.clear();
    bar.hover(5);
    EXPECT_TRUE(changes.isEmpty());
}

TEST(ButtonBar, IndexWithoutAnElementClearsAll) {
    ButtonBarState bar(4, {});
    bar.pintaBtn(2);
    bar.pintaBtn(kNoButton);
    EXPECT_EQ(bar.highlighted(), -1);
    bar.pintaBtn(1);
    bar.clear();
    EXPECT_EQ(bar.highlighted(), -1);
    bar.pintaBtn(-1);
    EXPECT_EQ(bar.highlighted(), -1);
}

TEST(ButtonBar, TagRulesDependOnTheWindow) {
    struct Case {
        ButtonBarRules rules;
        QString tag;
        bool hoverLights;     // hovering the tagged element lights it
        bool hoverKeepsPrev;  // the previous highlight stays
    } cases[] = {
        {{true, true}, kTagNo, false, true},          // main menu, "NO"
        {{true, true}, kTagNoMostrar, false, false},  // main menu, "NOMOSTRAR": cleared, not lit
        {{false, true}, kTagNo, true, false},         // registry: no "NO" test
        {{false, false}, kTagNoMostrar, true, false}, // download window: no tests
    };
    for (const Case& c : cases) {
        ButtonBarState bar(8, c.rules);
        bar.setTag(4, c.tag);
        bar.hover(2);
        bar.hover(4);
        EXPECT_EQ(bar.state(4), c.hoverLights ? 1 : 0) << c.tag.toStdString();
        EXPECT_EQ(bar.state(2), c.hoverKeepsPrev ? 1 : 0) << c.tag.toStdString();
    }
}

TEST(ButtonBarWidgets, HoverHighlightsAndMovingOverTheWindowClears) {
    test::guiApp();
    QWidget window;
    window.resize(400, 200);
    QWidget top(&window);
    top.setGeometry(0, 0, 400, 40);
    ui::ButtonBar bar(&window, 3, ButtonBarRules{true, true});
    bar.clearOnMouseMove(&top);
    bar.setTag(2, kTagNo);
    bar[0]->setGeometry(10, 60, 50, 50);
    bar[1]->setGeometry(70, 60, 50, 50);
    bar[2]->setGeometry(130, 60, 50, 50);
    int clicked = -1;
    QObject::connect(&bar, &ui::ButtonBar::clicked, [&](int i) { clicked = i; });
    window.show();

    auto move = [](QWidget* w, QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    move(bar[1], {5, 5});
    EXPECT_TRUE(bar[1]->highlighted());
    move(bar[2], {5, 5});  // Tag "NO": the highlight stays where it was
    EXPECT_TRUE(bar[1]->highlighted());
    EXPECT_FALSE(bar[2]->highlighted());
    move(&top, {200, 10});
    EXPECT_FALSE(bar[1]->highlighted());
    move(bar[0], {5, 5});
    move(&window, {300, 150});
    EXPECT_EQ(bar.state().highlighted(), -1);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), bar[0]->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), bar[0]->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar[0], &press);
    QApplication::sendEvent(bar[0], &release);
    EXPECT_EQ(clicked, 0);
}

// The pointer leaving an element (onto a control that takes its own mouse
// moves, or out of the window) takes the highlight with it; leaving an
// element that is not lit leaves the lit one alone.
TEST(ButtonBarWidgets, LeavingTheHighlightedElementClearsIt) {
    test::guiApp();
    QWidget window;
    window.resize(400, 200);
    ui::ButtonBar bar(&window, 2, ButtonBarRules{true, false});
    bar[0]->setGeometry(10, 10, 50, 50);
    bar[1]->setGeometry(70, 10, 50, 50);
    window.show();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), bar[0]->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar[0], &move);
    ASSERT_TRUE(bar[0]->highlighted());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar[1], &leave);
    EXPECT_TRUE(bar[0]->highlighted());
    QApplication::sendEvent(bar[0], &leave);
    EXPECT_FALSE(bar[0]->highlighted());
    EXPECT_EQ(bar.state().highlighted(), -1);
}

}  // namespace
}  // namespace tarsel
