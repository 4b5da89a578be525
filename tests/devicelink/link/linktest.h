#pragma once
// Shared set-up of the link tests: an application object for the event
// loop, a temporary application folder, link settings reset for every
// test, recorded message boxes, and a simulator with one Tarsel 1000 at D2
// on every endpoint.
#include "devicelink/transport.h"
#include "shell/context.h"
#include "sim/simulator.h"
#include "support/msgrecorder.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

namespace linktest {

// Every box, answered OK.
using RecordingPresenter = tarsel::test::BoxRecorder;

enum class Link { Tcp, Udp, Serial };
std::string linkName(const ::testing::TestParamInfo<Link>& info);

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the endpoint of `link` on sim (a Tarsel 1000 at D2 is added
    // when the simulator has no device) and returns the port text that
    // reaches it: host:port, or a COM port number mapped in config.ini.
    QString open(Link link, tarsel::sim::Simulator& sim, int comPort = 1);
    // The frames (CRC included) the simulator received, in order.
    static std::vector<QByteArray> requests(const tarsel::sim::Simulator& sim);
    // Lets events run for `ms` real milliseconds.
    static void pause(int ms);
    static QByteArray hex(const char* text);  // "D2 22" -> bytes

    std::unique_ptr<tarsel::test::TempAppDir> app;
    std::shared_ptr<RecordingPresenter> boxes;
    tarsel::sim::Simulator sim;
    tarsel::ModBusTransport link;
};

}  // namespace linktest
