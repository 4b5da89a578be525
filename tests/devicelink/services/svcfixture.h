#pragma once
// The device services against the simulated recorder: a private
// application folder, one simulator with a Tarsel 1000 at D2 reached over
// TCP (or UDP, or a pseudo-terminal), protocol pauses shortened, and every
// message box recorded and answered from a script.
#include "devicelink/transport.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "sim/faults.h"
#include "sim/simulator.h"
#include "support/guiapp.h"
#include "support/msgrecorder.h"
#include "support/simlink.h"
#include "support/testenv.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace tarsel::test {

// A fault of the simulated recorder from its text form.
inline sim::Fault fault(const QString& text) {
    QString error;
    auto f = sim::parseFault(text, &error);
    EXPECT_TRUE(f) << qPrintable(text) << ": " << qPrintable(error);
    return f.value_or(sim::Fault{});
}

// Records every box; answers inputs and messages from the queues `inputs`
// and `answers` (OK / "" when empty, Yes for question styles).
class RecordingPresenter : public BoxRecorder {
public:
    RecordingPresenter() { questionAnswer = kAnswerYes; }
};

using Link = SimLink;

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGuiApp();
        // Pauses at 2 %: a 2000 ms erase pause takes 40 ms, the LAN reply
        // window of (5 + 1) s 120 ms, so a busy machine still answers in time.
        setWaitScale(0.02);
        appDir = std::make_unique<TempAppDir>();
        AppContext& c = ctx();
        c = AppContext{};
        c.gSleep = 0;
        c.gAnswerWait = 5;
        c.gAutoMode = false;
        c.gSerialToEthernet = true;
        c.gAddr = QStringLiteral("D2");
        sim = std::make_unique<sim::Simulator>();
        device = &sim->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        presenter = std::make_shared<RecordingPresenter>();
        setMessagePresenter(presenter);
        connectLink(Link::Tcp);
    }

    void TearDown() override {
        frmModBus().closeAll();
        sim.reset();
        setMessagePresenter(nullptr);
        appDir.reset();
        setWaitScale(1.0);
    }

    void connectLink(Link link) {
        frmModBus().closeAll();
        QString error;
        const QString port = openSimLink(*sim, link, 7, &error);
        ASSERT_FALSE(port.isEmpty()) << qPrintable(error);
        ctx().gPort = port;
    }

    // Operation names of the requests the simulator received.
    QStringList operations() const {
        QStringList out;
        for (const auto& e : sim->log()) out << e.operation;
        return out;
    }
    int countOperation(const QString& name) const { return operations().count(name); }

    std::unique_ptr<TempAppDir> appDir;
    std::unique_ptr<sim::Simulator> sim;
    sim::Device* device = nullptr;
    std::shared_ptr<RecordingPresenter> presenter;
};

}  // namespace tarsel::test
