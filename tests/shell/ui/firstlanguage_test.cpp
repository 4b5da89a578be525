#include "shell/ui/firstlanguage.h"

#include "shell/context.h"
#include "shell/firstlanguage.h"
#include "shell/general.h"
#include "support/testenv.h"
#include "support/uitest.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

class FirstLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::guiApp();
        app = std::make_unique<test::TempAppDir>();
        app->writeFile("config.ini", "[CONFIG]\r\nauto=0\r\n");
        ctx().gLanguage = 0;
    }
    void TearDown() override { FirstLanguageWindow::setShownHook({}); }
    QString stored() const { return ReadINI(app->path() + "/config.ini", "CONFIG", "language"); }
    std::unique_ptr<test::TempAppDir> app;
};

TEST_F(FirstLanguageTest, OffersSixteenLanguagesNoneChosen) {
    FirstLanguageWindow w;
    ASSERT_EQ(w.optionCount(), 16);
    const QStringList expected{"English", "Italian", "Spanish",   "German",  "French",  "Czech",
                               "Portuguese", "Finnish", "Polish", "Norwegian", "Swedish", "Dutch",
                               "Russian", "Slovak",  "Greek",     "Turkish"};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(w.codLanguage(i)->text(), expected[i]);
        EXPECT_FALSE(w.codLanguage(i)->isChecked());
    }
    EXPECT_EQ(w.btnGo()->text(), ">>");
}

TEST_F(FirstLanguageTest, GoWithoutAChoiceLeavesTheWindowOpen) {
    FirstLanguageWindow::setShownHook([](FirstLanguageWindow* w) {
        QTimer::singleShot(0, w, [w] {
            w->btnGo()->click();
            EXPECT_TRUE(w->isVisible());
            w->codLanguage(0)->setChecked(true);
            w->btnGo()->click();
        });
    });
    FirstLanguageWindow::runModal();
    EXPECT_EQ(stored(), "44");
    EXPECT_EQ(ctx().gLanguage, 44);
}

TEST_F(FirstLanguageTest, ChoiceStoresItsCode) {
    struct Case {
        int option;
        int code;
    } cases[] = {{7, 358}, {13, 386}, {6, 35}, {5, 42}, {12, 7}};
    for (const Case& c : cases) {
        FirstLanguageWindow::setShownHook([c](FirstLanguageWindow* w) {
            QTimer::singleShot(0, w, [w, c] {
                w->codLanguage(c.option)->setChecked(true);
                w->btnGo()->click();
            });
        });
        FirstLanguageWindow::runModal();
        EXPECT_EQ(stored(), QString::number(c.code));
        EXPECT_EQ(ctx().gLanguage, c.code);
    }
}

TEST_F(FirstLanguageTest, ClosedWithoutAChoiceStoresNothing) {
    FirstLanguageWindow::setShownHook([](FirstLanguageWindow* w) { QTimer::singleShot(0, w, [w] { w->close(); }); });
    FirstLanguageWindow::runModal();
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(ctx().gLanguage, 0);
}

}  // namespace
}  // namespace tarsel::ui
