#pragma once
// Shared set-up of the link tests: an application object for the event
// loop, a temporary application folder, link settings reset for every
// test, recorded message boxes, and a simulator with one Tarsel 1000 at D2
// on every endpoint.
#include "devicelink/transport.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "sim/simulator.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

namespace linktest {

struct Box {
    QString text;
    int style;
    QString title;
};

class RecordingPresenter : public tarsel::MessagePresenter {
public:
    std::vector<Box> boxes;
    int message(const QString& text, int style, const QString& title) override {
        boxes.push_back({text, style, title});
        return tarsel::kAnswerOk;
    }
    QString input(const QString&, const QString&) override { return QString(); }
    QString choice(const QString&, const QString&, const QStringList&) override { return QString(); }
};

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
