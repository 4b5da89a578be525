#pragma once
// The device services against the simulated recorder: a private
// application folder, one simulator with a Tarsel 1000 at D2 reached over
// TCP (or UDP, or a pseudo-terminal), protocol pauses shortened, and every
// message box recorded and answered from a script.
#include "devicelink/transport.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "sim/faults.h"
#include "sim/simulator.h"
#include "support/testenv.h"

#include <QApplication>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace tarsel::test {

inline void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "devicelink_services_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// A fault of the simulated recorder from its text form.
inline sim::Fault fault(const QString& text) {
    QString error;
    auto f = sim::parseFault(text, &error);
    EXPECT_TRUE(f) << qPrintable(text) << ": " << qPrintable(error);
    return f.value_or(sim::Fault{});
}

struct Box {
    QString text;
    int style = 0;
    QString title;
    bool input = false;
};

// Records every box; answers inputs and messages from queues (OK / "" when
// empty, Yes for question styles unless told otherwise).
class RecordingPresenter : public MessagePresenter {
public:
    std::vector<Box> boxes;
    std::deque<QString> inputs;
    std::deque<int> answers;
    int message(const QString& text, int style, const QString& title) override {
        boxes.push_back({text, style, title, false});
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return (style == 20 || style == 36) ? kAnswerYes : kAnswerOk;
    }
    QString input(const QString& text, const QString& title) override {
        boxes.push_back({text, 0, title, true});
        if (inputs.empty()) return QString();
        const QString a = inputs.front();
        inputs.pop_front();
        return a;
    }
    QString choice(const QString& text, const QString& title, const QStringList&) override {
        boxes.push_back({text, 0, title, true});
        return QString();
    }
    QStringList texts() const {
        QStringList out;
        for (const Box& b : boxes) out << b.text;
        return out;
    }
};

enum class Link { Tcp, Udp, Pty };

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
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
        AppContext& c = ctx();
        QString error;
        switch (link) {
        case Link::Tcp:
            if (sim->tcpPort() == 0) {
                ASSERT_TRUE(sim->listenTcp(QStringLiteral("127.0.0.1"), 0, &error)) << qPrintable(error);
            }
            c.gSerialToEthernet = true;
            c.gPort = sim->tcpAddress();
            break;
        case Link::Udp:
            if (sim->udpPort() == 0) {
                ASSERT_TRUE(sim->listenUdp(QStringLiteral("127.0.0.1"), 0, &error)) << qPrintable(error);
            }
            c.gSerialToEthernet = false;
            c.gPort = sim->udpAddress();
            break;
        case Link::Pty:
            if (sim->ptySlave().isEmpty()) {
                ASSERT_TRUE(sim->openPty(QString(), &error)) << qPrintable(error);
            }
            ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("PORTS"), QStringLiteral("7"), sim->ptySlave()));
            c.gPort = QStringLiteral("7");
            break;
        }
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
