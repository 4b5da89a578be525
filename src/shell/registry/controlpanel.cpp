/*
 * Reads, checks and stores the control panel's settings. Separators are validated with
 * csv::separatorFault, written to config.ini's [CONFIG] section in one batch, and copied into the
 * context only after that write succeeds. Languages come from languageList: they are matched by
 * name when one is chosen and by code to find the current index. A chosen language is applied to
 * the context and the Qt translations before it is written, so a failed write still leaves it in
 * effect for the run.
 */
#include "shell/registry/controlpanel.h"

#include "platform/csv.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "platform/qttranslations.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/separatorcheck.h"

namespace tarsel::controlpanel {
namespace {
// The one section that both the separator keys and the language key are written to.
const QString kConfig = QStringLiteral("CONFIG");
}

Separators current() {
    const AppContext& c = ctx();
    return {c.gSepDec, c.gSepMil, c.gSepList};
}

Separators localeDefaults(const QLocale& locale) {
    const LocaleSeparators s = localeSeparators(locale);
    return {s.decimal, s.thousands, s.list};
}

bool valid(const Separators& s) { return csv::separatorFault(s.list, s.dec) == csv::SeparatorFault::None; }

QString refusal(const Separators& s) { return separatorRefusal(s.list, s.dec, ctx().gLanguage); }

SaveResult saveSeparators(const Separators& s) {
    // Invalid separators never reach the file or the context.
    if (!valid(s)) return SaveResult::Invalid;
    const QString file = configIniPath();
    const bool ok = ini::save(file, ini::Batch()
                                        .set(kConfig, QStringLiteral("constSepDec"), s.dec)
                                        .set(kConfig, QStringLiteral("constSepMil"), s.mil)
                                        .set(kConfig, QStringLiteral("constSepList"), s.list));
    // After a failed write the context keeps its old separators.
    if (!ok) return SaveResult::Failed;
    AppContext& c = ctx();
    c.gSepDec = s.dec;
    c.gSepMil = s.mil;
    c.gSepList = s.list;
    return SaveResult::Saved;
}

QStringList languageNames() {
    QStringList names;
    for (const LanguageEntry& e : languageList()) names << e.name;
    return names;
}

int currentLanguageIndex() {
    const QList<LanguageEntry> list = languageList();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].code == ctx().gLanguage) return i;
    return -1;
}

LanguageResult applyChosenLanguage(const QString& chosen) {
    const LanguageEntry* match = nullptr;
    const QList<LanguageEntry> list = languageList();
    for (const LanguageEntry& e : list)
        if (e.name == chosen) match = &e;
    // An empty choice changes nothing, even if some entry carries an empty name.
    if (!match || chosen.isEmpty()) return LanguageResult::Unchanged;
    AppContext& c = ctx();
    c.gLanguage = qint16(match->code);
    c.gCharset = charsetFor(match->code);
    platform::useQtTranslations(match->code);
    const bool stored = ini::write(configIniPath(), kConfig, QStringLiteral("language"), QString::number(match->code));
    // The language is already live at this point; AppliedNotStored only tells the caller that
    // config.ini did not keep it.
    return stored ? LanguageResult::Applied : LanguageResult::AppliedNotStored;
}

QString storeFailureText() {
    return withReason(Translate(QStringLiteral("CONTROLPANEL"), QStringLiteral("102")),
                      ini::lastErrorOr(configIniPath()));
}

}  // namespace tarsel::controlpanel
