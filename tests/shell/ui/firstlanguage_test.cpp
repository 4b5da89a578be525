/*
 * Tests the first-run language window: which of its sixteen options are offered depending on the
 * language files present under language/, how systemLanguage picks a code from a locale, and how
 * runModal stores a choice in config.ini and in ctx().gLanguage. Each test starts from a fresh
 * temporary app directory whose config.ini names no language, with gLanguage reset to 0. The tests
 * work the modal window through the static shown hook. The hook queues its actions on a zero-delay
 * timer, so they run once runModal's loop is waiting.
 */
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
        // No language key is written, so stored() starts empty and an untouched run must leave it
        // so.
        app->writeFile("config.ini", "[CONFIG]\r\nauto=0\r\n");
        ctx().gLanguage = 0;
    }
    // The shown hook is static; clearing it keeps one test's actions from firing in the next
    // test's window.
    void TearDown() override { FirstLanguageWindow::setShownHook({}); }
    // Reads the language key back from disk; it is empty while no choice has been stored, as the
    // closing tests expect.
    QString stored() const { return ReadINI(app->path() + "/config.ini", "CONFIG", "language"); }
    std::unique_ptr<test::TempAppDir> app;
};

// Listed in option order: kAllSixteen[i] is the text of codLanguage(i).
const QStringList kAllSixteen{"English", "Italian", "Spanish",   "German",  "French",  "Czech",
                              "Portuguese", "Finnish", "Polish", "Norwegian", "Swedish", "Dutch",
                              "Russian", "Slovak",  "Greek",     "Turkish"};

QStringList offered(const FirstLanguageWindow& w) {
    QStringList out;
    // An option counts as offered only when it is both visible in the window and enabled; either
    // one alone is not enough.
    for (int i = 0; i < w.optionCount(); ++i)
        if (w.codLanguage(i)->isVisibleTo(&w) && w.codLanguage(i)->isEnabled()) out << w.codLanguage(i)->text();
    return out;
}

// Only the languages whose file ships are offered: the program ships
// English and Spanish.
TEST_F(FirstLanguageTest, OffersTheShippedLanguagesNoneChosen) {
    FirstLanguageWindow w;
    ASSERT_EQ(w.optionCount(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(w.codLanguage(i)->text(), kAllSixteen[i]);
        EXPECT_FALSE(w.codLanguage(i)->isChecked());
    }
    EXPECT_EQ(offered(w), (QStringList{"English", "Spanish"}));
    // Spanish takes the place after English: no gap where Italian would be.
    EXPECT_EQ(w.codLanguage(2)->geometry().top(), w.codLanguage(0)->geometry().top());
    EXPECT_GT(w.codLanguage(2)->geometry().left(), w.codLanguage(0)->geometry().left());
    EXPECT_EQ(w.btnGo()->text(), ">>");
}

TEST_F(FirstLanguageTest, OffersEveryLanguageWhoseFileIsThere) {
    // A .lan file for every code in kFirstRunLanguages makes all sixteen options offered, in
    // kAllSixteen's order.
    for (const auto& lang : kFirstRunLanguages)
        app->writeFile(QStringLiteral("language/%1.lan").arg(lang.code), "[GENERAL]\r\n1=x\r\n");
    FirstLanguageWindow w;
    EXPECT_EQ(offered(w), kAllSixteen);
}

// What is told before config.ini names a language is told in the system's
// user-interface language when its file ships, else in English.
TEST_F(FirstLanguageTest, SystemLanguageIsAShippedOneElseEnglish) {
    // Each locale is checked twice: with only the shipped files, then once every file exists. For
    // example de_DE gives 44 at first and 49 once its own file is written.
    const struct {
        const char* locale;
        int shipped;  // with the program's files (English and Spanish)
        int all;      // with a file for each of the sixteen
    } cases[] = {{"es_ES", 34, 34}, {"es_MX", 34, 34}, {"en_US", 44, 44}, {"de_DE", 44, 49},
                 {"nb_NO", 44, 47}, {"ja_JP", 44, 44}, {"C", 44, 44}};
    for (const auto& c : cases) EXPECT_EQ(systemLanguage(QLocale(QString::fromLatin1(c.locale))), c.shipped) << c.locale;
    for (const auto& lang : kFirstRunLanguages)
        app->writeFile(QStringLiteral("language/%1.lan").arg(lang.code), "[GENERAL]\r\n1=x\r\n");
    for (const auto& c : cases) EXPECT_EQ(systemLanguage(QLocale(QString::fromLatin1(c.locale))), c.all) << c.locale;
}

TEST_F(FirstLanguageTest, GoWithoutAChoiceLeavesTheWindowOpen) {
    // The first click has nothing checked and must leave the window open. Checking option 0
    // (English) and clicking again closes it and stores 44.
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
    for (const Case& c : cases) app->writeFile(QStringLiteral("language/%1.lan").arg(c.code), "[GENERAL]\r\n1=x\r\n");
    for (const Case& c : cases) {
        // The hook is replaced for every case and captures the case by value, so the queued lambda
        // still sees it after the loop moves on.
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

TEST_F(FirstLanguageTest, ALanguageWithoutItsFileCannotBeChosen) {
    FirstLanguageWindow::setShownHook([](FirstLanguageWindow* w) {
        QTimer::singleShot(0, w, [w] {
            w->codLanguage(7)->setChecked(true);  // Finnish: no 358.lan
            w->btnGo()->click();
            EXPECT_TRUE(w->isVisible());
            w->close();
        });
    });
    FirstLanguageWindow::runModal();
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(ctx().gLanguage, 0);
}

TEST_F(FirstLanguageTest, ClosedWithoutAChoiceStoresNothing) {
    // Closing the window directly, with no choice made, leaves both the file and the context
    // untouched.
    FirstLanguageWindow::setShownHook([](FirstLanguageWindow* w) { QTimer::singleShot(0, w, [w] { w->close(); }); });
    FirstLanguageWindow::runModal();
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(ctx().gLanguage, 0);
}

}  // namespace
}  // namespace tarsel::ui
