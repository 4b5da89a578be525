// One exchange through the transport against the simulated recorder on
// loopback TCP, side by side with a bare socket round trip of the same
// bytes on the same event loop. The transport's own cost (request text,
// busy guard, CRC, reply text) should stay within 1.5 times the bare round
// trip with gSleep 0; BM_LinkOverhead reports that ratio.
#include "devicelink/crc16.h"
#include "devicelink/requesttext.h"
#include "devicelink/transport.h"
#include "shell/context.h"
#include "sim/simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace tarsel;

struct Bench {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<sim::Simulator> sim;
    std::unique_ptr<ModBusTransport> link;
    std::unique_ptr<QTcpSocket> bare;
    QString port;
    QByteArray frame = withCrc(QByteArray::fromHex("D222"));

    Bench() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tarsel_bench";
            static char* argv[] = {name, nullptr};
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        sim = std::make_unique<sim::Simulator>();
        sim->setLogLimit(1000);
        sim->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        sim->listenTcp();
        port = sim->tcpAddress();
        link = std::make_unique<ModBusTransport>();
        bare = std::make_unique<QTcpSocket>();
        bare->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        bare->connectToHost(QStringLiteral("127.0.0.1"), sim->tcpPort());
        while (bare->state() != QAbstractSocket::ConnectedState && bare->state() != QAbstractSocket::UnconnectedState)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        AppContext& c = ctx();
        c.gSleep = 0;
        c.gSerialToEthernet = true;
        c.gModBusBusy = false;
        c.gAutoMode = true;
    }

    bool viaTransport() { return link->SendModBus(QStringLiteral("D2,22"), 12, port, 2).startsWith(QLatin1String("D2,22,")); }

    bool viaBareSocket() {
        bare->write(frame);
        while (bare->bytesAvailable() < 12 && bare->state() == QAbstractSocket::ConnectedState)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return hasValidCrc(bare->readAll());
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_TransportExchange(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state)
        if (!b.viaTransport()) state.SkipWithError("no reply");
}
BENCHMARK(BM_TransportExchange)->Unit(benchmark::kMicrosecond);

void BM_BareSocketRoundTrip(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state)
        if (!b.viaBareSocket()) state.SkipWithError("no reply");
}
BENCHMARK(BM_BareSocketRoundTrip)->Unit(benchmark::kMicrosecond);

// Both kinds interleaved in one run; "ratio" = transport time / bare time.
void BM_LinkOverhead(benchmark::State& state) {
    Bench& b = bench();
    qint64 transportNs = 0, bareNs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        const bool a = b.viaTransport();
        transportNs += t.nsecsElapsed();
        t.start();
        const bool c = b.viaBareSocket();
        bareNs += t.nsecsElapsed();
        if (!a || !c) state.SkipWithError("no reply");
    }
    state.counters["ratio"] = bareNs ? static_cast<double>(transportNs) / static_cast<double>(bareNs) : 0.0;
}
BENCHMARK(BM_LinkOverhead)->Unit(benchmark::kMicrosecond);

}  // namespace
