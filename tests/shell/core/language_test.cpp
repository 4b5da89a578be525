/*
 * Tests Translate's fallback from the chosen language file to 44.lan and then to a placeholder,
 * the languages.lan lists, and SetCharset on widget trees. Each TranslateTest writes a small
 * English and Spanish file into its own TempAppDir, with an empty Spanish value for key 101.
 */
#include "shell/context.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "support/guiapp.h"
#include "support/testenv.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_.writeFile("language/44.lan",
                       "[GENERAL]\r\n100=Screen too small\r\n101=Only English\r\n102= padded \r\n"
                       "[AB]\r\n5=Short section\r\n");
        app_.writeFile("language/34.lan",
                       "[general]\r\n100=Pantalla demasiado pequena\r\n101=\r\n");
    }
    test::TempAppDir app_{false};
};

// An empty Spanish value or a missing language file falls back to English, and values are trimmed
// (" padded " gives "padded"). A key found nowhere gives the section's first three characters,
// then ":" and the key, as in "GEN:999". Shorter sections stay whole, as in "AB:6" and ":1".
TEST_F(TranslateTest, FallbackChain) {
    struct Case {
        const char* section;
        const char* key;
        int language;
        const char* expected;
    };
    const Case cases[] = {
        {"GENERAL", "100", 34, "Pantalla demasiado pequena"},
        {"GENERAL", "101", 34, "Only English"},  // empty in 34.lan
        {"GENERAL", "102", 34, "padded"},
        {"GENERAL", "100", 44, "Screen too small"},
        {"GENERAL", "100", 0, "Screen too small"},  // 0.lan does not exist
        {"GENERAL", "100", 39, "Screen too small"},
        {"GENERAL", "999", 34, "GEN:999"},
        {"DOWNLOAD", "105", 44, "DOW:105"},
        {"AB", "5", 34, "Short section"},
        {"AB", "6", 34, "AB:6"},  // section shorter than three characters
        {"X", "1", 44, "X:1"},
        {"", "1", 44, ":1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translate(c.section, c.key, c.language), QString(c.expected))
            << c.section << "/" << c.key << " in " << c.language;
}

TEST_F(TranslateTest, TwoArgumentFormUsesTheContextLanguage) {
    ctx().gLanguage = 34;
    EXPECT_EQ(Translate("GENERAL", "100"), "Pantalla demasiado pequena");
    ctx().gLanguage = 44;
    EXPECT_EQ(Translate("GENERAL", "100"), "Screen too small");
    ctx() = AppContext{};
}

// The rewrite changes the file's length, and the second call must see the new text rather than a
// remembered one.
TEST_F(TranslateTest, AChangedFileIsReadAgain) {
    EXPECT_EQ(Translate("GENERAL", "100", 44), "Screen too small");
    app_.writeFile("language/44.lan", "[GENERAL]\r\n100=Changed text, longer\r\n");
    EXPECT_EQ(Translate("GENERAL", "100", 44), "Changed text, longer");
}

// Entry 3 has an empty code and is left out, so only 3 of the 4 entries remain. charsetFor looks
// the code up in [TABLES] and gives 0 for a code not listed there, such as 12.
TEST_F(TranslateTest, LanguagesLanListsNamesCodesAndCharsets) {
    app_.writeFile("language/languages.lan",
                   "[LANGUAGES]\r\nNum=4\r\n1=English\r\n2=Espa\xc3\xb1ol\r\n3=Broken\r\n4=Greek\r\n"
                   "[CODES]\r\n1=44\r\n2=34\r\n3=\r\n4=30\r\n"
                   "[TABLES]\r\n44=0\r\n34=0\r\n30=161\r\n");
    const QList<LanguageEntry> list = languageList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].name, "English");
    EXPECT_EQ(list[0].code, 44);
    EXPECT_EQ(list[1].name, QString::fromUtf8("Espa\xc3\xb1ol"));
    EXPECT_EQ(list[1].code, 34);
    EXPECT_EQ(list[2].code, 30);
    EXPECT_EQ(charsetFor(30), 161);
    EXPECT_EQ(charsetFor(44), 0);
    EXPECT_EQ(charsetFor(12), 0);

    // A Num of 999999 is read as 0, so the list is empty.
    app_.writeFile("language/languages.lan", "[LANGUAGES]\r\nNum=999999\r\n1=English\r\n[CODES]\r\n1=44\r\n");
    EXPECT_TRUE(languageList().isEmpty());  // out-of-range count takes its default 0
}

TEST(ShippedLanguages, ListedLanguagesAndFallbackFile) {
    test::TempAppDir app;  // the build's shipped files
    const QList<LanguageEntry> list = languageList();
    ASSERT_FALSE(list.isEmpty());
    bool english = false;
    for (const auto& e : list) {
        EXPECT_FALSE(e.name.isEmpty()) << e.code;
        english |= e.code == kFallbackLanguage;
    }
    EXPECT_TRUE(english);
}

// SetCharset records gCharset as a "charset" property on the window and on every widget below it,
// however deep, without changing any font. A QTimer child is passed over, and nullptr is accepted.
TEST(SetCharset, RecordsTheCharsetOnTheWholeWidgetTree) {
    tarsel::test::ensureGuiApp();
    ctx().gCharset = 204;
    QWidget window;
    auto* label = new QLabel("x", &window);
    auto* inner = new QWidget(&window);
    auto* deep = new QLabel("y", inner);
    new QTimer(&window);  // no font: passed over
    const QFont before = label->font();
    SetCharset(&window);
    for (QWidget* w : {&window, static_cast<QWidget*>(label), inner, static_cast<QWidget*>(deep)})
        EXPECT_EQ(w->property("charset").toInt(), 204);
    EXPECT_EQ(label->font(), before);
    SetCharset(nullptr);
    ctx() = AppContext{};
}

}  // namespace
