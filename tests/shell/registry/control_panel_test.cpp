// The control panel's settings: CSV separators and the language.
#include "registry_fixture.h"

#include "shell/language.h"
#include "shell/registry/controlpanel.h"

#include <cstring>

using namespace tarsel;
using namespace tarsel::controlpanel;

namespace {

// Runs on the registry fixture, whose path() resolves file names such as config.ini for the test
// and whose ctx() holds the settings the panel applies.
class ControlPanel : public regtest::RegistryTest {
protected:
    // Reads one key of the [CONFIG] section of config.ini, where the panel stores its settings.
    QString config(const char* key) const { return ini::read(path("config.ini"), "CONFIG", key); }
    // The language file has four entries with CR LF line ends: the name English appears twice,
    // under codes 44 and 45, and code 45 has no [TABLES] line; the language tests below rely on
    // both.
    void writeLanguages() {
        app->writeFile("language/languages.lan",
                       "[LANGUAGES]\r\nNum=4\r\n1=English\r\n2=Deutsch\r\n3=Русский\r\n4=English\r\n"
                       "[CODES]\r\n1=44\r\n2=49\r\n3=7\r\n4=45\r\n"
                       "[TABLES]\r\n44=0\r\n49=0\r\n7=204\r\n");
    }
};

// The cases set the rules valid() keeps: decimal and list separators are one character each and
// differ; the thousands separator may be empty or longer; quotes, CR, LF and NUL are refused;
// characters of exported numbers and dates are refused as list separator; a digit or sign is
// refused as decimal separator.
TEST_F(ControlPanel, SeparatorChecks) {
    struct Case {
        Separators s;
        bool ok;
    } cases[] = {
        {{",", ".", ";"}, true},
        {{".", "", ","}, true},       // the thousands separator may be empty
        {{",", "'.", "\t"}, true},    // ... or longer
        {{"", ".", ";"}, false},      // empty decimal separator
        {{",", ".", ""}, false},      // empty list separator
        {{",", ".", ";;"}, false},    // list separator of two characters
        {{",.", ".", ";"}, false},    // decimal separator of two characters
        {{",", ".", ","}, false},     // equal separators
        // Characters no CSV reader can tell from quoting or a line end.
        {{",", ".", "\""}, false},
        {{"\"", ".", ";"}, false},
        {{",", ".", "\r"}, false},
        {{"\n", ".", ";"}, false},
        {{",", ".", QString(QChar())}, false},
        // Characters of the exported numbers and dates: they would change
        // the values written.
        {{",", ".", "-"}, false},
        {{",", ".", "+"}, false},
        {{",", ".", "1"}, false},
        {{",", ".", "E"}, false},
        {{",", ".", "/"}, false},
        {{",", ".", ":"}, false},
        {{",", ".", " "}, false},
        {{",", ".", "|"}, true},
        // A decimal separator that is a digit or a sign.
        {{"5", ".", ";"}, false},
        {{"-", ".", ";"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valid(c.s), c.ok) << c.s.dec.toStdString() << "|" << c.s.mil.toStdString() << "|"
                                    << c.s.list.toStdString();
}

TEST_F(ControlPanel, SavedSeparatorsReachConfigAndContext) {
    EXPECT_EQ(saveSeparators({",", " ", ";"}), SaveResult::Saved);
    EXPECT_EQ(config("constSepDec"), ",");
    EXPECT_EQ(config("constSepList"), ";");
    EXPECT_EQ(ctx().gSepDec, ",");
    EXPECT_EQ(ctx().gSepMil, " ");
    EXPECT_EQ(ctx().gSepList, ";");
}

TEST_F(ControlPanel, RejectedSeparatorsStoreNothing) {
    // A known list separator is set first, so a refused save can be seen to leave it unchanged.
    ctx().gSepList = ",";
    EXPECT_EQ(saveSeparators({",", ".", ";;"}), SaveResult::Invalid);
    EXPECT_EQ(saveSeparators({"", ".", ";"}), SaveResult::Invalid);
    EXPECT_EQ(saveSeparators({",", ".", "\""}), SaveResult::Invalid);
    EXPECT_EQ(saveSeparators({"\n", ".", ";"}), SaveResult::Invalid);
    // None of the four refused sets created config.ini, so the refusal comes before any write.
    EXPECT_FALSE(QFile::exists(path("config.ini")));
    EXPECT_EQ(ctx().gSepList, ",");
}

// The refusal says why, in the user's language, and stores nothing.
TEST_F(ControlPanel, SeparatorsOfNumbersAndDatesAreRefusedWithTheirReason) {
    ctx().gSepList = ";";
    ctx().gLanguage = 44;
    // Both texts are looked up in the language of code 44, set just above, so the refusals below
    // are compared in that same language.
    const QString numbers = Translate("CONTROLPANEL", "103");
    const QString dates = Translate("CONTROLPANEL", "104");
    ASSERT_FALSE(numbers.startsWith("CON:"));
    ASSERT_FALSE(dates.startsWith("CON:"));
    const struct {
        const char* list;
        QString key;
    } cases[] = {{"-", "103"}, {"+", "103"}, {"7", "103"}, {"e", "103"},
                 {"/", "104"}, {":", "104"}, {" ", "104"}, {",", "100"}};
    for (const auto& c : cases) {
        const Separators s{",", ".", c.list};
        EXPECT_EQ(saveSeparators(s), SaveResult::Invalid) << c.list;
        const QString why = refusal(s);
        // Only the first 16 characters are compared, so the refusal may hold more, such as the
        // quoted character checked next; the comma goes through key 100 because it equals the
        // decimal separator, and its text is not checked for the quote.
        EXPECT_TRUE(why.startsWith(Translate("CONTROLPANEL", c.key).left(16))) << why.toStdString();
        if (c.key != "100") {
            EXPECT_TRUE(why.contains(QStringLiteral("\"%1\"").arg(c.list))) << why.toStdString();
        }
    }
    // A set that passes gives an empty refusal; after all the refusals, config.ini still does not
    // exist and the list separator is still ;.
    EXPECT_TRUE(refusal({",", ".", ";"}).isEmpty());
    EXPECT_FALSE(QFile::exists(path("config.ini")));
    EXPECT_EQ(ctx().gSepList, ";");
}

// The refusal's advice names only characters the user can enter there and
// the panel takes (a tab moves the focus and is trimmed out of config.ini).
TEST_F(ControlPanel, TheAdviceNamesOnlyCharactersThePanelTakes) {
    const struct {
        int language;
        const char* marker;
        const char* orWord;
    } languages[] = {{44, "for example ", " or "}, {34, "por ejemplo ", " o "}};
    for (const auto& l : languages) {
        ctx().gLanguage = l.language;
        for (const char* list : {"7", "-", ":", "/"}) {
            SCOPED_TRACE(std::to_string(l.language) + " " + list);
            const QString why = refusal({",", ".", list});
            // The advice is the text after the language's marker, with a final period dropped and
            // the alternatives split at its word for or; at least two must be offered.
            const qsizetype at = why.indexOf(QString::fromUtf8(l.marker));
            ASSERT_GE(at, 0) << why.toStdString();
            QString advice = why.mid(at + qsizetype(std::strlen(l.marker)));
            if (advice.endsWith('.')) advice.chop(1);
            const QStringList offered = advice.split(QString::fromUtf8(l.orWord));
            EXPECT_GE(offered.size(), 2) << why.toStdString();
            // Each alternative must be one non-blank character that refusal() itself accepts as
            // list separator.
            for (const QString& c : offered) {
                EXPECT_EQ(c.size(), 1) << "not one character: \"" << c.toStdString() << "\"";
                EXPECT_EQ(c.trimmed(), c) << "a blank or a tab: \"" << c.toStdString() << "\"";
                EXPECT_TRUE(refusal({",", ".", c}).isEmpty()) << "refused itself: " << c.toStdString();
            }
        }
    }
    ctx().gLanguage = 44;
}

TEST_F(ControlPanel, AFailedWriteLeavesTheContextAlone) {
    // A folder where config.ini should be makes the write fail; the list separator set before is
    // still , after the Failed result, so the context changes only once the file is written.
    QDir().mkpath(path("config.ini"));  // a folder in the file's place: writes fail
    ctx().gSepList = ",";
    EXPECT_EQ(saveSeparators({".", ",", ";"}), SaveResult::Failed);
    EXPECT_EQ(ctx().gSepList, ",");
}

TEST_F(ControlPanel, LocaleDefaults) {
    // German gives comma, period and semicolon; for the United States only the decimal and list
    // separators are checked, and the set must pass valid().
    const Separators de = localeDefaults(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.dec, ",");
    EXPECT_EQ(de.mil, ".");
    EXPECT_EQ(de.list, ";");
    const Separators us = localeDefaults(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.dec, ".");
    EXPECT_EQ(us.list, ",");
    EXPECT_TRUE(valid(us));
}

TEST_F(ControlPanel, LanguageListAndCurrentEntry) {
    writeLanguages();
    EXPECT_EQ(languageNames(), (QStringList{"English", "Deutsch", "Русский", "English"}));
    ctx().gLanguage = 49;
    // Code 49 belongs to the second entry under [CODES], so the zero-based index is 1; code 12 is
    // in no entry, which gives -1.
    EXPECT_EQ(currentLanguageIndex(), 1);
    ctx().gLanguage = 12;
    EXPECT_EQ(currentLanguageIndex(), -1);
}

TEST_F(ControlPanel, ChosenLanguageIsStoredAndApplied) {
    writeLanguages();
    EXPECT_EQ(applyChosenLanguage("Русский"), LanguageResult::Applied);
    // Русский is entry 3, whose code is 7, and [TABLES] maps 7 to 204, which becomes the charset;
    // the code is also written to config.ini.
    EXPECT_EQ(ctx().gLanguage, 7);
    EXPECT_EQ(ctx().gCharset, 204);
    EXPECT_EQ(config("language"), "7");
    // Two entries of one name: the later one wins.
    EXPECT_EQ(applyChosenLanguage("English"), LanguageResult::Applied);
    // The later English entry has code 45, which has no [TABLES] line, and the charset reads 0.
    EXPECT_EQ(ctx().gLanguage, 45);
    EXPECT_EQ(ctx().gCharset, 0);
    EXPECT_EQ(config("language"), "45");
}

TEST_F(ControlPanel, UnknownOrEmptyLanguageChangesNothing) {
    writeLanguages();
    ctx().gLanguage = 44;
    // Neither an unknown name nor an empty one changes the code or creates config.ini.
    EXPECT_EQ(applyChosenLanguage("Klingon"), LanguageResult::Unchanged);
    EXPECT_EQ(applyChosenLanguage(""), LanguageResult::Unchanged);
    EXPECT_EQ(ctx().gLanguage, 44);
    EXPECT_FALSE(QFile::exists(path("config.ini")));
}

TEST_F(ControlPanel, MissingLanguageFileGivesAnEmptyList) {
    QFile::remove(path("language/languages.lan"));
    // The cache is cleared so the removed file is not served from an earlier read.
    ini::clearCache();
    EXPECT_TRUE(languageNames().isEmpty());
    EXPECT_EQ(applyChosenLanguage("English"), LanguageResult::Unchanged);
}

}  // namespace
