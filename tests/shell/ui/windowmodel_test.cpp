#include "shell/ui/windowmodel.h"

#include "shell/ui/tarselwindow.h"
#include "support/uitest.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

class WindowModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::guiApp();
        m().reset();
        m().setEndHandler([this](const QString& reason, int code) { ends << QStringLiteral("%1|%2").arg(reason).arg(code); });
        for (const char* name : {"A", "B"}) {
            const QString n = QString::fromLatin1(name);
            m().registerWindow(n, [n] { return new ui::TarselWindow(n); });
        }
    }
    void TearDown() override { m().reset(); }
    static WindowModel& m() { return WindowModel::instance(); }
    QStringList ends;
};

TEST_F(WindowModelTest, TransitionKeepsOneWindowVisible) {
    ui::TarselWindow* a = m().show("A");
    ASSERT_NE(a, nullptr);
    ui::TarselWindow* b = m().transfer(a, "B");
    test::pump();
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(m().loadedNames(), QStringList{"B"});
    EXPECT_TRUE(ends.isEmpty());
    // An unknown target leaves the caller where it is.
    EXPECT_EQ(m().transfer(b, "missing"), nullptr);
    test::pump();
    EXPECT_TRUE(b->isVisible());
}

// A kept window minimised, then hidden (the graph window's back), comes
// back in its normal state, raised and active, at every later opening.
TEST_F(WindowModelTest, AKeptWindowMinimisedComesBackInItsNormalState) {
    ui::TarselWindow* a = m().show("A");
    ASSERT_NE(a, nullptr);
    m().load("B")->show();
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        a->showMinimized();
        test::pump();
        ASSERT_TRUE(a->isMinimized());
        a->hide();
        EXPECT_EQ(m().show("A"), a);
        test::pump();
        EXPECT_TRUE(a->isVisible());
        EXPECT_FALSE(a->isMinimized());
        EXPECT_FALSE(a->windowState() & Qt::WindowMinimized);
    }
}

TEST_F(WindowModelTest, ProgramEndsWhenNoWindowIsVisible) {
    ui::TarselWindow* a = m().show("A");
    m().load("B");  // loaded, hidden: does not keep the program alive
    a->unload();
    test::pump();
    EXPECT_EQ(ends, QStringList{"no window left|0"});
    EXPECT_TRUE(m().loadedNames().isEmpty());
}

TEST_F(WindowModelTest, HoldDefersTheCheckAndRefusesNothingElse) {
    {
        WindowModel::Hold hold(&m());
        m().load("A");
        test::pump();
        EXPECT_TRUE(ends.isEmpty());
    }
    test::pump();
    EXPECT_EQ(ends, QStringList{"no window left|0"});
    // After the end nothing more is loaded and the end is not repeated.
    EXPECT_EQ(m().load("A"), nullptr);
    m().endProgram("again", 1);
    EXPECT_EQ(ends.size(), 1);
}

TEST_F(WindowModelTest, DefaultsNeverReplaceARegisteredWindow) {
    m().registerDefault("A", [] { return new ui::TarselWindow("placeholder"); });
    m().registerDefault("C", [] { return new ui::TarselWindow("C"); });
    EXPECT_EQ(m().load("A")->objectName(), "A");
    EXPECT_EQ(m().load("C")->objectName(), "C");
    // Referring to a loaded window gives the same instance.
    EXPECT_EQ(m().load("A"), m().loaded("A"));
}

}  // namespace
}  // namespace tarsel
