// Qt's own texts follow the chosen language: a Spanish user sees the file
// dialog and the standard buttons in Spanish, and a change back to English
// takes the translations away again.
#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <memory>
#include <gtest/gtest.h>

namespace tarsel::platform {
namespace {

QString qt(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

TEST(QtTranslations, FollowTheChosenLanguage) {
    // This program's other tests make and end their own application object.
    int argc = 0;
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, nullptr);
    EXPECT_EQ(qtLanguageName(34), "es");
    EXPECT_EQ(qtLanguageName(44), "en");
    EXPECT_EQ(qtLanguageName(0), "");

    ASSERT_TRUE(useQtTranslations(34)) << "qt6-translations-l10n (scripts/packages.sh) is not installed";
    EXPECT_EQ(qt("QPlatformTheme", "Cancel"), "Cancelar");
    EXPECT_EQ(qt("QPlatformTheme", "Save"), "Guardar");
    EXPECT_NE(qt("QFileDialog", "Look in:"), "Look in:");
    EXPECT_NE(qt("QFileDialog", "File &name:"), "File &name:");

    // English and a language Qt does not know: Qt's own texts again.
    for (int code : {44, 0, 999}) {
        EXPECT_FALSE(useQtTranslations(code)) << code;
        EXPECT_EQ(qt("QPlatformTheme", "Cancel"), "Cancel") << code;
    }
}

}  // namespace
}  // namespace tarsel::platform
