// The events a window's wait runs: the user's input that comes during the
// wait is delivered after it, whole and in order, but a press of the
// window's Back button, which is delivered at once; the window's timers and
// paints run in the wait.
#include "platform/ui/leavinginput.h"
#include "support/uitest.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

TEST(WaitEvents, InputWaitsForTheEndOfTheWaitButBackGoesAtOnce) {
    test::guiApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QPushButton(QStringLiteral("Other"));
    auto* second = new QPushButton(QStringLiteral("Second"));
    auto* back = new QPushButton(QStringLiteral("Back"));
    for (QPushButton* b : {other, second, back}) layout->addWidget(b);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList clicked;
    for (QPushButton* b : {other, second, back})
        QObject::connect(b, &QPushButton::clicked, [&clicked, b] { clicked << b->text(); });

    // The user clicks while the window waits: a timer of the window runs in
    // the wait, and the clicks come from the window system there.
    const struct {
        const char* what;
        std::vector<QPushButton*> presses;
        QStringList inTheWait, after;
    } cases[] = {
        {"another button", {other}, {}, {"Other"}},
        {"two buttons, in the order pressed", {second, other}, {}, {"Second", "Other"}},
        {"Back", {back}, {"Back"}, {"Back"}},
        {"another button, then Back", {other, back}, {"Back"}, {"Back", "Other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicked.clear();
        bool timerRan = false;
        QTimer::singleShot(0, &window, [&] {
            timerRan = true;
            // As the window system hands them over: to the window first.
            for (QPushButton* b : c.presses)
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, b->mapTo(&window, b->rect().center()));
        });
        // The first turn may find the timer not yet due.
        for (int i = 0; i < 50 && !timerRan; ++i) runWaitEvents(&window, back);
        ASSERT_TRUE(timerRan);
        EXPECT_EQ(clicked, c.inTheWait);
        // Another wait holds them still; the end of the read lets them go.
        runWaitEvents(&window, back);
        EXPECT_EQ(clicked, c.inTheWait);
        test::pump(50);
        EXPECT_EQ(clicked, c.after);
    }
}

}  // namespace
}  // namespace tarsel::ui
