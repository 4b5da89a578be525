// tarsel-sim: the simulated recorder as a program. See tools/sim/README.md.
#include "sim/config.h"
#include "sim/sim_ring.h"
#include "sim/simulator.h"

#include "devicelink/operations.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Printed by --help. It describes the options parsed in main and the file format read by
// loadConfig.
const char* const kHelp = R"(usage: tarsel-sim [options]

Simulated Tarsel 1000 / Tarsel NT recorders answering the link protocol over
TCP (plain frames), UDP (0F 0F prefix) and a pseudo-terminal. All devices
share one bus: every endpoint reaches every device, and a frame for an
address with no device gets no reply.

options:
  --config FILE        read a configuration file (format below)
  --tcp HOST:PORT      listen for TCP (port 0: a free port)
  --udp HOST:PORT      answer UDP datagrams
  --pty                open a pseudo-terminal
  --pty-link PATH      ... and publish its device as a symbolic link PATH
  --device ADDR[:FAMILY]
                       add a device with the defaults of its family
                       (tarsel1000, the default, or tarselnt), e.g. D2 or 0A:nt
  --fault "ADDR KIND [settings]"
                       add a fault to a device, e.g. "D2 noreply op=ReadClock times=2"
  --ring "ADDR [folder=PATH] [fbs=N] [fbe=N] [current=N] [position=N] [wraps=N] [append=SECONDS] [probes=N]"
                       give a Tarsel 1000 a storage ring: blocks from the raw
                       64 KB files of PATH named by block number (missing:
                       erased), recording a sample every SECONDS (sim_ring.h)
  --log FILE           append one line per request to FILE ("-": standard output)
  --quiet-gap MS       bytes left without a frame for MS ms are logged and dropped (50)
  --commands           read commands from standard input, one per line, each
                       answered with one line ("ok ..." or "error: ..."):
                         clear-records [ADDR]   empty the Tarsel NT record store
                         add-records ADDR N     add N records after the newest
  --help               this text

On start it prints one line per endpoint ("tcp 127.0.0.1:45678",
"udp 127.0.0.1:45679", "pty /dev/pts/4", "pty-link /tmp/rec") and then
"ready". It runs until SIGINT or SIGTERM.

configuration file: "key = value" lines in sections; "#" or ";" starts a
comment line.
  [endpoints]
  tcp = 127.0.0.1:45678         udp = 127.0.0.1:45679
  pty = /tmp/tarsel-rec         (value: symbolic link to publish, may be empty)
  log = /tmp/tarsel-sim.log
  [device D2]                   one section per device, address in hexadecimal
  family = tarsel1000           or tarselnt (defaults of the family are loaded first)
  clock = 2022-09-22 10:15:30   recorder clock at start, running on ("host": host clock)
  clock_offset = -1200          seconds added to the host clock
  serial = 0012 3456            Tarsel 1000: high and low halves (hex);
                                Tarsel NT: register 004C in decimal
  version1 = 261                version2 = 205
  var FBS = 2                   named variable (decimal value; "(" travels as E0)
  param 1.73 = raw=0 offset=0 scale=1 name=CYCL word1=0 word2=0 [readonly]
  block 12 = file:blocks/12.bin storage block: file:PATH (relative to the file),
                                fill:XX or hex:BYTES (rest FF)
  register 0100 = 5             Tarsel NT holding register (hex number, decimal value)
  record 100 = hex:70A058EF...  Tarsel NT record (up to 32 bytes; newest = current PF)
  records = file:nt.rec         Tarsel NT records file: "<number> <hex bytes>" lines
  generate = first=100 count=121 start=2024-07-15T14:05 step=600 [values=21.5,-5.2,none,...]
                                Tarsel NT records made up (8 values; "none": no value)
  record_every = 60             Tarsel NT: a new record every 60 s of host time
  fault = noreply op=ReadClock times=2
faults: KIND [op=NAME|*] [request=N] [skip=N] [times=N] [delay=MS] [bytes=N] [value=HEX]
  noreply, badcrc, short (bytes= total), exception (value= code), overlong
  (bytes= extra), split (bytes= first part, delay= gap), late (delay=),
  unsolicited (bytes=, delay= after the reply), otheraddress (value=),
  refusewrite, drop (TCP: close the connection)
  operations: ReadClock ReportSlaveId ReadTextVariable WriteTextVariable
  ReadParameter WriteParameter ReadBlockChunk WriteFlashChunk EraseFlashBlock
  ReadSerialNT ReadClockNT ReadCurrentPfNT SelectPfNT ReadPfRecordNT
  ReadRegisters WriteRegister
)";

// The signal handler only writes one byte, which a handler may do. The notifier on the other end
// then quits the event loop outside the signal context.
int signalPipe[2] = {-1, -1};
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

// Every refusal prints its reason on standard error and exits with status 2.
int refuse(const QString& why) {
    QTextStream(stderr) << "tarsel-sim: " << why << Qt::endl;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace tarsel::sim;
    const QStringList args = app.arguments().mid(1);
    SimConfig config;
    bool pty = false;
    bool commands = false;
    QString ptyLink;
    std::vector<std::pair<QString, QString>> faults;  // address, fault text
    QStringList rings;
    int gap = -1;
    // Options are handled in order. A later --log replaces an earlier one, and each --config adds
    // its endpoints and devices to those already given.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument by advancing i; only options that take a value reach this call.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream(stdout) << kHelp;
            return 0;
        }
        if (a == QLatin1String("--pty")) {
            pty = true;
            continue;
        }
        if (a == QLatin1String("--commands")) {
            commands = true;
            continue;
        }
        // The value is taken before the option name is checked, so an unknown option given last
        // reports "needs a value" instead of "unknown option".
        const auto v = value();
        if (!v) return refuse(QStringLiteral("%1 needs a value (see --help)").arg(a));
        QString why;
        if (a == QLatin1String("--config")) {
            const auto c = loadConfig(*v, &why);
            if (!c) return refuse(why);
            config.endpoints.insert(config.endpoints.end(), c->endpoints.begin(), c->endpoints.end());
            config.devices.insert(config.devices.end(), c->devices.begin(), c->devices.end());
            // A file without a log entry keeps the log file set earlier.
            if (!c->logFile.isEmpty()) config.logFile = c->logFile;
        } else if (a == QLatin1String("--tcp") || a == QLatin1String("--udp")) {
            const auto e = parseEndpoint(a.mid(2), *v, &why);
            if (!e) return refuse(why);
            config.endpoints.push_back(*e);
        } else if (a == QLatin1String("--pty-link")) {
            pty = true;
            ptyLink = *v;
        } else if (a == QLatin1String("--device")) {
            // "D2" gives a Tarsel 1000 at D2; "0A:nt" goes to parseFamily for its family.
            const auto address = tarsel::addressByte(v->section(QLatin1Char(':'), 0, 0));
            const auto family = v->contains(QLatin1Char(':')) ? parseFamily(v->section(QLatin1Char(':'), 1))
                                                              : std::optional<Family>(Family::Tarsel1000);
            if (!address || !family) return refuse(QStringLiteral("bad device \"%1\"").arg(*v));
            config.devices.push_back(defaultDevice(*address, *family));
        } else if (a == QLatin1String("--fault")) {
            // Split at the first space: "D2 noreply op=ReadClock" gives address "D2" and fault
            // "noreply op=ReadClock". Faults and rings are applied only after the devices exist.
            faults.emplace_back(v->section(QLatin1Char(' '), 0, 0), v->section(QLatin1Char(' '), 1));
        } else if (a == QLatin1String("--ring")) {
            rings << *v;
        } else if (a == QLatin1String("--log")) {
            config.logFile = *v;
        } else if (a == QLatin1String("--quiet-gap")) {
            bool ok = false;
            gap = v->toInt(&ok);
            // gap stays -1 unless given, which keeps the simulator's own quiet gap.
            if (!ok || gap < 1) return refuse(QStringLiteral("bad --quiet-gap"));
        } else {
            return refuse(QStringLiteral("unknown option %1 (see --help)").arg(a));
        }
    }
    // --pty and --pty-link together give one terminal endpoint, with the link when one was named.
    if (pty) config.endpoints.push_back(EndpointSpec{QStringLiteral("pty"), QString(), 0, ptyLink});
    if (config.endpoints.empty()) return refuse(QStringLiteral("no endpoint: give --tcp, --udp, --pty or --config"));

    // Signals end the event loop, so the endpoints are closed and the link
    // removed; set up before anything is published.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return refuse(QStringLiteral("no signal pipe"));
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // When quit ends exec, main returns and its objects are destroyed, which closes the endpoints
    // and removes the terminal link.
    QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    Simulator sim;
    if (gap > 0) sim.setQuietGapMs(gap);
    QString why;
    // applyConfig creates the devices and endpoints, which is why faults and rings are only
    // handled after it.
    if (!applyConfig(sim, config, &why)) return refuse(why);
    for (const auto& [addr, text] : faults) {
        const auto address = tarsel::addressByte(addr);
        // The address must parse and name a configured device; either failure refuses with the
        // same message.
        Device* d = address ? sim.device(*address) : nullptr;
        if (!d) return refuse(QStringLiteral("--fault: no device %1").arg(addr));
        const auto f = parseFault(text, &why);
        if (!f) return refuse(QStringLiteral("--fault: ") + why);
        d->faults.push_back(*f);
    }

    for (const QString& text : rings) {
        // A relative ring folder is resolved against the current directory.
        const auto r = parseRingOption(text, QDir::currentPath(), &why);
        if (!r || !attachRing(sim, r->first, r->second, &why)) return refuse(why);
    }

    QTextStream out(stdout);
    for (const QString& line : sim.endpointLines()) out << line << '\n';
    // Printed only after every endpoint is open and every fault and ring is in place. endl
    // flushes, so a process reading this output sees "ready" at once.
    out << "ready" << Qt::endl;

    // Commands on standard input (sim_ntstore.h), only when asked for: a
    // background job of an interactive shell must not read the terminal.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // The notifier exists in every case but is enabled only with --commands.
    input.setEnabled(commands);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At end of input or on a read error, command reading stops for good; the simulator keeps
        // running.
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        // Only whole lines are run; a partial line stays in pending until its newline arrives.
        // Blank lines are skipped, and each command gets one line of answer.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (!line.isEmpty()) out << runNtCommand(sim.devices(), line) << Qt::endl;
        }
    });

    // Runs until a signal quits the loop; the exit status is what exec returns.
    return app.exec();
}
