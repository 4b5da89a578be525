#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace tarsel::platform {

namespace {
struct CodeName {
    int code;
    const char* name;
};
// Country codes of the languages the program's language lists may offer.
constexpr CodeName kLanguages[] = {
    {30, "el"}, {31, "nl"}, {33, "fr"}, {34, "es"}, {36, "hu"},  {39, "it"},  {40, "ro"},  {44, "en"},
    {45, "da"}, {46, "sv"}, {47, "nb"}, {48, "pl"}, {49, "de"},  {7, "ru"},   {81, "ja"},  {82, "ko"},
    {86, "zh_CN"}, {90, "tr"}, {351, "pt_PT"}, {358, "fi"}, {420, "cs"}, {421, "sk"}, {380, "uk"}, {55, "pt_BR"},
};

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> t;
    return t;
}
}  // namespace

QString qtLanguageName(int languageCode) {
    for (const CodeName& c : kLanguages)
        if (c.code == languageCode) return QString::fromLatin1(c.name);
    return {};
}

bool useQtTranslations(int languageCode) {
    std::unique_ptr<QTranslator>& current = installed();
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    const QString name = qtLanguageName(languageCode);
    if (name.isEmpty() || name == QLatin1String("en")) return false;
    auto t = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qt_<name> gathers the catalogues of every Qt module; pt_PT and zh_CN
    // fall back to pt and zh when the full name has no file.
    if (!t->load(QStringLiteral("qt_") + name, folder, QStringLiteral("_"))) return false;
    QCoreApplication::installTranslator(t.get());
    current = std::move(t);
    return true;
}

}  // namespace tarsel::platform
