#pragma once
// The sixteen languages of the first run, before any language file can be
// read (their names are therefore fixed texts), which of them are offered,
// and how the choice is stored.
#include <QLocale>
#include <QString>
#include <array>

namespace tarsel {

struct FirstRunLanguage {
    const char* caption;
    int code;  // names the language file <code>.lan
};

inline constexpr std::array<FirstRunLanguage, 16> kFirstRunLanguages{{
    {"English", 44},  {"Italian", 39},    {"Spanish", 34}, {"German", 49},
    {"French", 33},   {"Czech", 42},      {"Portuguese", 35}, {"Finnish", 358},
    {"Polish", 48},   {"Norwegian", 47},  {"Swedish", 46},  {"Dutch", 31},
    {"Russian", 7},   {"Slovak", 386},    {"Greek", 30},    {"Turkish", 90},
}};

// Whether <application folder>/language/<code>.lan ships. Only those
// languages are offered: any other choice would silently show English.
// English (44, the fallback) is always offered.
bool languageShips(int code);

// The language of the system's user interface (its first UI language that
// is one of the sixteen and ships), else English (44): the language of
// what must be told before config.ini names one.
int systemLanguage(const QLocale& locale = QLocale::system());

// Writes config.ini [CONFIG] language = code and sets gLanguage. Returns
// whether config.ini was written (gLanguage is set either way, so this run
// continues in the chosen language).
bool storeFirstLanguage(int code);

}  // namespace tarsel
