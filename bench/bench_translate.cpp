// One text through Translate from a language file of realistic size
// (about 1500 keys in 13 sections), with the INI cache as every window uses
// it, and with the file parsed again on every call for comparison.
#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/language.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class LanguageFolder {
public:
    LanguageFolder() {
        QDir(dir_.path()).mkdir("language");
        static const char* sections[] = {"GENERAL", "MAIN",   "GRAPHIC",     "ALARMS",       "PLANTLIST",
                                         "DOWNLOAD", "AUTODOWNLOAD", "CONTROLPANEL", "LEGAL", "PRINTER",
                                         "PARAMETRES", "KRVT", "CODEALARMS"};
        QByteArray text = "; generated for the benchmark\r\n";
        for (const char* s : sections) {
            text += QByteArray("[") + s + "]\r\n";
            for (int k = 1; k <= 115; ++k)
                text += QByteArray::number(k) + "=Text " + s + " " + QByteArray::number(k) +
                        ", a sentence of usual length shown in a window\r\n";
            text += "\r\n";
        }
        QFile f(dir_.path() + "/language/44.lan");
        if (f.open(QIODevice::WriteOnly)) f.write(text);
        tarsel::setAppDirOverride(dir_.path());
        tarsel::ini::clearCache();
    }
    ~LanguageFolder() {
        tarsel::setAppDirOverride(QString());
        tarsel::ini::clearCache();
    }

private:
    QTemporaryDir dir_;
};

void BM_TranslateCached(benchmark::State& state) {
    LanguageFolder folder;
    for (auto _ : state) benchmark::DoNotOptimize(tarsel::Translate("DOWNLOAD", "105", 44));
}
BENCHMARK(BM_TranslateCached);

void BM_TranslateUncached(benchmark::State& state) {
    LanguageFolder folder;
    for (auto _ : state) {
        tarsel::ini::clearCache();
        benchmark::DoNotOptimize(tarsel::Translate("DOWNLOAD", "105", 44));
    }
}
BENCHMARK(BM_TranslateUncached);

// A key missing in the chosen language: two files, then the placeholder.
void BM_TranslateFallbackCached(benchmark::State& state) {
    LanguageFolder folder;
    for (auto _ : state) benchmark::DoNotOptimize(tarsel::Translate("MAIN", "999", 34));
}
BENCHMARK(BM_TranslateFallbackCached);

}  // namespace
