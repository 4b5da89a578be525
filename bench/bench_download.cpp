// A Tarsel 1000 download of 10 blocks from the simulated recorder over
// loopback TCP with the designed pause of 1 ms after every exchange
// (config.ini sleep=1), beside the sum of the bare exchange times of the
// same requests sent again through the transport. The difference is what
// the download adds: image files, decoding, display and plant list.
//
// Counters: ms_per_block (the whole run divided by its blocks),
// exchange_ms_per_block (the same requests alone), requests per block.
//
// Beside it, a year of 8 probes: 183 blocks of two days each (the ring
// holds at most 254 blocks), one-minute samples of 8 probes (4.2 million
// readings), downloaded into an empty plant the same way.
// The protocol's fixed pauses of the run (1 s before the blocks) are
// shortened with the wait scale; the 1 ms pause is not (waits round up to
// whole milliseconds).
#include "acquisition/download/downloadcontroller.h"
#include "devicelink/requesttext.h"
#include "devicelink/transport.h"
#include "platform/clock.h"
#include "platform/crashpoint.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/plantlist.h"
#include "sim/sim_ring.h"
#include "sim/simulator.h"
#include "support/blockbuilder.h"
#include "support/xscreen.h"
#include "yearplant.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tarsel;

constexpr int kBlocks = 10;
constexpr int kYearDays = 366;  // 2023 and the first day of 2024
constexpr int kYearBlocks = kYearDays / 2;
constexpr int kYearProbes = 8;
const QString kSerial = QStringLiteral("0012 3456");

class Silent : public MessagePresenter {
public:
    int message(const QString&, int, const QString&) override { return kAnswerOk; }
    QString input(const QString&, const QString&) override { return QStringLiteral("Bench"); }
    QString choice(const QString&, const QString&, const QStringList&) override { return QString(); }
};

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (QFileInfo(file).isExecutable()) continue;
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

QByteArray block(int n) {
    using namespace tarsel::test;
    BlockBuilder b;
    b.header(timeWord(0, 0, 0), {2024, 5, n});
    if (n == 1) b.probeConfig(timeWord(0, 0, 0), {2024, 5, 1}, probeConfigWords({{0, 1, true, "Air"}}, {}));
    for (int i = 0; i < 1440; ++i) b.sample(timeWord(i / 60, i % 60, 0), {32768 + 200 + i % 50});
    return b.image();
}

// Block n (from 1): days 2n - 1 and 2n of 2023 with 8 probes, one sample
// a minute; the second day starts with a time stamp record.
QByteArray yearBlock(int n) {
    using namespace tarsel::test;
    BlockBuilder b;
    std::vector<int> words(kYearProbes);
    for (int half = 0; half < 2; ++half) {
        const QDate day = QDate(2023, 1, 1).addDays(2 * (n - 1) + half);
        const BlockDate d{day.year(), day.month(), day.day()};
        if (half == 0) b.header(timeWord(0, 0, 0), d);
        else b.timeStamp(timeWord(0, 0, 0), d);
        if (n == 1 && half == 0) {
            std::vector<ProbeSpec> probes;
            for (int p = 0; p < kYearProbes; ++p) probes.push_back({0, 1, true, QStringLiteral("Probe %1").arg(p)});
            b.probeConfig(timeWord(0, 0, 0), d, probeConfigWords(probes, {}));
        }
        for (int i = 0; i < 1440; ++i) {
            for (int p = 0; p < kYearProbes; ++p) words[size_t(p)] = 32768 + 50 + 10 * p + (i + n) % 50;
            b.sample(timeWord(i / 60, i % 60, 0), words);
        }
    }
    return b.image();
}

// Block n (from 1) of the download beside the reads: day n of May 2024
// with the year plant's 8 probes, one sample a minute.
QByteArray besideBlock(int n) {
    using namespace tarsel::test;
    BlockBuilder b;
    const BlockDate d{2024, 5, n};
    b.header(timeWord(0, 0, 0), d);
    if (n == 1) {
        std::vector<ProbeSpec> probes;
        for (int p = 0; p < kYearProbes; ++p) probes.push_back({0, 1, true, QStringLiteral("Probe %1").arg(p)});
        b.probeConfig(timeWord(0, 0, 0), d, probeConfigWords(probes, {}));
    }
    std::vector<int> words(kYearProbes);
    for (int i = 0; i < 1440; ++i) {
        for (int p = 0; p < kYearProbes; ++p) words[size_t(p)] = 32768 + 50 + 10 * p + (i + n) % 50;
        b.sample(timeWord(i / 60, i % 60, 0), words);
    }
    return b.image();
}

struct DownloadBench {
    QTemporaryDir appDir, dataRoot;
    std::unique_ptr<sim::Simulator> sim;
    int blocks;

    // A recorder whose ring holds `count` blocks made by `make`.
    DownloadBench(int count, QByteArray (*make)(int)) : blocks(count) {
        // A window is painted during one of the downloads.
        if (!QCoreApplication::instance()) {
            if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "tarsel_bench";
            static char* argv[] = {name, nullptr};
            // Kept to the end of the process: no window outlives it.
            static QApplication* app = new QApplication(argc, argv);
            (void)app;
        }
        copyTree(QStringLiteral(TARSEL_BUILD_APPDIR), appDir.path());
        setAppDirOverride(appDir.path());
        ini::clearCache();
        setMessagePresenter(std::make_shared<Silent>());
        sim = std::make_unique<sim::Simulator>();
        sim->setLogLimit(0);
        sim::Device& d = sim->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        for (int b = 2; b < 2 + count; ++b) {
            const QByteArray image = make(b - 1);
            if (image.size() != 65536) qFatal("a bench block is longer than 64 KB");
            d.storage.setBlock(b, image);
        }
        sim::RingSpec spec;
        spec.fbe = std::max(spec.fbe, 2 + count + 10);
        spec.current = 2 + count - 1;
        sim::attachRing(*sim, 0xD2, spec);
        sim->listenTcp();
        ini::write(configIniPath(), QStringLiteral("config"), QStringLiteral("port"), sim->tcpAddress());
        ini::write(configIniPath(), QStringLiteral("config"), QStringLiteral("sleep"), QStringLiteral("1"));
        AppContext& c = ctx();
        c.gDataPath = dataRoot.path();
        c.gWorkPath = appDir.path();
        c.gIsNT = false;
        c.gAutoMode = false;
        c.gSerialToEthernet = true;
        c.gAddr = QStringLiteral("D2");
        PlantList(c.gDataPath).createIfMissing(c.gMode);
    }
};

DownloadBench& bench() {
    static DownloadBench b(kBlocks, block);
    return b;
}

DownloadBench& yearBench() {
    static DownloadBench b(kYearBlocks, yearBlock);
    return b;
}

// Runs the download of the bench's blocks once; its time in ms, or -1
// when it did not read every block.
double downloadOnce(DownloadBench& b) {
    PlantList(ctx().gDataPath).setLastDownloadedBlock(kSerial, 0);
    b.sim->clearLog();
    auto dl = std::make_shared<download::DownloadController>();
    dl->Form_Load();
    QElapsedTimer t;
    t.start();
    dl->isAuto = false;
    dl->DescargaIncremental(dl->isAuto);
    const double ms = t.nsecsElapsed() / 1e6;
    return dl->lastRunOk() && dl->blockTotal == b.blocks ? ms : -1;
}

void runDownload(benchmark::State& state, DownloadBench& b) {
    const int kBlocks = b.blocks;
    setWaitScale(0.001);
    double runMs = 0, exchangeMs = 0, requests = 0;
    for (auto _ : state) {
        const double run = downloadOnce(b);
        if (run < 0) {
            state.SkipWithError("the download did not read every block");
            break;
        }
        // The same requests again, each through the transport alone.
        std::vector<std::pair<QString, int>> sent;
        for (const auto& e : b.sim->log())
            if (e.framed && !e.reply.isEmpty())
                sent.emplace_back(requestText(e.request.left(e.request.size() - 2)), int(e.reply.size()));
        const QString port = ctx().gPort;
        QElapsedTimer t;
        t.start();
        for (const auto& [text, length] : sent) SendModBus(text, length, port, 0);
        const qint64 bare = t.nsecsElapsed();
        state.SetIterationTime(run / 1e3);
        runMs += run;
        exchangeMs += bare / 1e6;
        requests += double(sent.size());
    }
    setWaitScale(1.0);
    const double runs = double(state.iterations());
    state.counters["ms_per_block"] = runMs / runs / kBlocks;
    state.counters["exchange_ms_per_block"] = exchangeMs / runs / kBlocks;
    state.counters["requests_per_block"] = requests / runs / kBlocks;
}

// Other programs that read the plant a download writes, over and over,
// each as soon as its last read ended: `tarselctl stats` of a period (a
// read that lets the plant go for a flush at its next slice), or `tarselctl
// graph` of it (a painting, which keeps the plant to its end), the loops a
// third of one painting apart so that they overlap.
struct BesideReads {
    enum class Kind { Statistics, Paintings };
    DownloadBench& b;
    QString from, to, select;
    Kind kind = Kind::Statistics;
    std::vector<std::unique_ptr<QProcess>> readers;
    bool reading = false;
    int readsEnded = 0;
    qint64 paintingMs = 0;  // one painting alone, the last time measured
    QString readFailed;
    QTemporaryDir pictures;

    BesideReads(DownloadBench& bench, QString first, QString last, QString probes)
        : b(bench), from(std::move(first)), to(std::move(last)), select(std::move(probes)) {}
    QStringList arguments(int i) const {
        const QStringList period{kSerial, "--data", ctx().gDataPath, "--from", from, "--to", to, "--select", select};
        if (kind == Kind::Statistics) return QStringList{"stats"} + period;
        return QStringList{"graph"} + period + QStringList{"--png", pictures.filePath(QStringLiteral("%1.png").arg(i))};
    }
    void launch(QProcess& p, int i) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARSEL_APPDIR", b.appDir.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TARSEL_BUILD_APPDIR) + "/tarselctl", arguments(i));
    }
    // One read alone, in ms.
    qint64 readAlone() const {
        QProcess p;
        QElapsedTimer t;
        t.start();
        launch(p, 0);
        p.waitForFinished(300000);
        return t.elapsed();
    }
    void start(int count, Kind k) {
        kind = k;
        reading = true;
        readsEnded = 0;
        readFailed.clear();
        readers.resize(size_t(count));
        if (kind == Kind::Paintings) paintingMs = readAlone();
        const qint64 apart = kind == Kind::Paintings ? paintingMs / 3 : 0;
        for (int i = 0; i < count; ++i) {
            if (i > 0) waitEvents(apart);
            startRead(i);
        }
    }
    static void waitEvents(qint64 ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    void startRead(int i) {
        if (!reading) return;
        auto& reader = readers[size_t(i)];
        reader = std::make_unique<QProcess>();
        QProcess* p = reader.get();
        QObject::connect(p, &QProcess::finished, [this, p, i](int code) {
            ++readsEnded;
            if (code != 0 && readFailed.isEmpty())
                readFailed = QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError());
            if (reading) QMetaObject::invokeMethod(QCoreApplication::instance(), [this, i] { startRead(i); },
                                                   Qt::QueuedConnection);
        });
        launch(*reader, i);
        reader->waitForStarted();
    }
    void stop() {
        reading = false;
        for (auto& r : readers)
            if (r) r->waitForFinished(300000);
        readers.clear();
    }
};

// Takes out of the plant's probe files the rows the bench's download
// stores (PF below `below`), so each download writes its blocks again.
void forgetDownloadedRows(qint64 below) {
    const QDir plant(ctx().gDataPath + "/data/" + kSerial);
    for (const QString& name : plant.entryList({QStringLiteral("probe*.mdb")}, QDir::Files)) {
        SQLite::Database db(plant.filePath(name).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement del(db, "DELETE FROM data WHERE PF < ?");
        del.bind(1, static_cast<int64_t>(below));
        del.exec();
    }
}

// The download alone and beside `count` reads of `kind`, each time into a
// plant without the download's rows, so that every block's flush writes
// (and takes the plant: the counter holds_per_download). Counters: the
// download's ms alone and beside the reads, their ratio, the reads that
// ended during the download, and one painting's ms alone.
void runBeside(benchmark::State& state, DownloadBench& b, BesideReads& reads, int count, BesideReads::Kind kind,
               qint64 downloadedBelow) {
    setWaitScale(0.001);
    double alone = 0, beside = 0;
    int readsEnded = 0, holds = 0;
    setPointObserver([&holds](const char* point) { holds += std::string(point) == "plantheld"; });
    for (auto _ : state) {
        forgetDownloadedRows(downloadedBelow);
        const double a = downloadOnce(b);
        forgetDownloadedRows(downloadedBelow);
        reads.start(count, kind);
        // The first reads hold the plant before the download begins.
        BesideReads::waitEvents(1000);
        const double r = downloadOnce(b);
        readsEnded += reads.readsEnded;
        reads.stop();
        if (a < 0 || r < 0 || !reads.readFailed.isEmpty()) {
            const std::string why = a < 0   ? "the download alone failed"
                                    : r < 0 ? "the download beside the reads failed"
                                            : "a read failed: " + reads.readFailed.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(r / 1e3);
        alone += a;
        beside += r;
    }
    setPointObserver({});
    setWaitScale(1.0);
    const double runs = double(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_alone"] = alone / runs;
    state.counters["ms_beside_reads"] = beside / runs;
    state.counters["ratio"] = alone > 0 ? beside / alone : 0;
    state.counters["reads_ended"] = readsEnded / runs;
    state.counters["holds_per_download"] = holds / runs / 2;
    if (kind == BesideReads::Kind::Paintings) state.counters["painting_ms"] = double(reads.paintingMs);
}

// The ten-block download alone (its time against the bare exchanges), and
// beside one or three other programs that read the statistics of its days
// over and over. Goal: within 1.2 (one reader) and 1.3 (three) of alone.
void BM_DownloadTenBlocks(benchmark::State& state) {
    const int readers = int(state.range(0));
    if (readers == 0) return runDownload(state, bench());
    static BesideReads reads(bench(), "2024/05/01 00:00", "2024/05/11 23:59", "probe0");
    runBeside(state, bench(), reads, readers, BesideReads::Kind::Statistics, std::numeric_limits<qint64>::max());
}
BENCHMARK(BM_DownloadTenBlocks)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->ArgName("readers")
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The ten-block download into a plant that holds the year of 8 probes
// (the year plant's files), alone and beside other programs (one, or
// three) that each read the year's statistics of the same plant over and
// over (`tarselctl stats`, each read holding the plant for a second or
// more), or beside three that paint the year over and over (`tarselctl
// graph`, overlapping). A block's flush that waits is first in line: the
// statistics let the plant go at their next slice and start over after
// it, so the flush never waits for a whole read of them; of the paintings
// it waits for those under way and at most one more. Goal: within 1.5 of
// alone beside three paintings, which a flush can reach only while the
// paintings are short beside the time between two blocks: each block's
// flush waits for the paintings under way (they can't take back what they
// drew).
DownloadBench& besideBench() {
    static DownloadBench b(kBlocks, besideBlock);
    return b;
}

// The year's keys, moved past the download's as a recorder's keys never
// meet again.
constexpr qint64 kYearKeys = 100000000;

void BM_DownloadTenBlocksBesideYearReads(benchmark::State& state) {
    DownloadBench& b = besideBench();
    static BesideReads reads = [&b] {
        const QString plant = ctx().gDataPath + "/data/" + kSerial;
        QDir().mkpath(plant);
        for (int p = 0; p < bench::kYearProbes; ++p) {
            const QString target = plant + QStringLiteral("/probe%1.mdb").arg(p);
            QFile::remove(target);
            QFile::copy(bench::yearProbeFile(p), target);
            SQLite::Database db(target.toStdString(), SQLite::OPEN_READWRITE);
            db.exec("UPDATE data SET PF = PF + " + std::to_string(kYearKeys));
        }
        return BesideReads(b, "2023/01/01 00:00", "2023/12/31 23:59",
                           "probe0,probe1,probe2,probe3,probe4,probe5,probe6,probe7");
    }();
    const auto kind = state.range(1) != 0 ? BesideReads::Kind::Paintings : BesideReads::Kind::Statistics;
    runBeside(state, b, reads, int(state.range(0)), kind, kYearKeys);
}
BENCHMARK(BM_DownloadTenBlocksBesideYearReads)
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({3, 1})
    ->ArgNames({"readers", "paintings"})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The window's longest stretch without a repaint while the program itself
// downloads six full blocks (two days of 8 probes, about 23,000 readings
// each) into an empty plant: a window that asks to be painted again after
// every paint measures the time between two paints. A block's flush runs
// no event but paints (nothing may start inside it), every
// PaintTurns::kPaintEveryMs, so the longest stretch is that plus one
// file's commit. Goal: at most 100 ms on a quiet machine. Each run is
// followed by the next cycle's download, which reads the block being
// written again and stores nothing (max_gap_again_ms): the look that finds
// every row stored costs a few milliseconds. Under X11 (run
// it with DISPLAY set and QT_QPA_PLATFORM=xcb) a part of the window that
// another window uncovers is painted as soon: the turns paint what the
// window system asks for too. Goal: at most 100 ms on a quiet machine.
// Counters: max_gap_ms (the longest stretch of all runs), max_gap_again_ms
// (of the cycles that store nothing), paints, and under X11
// max_uncovered_ms and max_uncovered_again_ms (the longest time a part
// uncovered showed another window's picture) and uncovered_samples.
class PaintWatch : public QWidget {
public:
    PaintWatch() { resize(400, 200); }
    void restart() {
        last_ = 0;
        paints = 0;
        maxGapMs = 0;
    }
    qint64 maxGapMs = 0;
    int paints = 0;

protected:
    // Paints again and again, asking each time for a corner of the left
    // half only: the right half is painted when the window system uncovers
    // it (UncoverProbe).
    void paintEvent(QPaintEvent*) override {
        const qint64 t = monotonicMs();
        if (last_ > 0) maxGapMs = std::max(maxGapMs, t - last_);
        last_ = t;
        ++paints;
        update(QRect(0, 0, 8, 8));
    }

private:
    qint64 last_ = 0;
};

// Under X11, beside the download: a window of another client laid over the
// right half of `watch` and taken away again, every 100 ms, and the time
// until the part uncovered shows the window's own picture again (the
// window system asks the program to paint it; the program's own flushes
// run no events but their paint turns). Nothing elsewhere.
class UncoverProbe {
public:
    explicit UncoverProbe(QWidget& watch) {
#ifdef TARSEL_TEST_XCB
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
        window_ = quint32(watch.winId());
        at_ = QPoint(watch.width() * 3 / 4, watch.height() / 2);
        area_ = QRect(watch.mapToGlobal(QPoint(watch.width() / 2, 0)), QSize(watch.width() / 2, watch.height()));
        running_ = true;
        thread_ = std::thread([this] { run(); });
#else
        Q_UNUSED(watch);
#endif
    }
    ~UncoverProbe() { stop(); }
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    bool active() const { return window_ != 0; }
    // The longest time since the last call.
    qint64 takeWorst() { return worstMs.exchange(0); }
    std::atomic<qint64> worstMs{0};
    std::atomic<int> samples{0};

private:
#ifdef TARSEL_TEST_XCB
    void run() {
        constexpr quint32 kCover = 0xFF0000;
        test::XScreen screen;
        if (!screen.ok()) return;
        while (running_) {
            screen.coverAndUncover(area_, kCover);
            QElapsedTimer t;
            t.start();
            while (running_ && screen.pixel(window_, at_.x(), at_.y()) == kCover && t.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (!running_) break;
            worstMs = std::max<qint64>(worstMs, t.elapsed());
            ++samples;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
#endif
    quint32 window_ = 0;
    QPoint at_;
    QRect area_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

// The download of the next cycle: from the block stored last, the block
// being written, read again whole (every row of it stored already).
bool downloadAgain() {
    auto dl = std::make_shared<download::DownloadController>();
    dl->Form_Load();
    dl->isAuto = false;
    dl->DescargaIncremental(dl->isAuto);
    return dl->lastRunOk() && dl->blockTotal == 1;
}

DownloadBench& fullBlocksBench() {
    static DownloadBench b(6, yearBlock);
    return b;
}

void BM_WindowPaintsDuringOwnDownload(benchmark::State& state) {
    DownloadBench& b = fullBlocksBench();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("no window: run this benchmark alone (--benchmark_filter)");
        return;
    }
    setWaitScale(0.001);
    PaintWatch watch;
    watch.show();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    qint64 worst = 0, worstAgain = 0, uncoveredWorst = 0, uncoveredAgain = 0;
    int paints = 0;
    UncoverProbe uncovered(watch);
    for (auto _ : state) {
        QDir(ctx().gDataPath + "/data/" + kSerial).removeRecursively();
        watch.restart();
        watch.update();
        QCoreApplication::processEvents();
        uncovered.takeWorst();
        const double ms = downloadOnce(b);
        if (ms < 0) {
            state.SkipWithError("the download did not read every block");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        // The paint after the run ends the run's last stretch.
        QCoreApplication::processEvents();
        worst = std::max(worst, watch.maxGapMs);
        uncoveredWorst = std::max(uncoveredWorst, uncovered.takeWorst());
        paints += watch.paints;
        // The next cycle reads the current block again and stores nothing.
        watch.restart();
        watch.update();
        QCoreApplication::processEvents();
        if (!downloadAgain()) {
            state.SkipWithError("the download of the current block again failed");
            break;
        }
        QCoreApplication::processEvents();
        worstAgain = std::max(worstAgain, watch.maxGapMs);
        uncoveredAgain = std::max(uncoveredAgain, uncovered.takeWorst());
    }
    uncovered.stop();
    setWaitScale(1.0);
    state.counters["max_gap_ms"] = double(worst);
    state.counters["max_gap_again_ms"] = double(worstAgain);
    // Under X11 only: the longest time a part uncovered took to be painted.
    if (uncovered.active()) {
        state.counters["max_uncovered_ms"] = double(uncoveredWorst);
        state.counters["max_uncovered_again_ms"] = double(uncoveredAgain);
        state.counters["uncovered_samples"] = double(uncovered.samples);
    }
    state.counters["paints"] = double(paints) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_WindowPaintsDuringOwnDownload)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DownloadYearOf8Probes(benchmark::State& state) {
    runDownload(state, yearBench());
    state.counters["readings"] = double(kYearDays) * 1440 * kYearProbes;
}
BENCHMARK(BM_DownloadYearOf8Probes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
