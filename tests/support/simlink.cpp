/*
 * Finds the simulated recorder's endpoint for one link kind and names each parameterised case by
 * that kind. openSimLink opens the loopback endpoint only when the simulator has none open, so
 * later calls reuse the same address. For TCP and UDP it sets gSerialToEthernet and returns
 * host:port. For the pseudo-terminal it maps the COM number in config.ini and returns that number.
 */
#include "support/simlink.h"

#include "platform/ini.h"
#include "shell/context.h"

namespace tarsel::test {

std::string linkName(const ::testing::TestParamInfo<SimLink>& info) {
    switch (info.param) {
    case SimLink::Tcp: return "Tcp";
    case SimLink::Udp: return "Udp";
    case SimLink::Pty: return "Pty";
    }
    return "?";
}

QString openSimLink(sim::Simulator& sim, SimLink link, int comPort, QString* error) {
    const QString loopback = QStringLiteral("127.0.0.1");
    switch (link) {
    case SimLink::Tcp:
        // Port 0 lets the system pick a free port, and tcpAddress then reports the one it chose.
        if (sim.tcpPort() == 0 && !sim.listenTcp(loopback, 0, error)) return QString();
        ctx().gSerialToEthernet = true;
        return sim.tcpAddress();
    case SimLink::Udp:
        if (sim.udpPort() == 0 && !sim.listenUdp(loopback, 0, error)) return QString();
        ctx().gSerialToEthernet = false;
        return sim.udpAddress();
    case SimLink::Pty:
        if (sim.ptySlave().isEmpty() && !sim.openPty(QString(), error)) return QString();
        // The COM number is the key: comPort 3 writes 3=<slave path> under [PORTS], and "3" is
        // returned as the port text.
        if (!ini::write(configIniPath(), QStringLiteral("PORTS"), QString::number(comPort), sim.ptySlave())) {
            if (error) *error = QStringLiteral("cannot write ") + configIniPath();
            return QString();
        }
        return QString::number(comPort);
    }
    return QString();
}

}  // namespace tarsel::test
