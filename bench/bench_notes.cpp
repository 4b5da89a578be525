// The plant's notes read for the extra page and the graph on a notes.ini
// whose count is huge (2,000,000,000) while it holds one real note: the
// readers walk the sections the file has, so this costs as little as a
// file of one note.
#include "chart/extrainfo.h"
#include "chart/notes.h"
#include "platform/ini.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString notesFile(QTemporaryDir& dir, const char* cont) {
    const QString file = dir.filePath("notes.ini");
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray("[notes]\r\ncont=") + cont + "\r\n[1]\r\ndate=2024/03/05 14:07\r\nnote=Door repaired\r\n");
    tarsel::ini::clearCache();
    return file;
}

void BM_ExtraPageNotesHugeCount(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = notesFile(dir, "2000000000");
    for (auto _ : state) benchmark::DoNotOptimize(tarsel::chart::readPlantNotes(file));
}
BENCHMARK(BM_ExtraPageNotesHugeCount)->Unit(benchmark::kMillisecond);

void BM_GraphNotesHugeCount(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = notesFile(dir, "2000000000");
    for (auto _ : state) benchmark::DoNotOptimize(tarsel::chart::readNotes(file));
}
BENCHMARK(BM_GraphNotesHugeCount)->Unit(benchmark::kMillisecond);

void BM_ExtraPageNotesOneNote(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = notesFile(dir, "1");
    for (auto _ : state) benchmark::DoNotOptimize(tarsel::chart::readPlantNotes(file));
}
BENCHMARK(BM_ExtraPageNotesOneNote)->Unit(benchmark::kMillisecond);

}  // namespace
