// Decoding and storing one block of realistic content (eight probes and two
// digital inputs sampled every minute, an alarm record every hour) into a
// fresh plant, side by side with inserting the same rows through one bare
// prepared statement in one transaction. Both report rows per second.
#include "acquisition/decoder/blockdecoder.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "support/blockbuilder.h"

#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace tarsel;
using namespace tarsel::test;

constexpr int kProbes = 8;

struct Block {
    QByteArray image;
    int sampleRows = 0;
};

// Fills one block the way a recorder does: header, configuration, then a
// sample every minute until the block is full.
const Block& realisticBlock() {
    static const Block block = [] {
        BlockBuilder b;
        const BlockDate day{2023, 3, 1};
        b.header(0, day);
        std::vector<ProbeSpec> probes;
        for (int p = 0; p < kProbes; ++p) probes.push_back({0, 1, true, QStringLiteral("PROBE %1").arg(p)});
        b.probeConfig(0, day, probeConfigWords(probes, {"DOOR", "DEFROST"}));
        b.configEnd(0);
        Block out;
        int minute = 0;
        BlockDate date = day;
        while (b.pos() < kImageSize - 64) {
            if (minute % 1440 == 0 && minute > 0) {
                ++date.day;
                b.timeStamp(0, date);
            }
            const int t = (minute % 1440) * 30;
            if (minute % 60 == 0) b.alarmEvent(t, minute / 60 % 2, minute / 60 % 4 == 1 ? 1 : 0, {});
            std::vector<int> words;
            for (int p = 0; p < kProbes; ++p) words.push_back(32768 + 40 + p * 10 + (minute * 7 + p) % 37);
            b.sample(t, words);
            ++out.sampleRows;
            ++minute;
        }
        out.image = b.image();
        return out;
    }();
    return block;
}

void useBuildAppDir() { setAppDirOverride(QStringLiteral(TARSEL_BUILD_APPDIR)); }

void BM_DecodeBlock(benchmark::State& state) {
    useBuildAppDir();
    const Block& block = realisticBlock();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        decoder::BlockDecoder dec;
        decoder::DecodeOptions o;
        o.blockNo = 1;
        o.dataRoot = root.path();
        o.automatic = true;
        state.ResumeTiming();
        const decoder::DecodeResult r = dec.decodeImage(QStringLiteral("BENCH"), block.image, o);
        if (!r.ok) state.SkipWithError("decode failed");
        rows += r.counts.added.probe + r.counts.added.digit;
        state.PauseTiming();
        root.remove();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["sample rows"] = block.sampleRows;
}
BENCHMARK(BM_DecodeBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same number of rows (eight probe values and two input states per
// sampling instant) inserted through one prepared statement in one
// transaction into one copy of the probe template.
void BM_BareInsert(benchmark::State& state) {
    useBuildAppDir();
    const int instants = realisticBlock().sampleRows;
    const int total = instants * (kProbes + 2);
    std::vector<std::string> dates;
    for (int i = 0; i < instants; ++i)
        dates.push_back(db::formatDate(*db::makeDate(2023, 3, 1 + i / 1440, i % 1440 / 60, i % 60)).toStdString());
    const QString templ = joinPath(appDir(), QStringList{"data", "default", "defaultprobe.mdb"});
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        const QString path = root.path() + "/probe0.mdb";
        db::copyIfMissing(templ, path);
        state.ResumeTiming();
        {
            SQLite::Database d(path.toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Transaction tx(d);
            SQLite::Statement ins(d, "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)");
            for (int k = 0; k < total; ++k) {
                ins.bindNoCopy(1, dates[size_t(k % instants)]);
                ins.bind(2, 20.0 + k % 37);
                ins.bind(3, static_cast<int64_t>(100000 + k));
                ins.exec();
                ins.reset();
            }
            tx.commit();
        }
        rows += total;
        state.PauseTiming();
        root.remove();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
