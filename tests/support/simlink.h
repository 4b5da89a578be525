#pragma once
// Reaching the simulated recorder from the link code: one of its
// endpoints opened on the loopback, and the port text that reaches it.
#include "sim/simulator.h"

#include <QString>
#include <gtest/gtest.h>
#include <string>

namespace tarsel::test {

enum class SimLink { Tcp, Udp, Pty };

// Names of a test run once per link kind: "Tcp", "Udp", "Pty".
std::string linkName(const ::testing::TestParamInfo<SimLink>& info);

// Opens sim's endpoint for `link` unless it is open already and returns
// the port text that reaches it: host:port for TCP and UDP (gSerialToEthernet
// set to true / false), or for the pseudo-terminal the COM port number
// `comPort`, mapped to it in config.ini [PORTS]. Empty, with `error` set,
// when the endpoint can't be opened.
QString openSimLink(sim::Simulator& sim, SimLink link, int comPort, QString* error);

}  // namespace tarsel::test
