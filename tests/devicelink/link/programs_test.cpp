// The programs from a shell's point of view: tarsel-sim started with one
// Tarsel 1000 at D2, and tarselctl request against it over TCP, UDP and
// the pseudo-terminal.
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Runs the built programs as separate processes; each test starts its own simulator and writes the
// config.ini that tarselctl reads.
class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        const QString bin = tarsel::test::buildAppDir();
        simProgram = bin + "/tarsel-sim";
        ctlProgram = bin + "/tarselctl";
        // Skips rather than fails when either program is missing from the build folder.
        if (!QFileInfo(simProgram).isExecutable() || !QFileInfo(ctlProgram).isExecutable())
            GTEST_SKIP() << "tarsel-sim and tarselctl are not built";
        ASSERT_TRUE(dir.isValid());
        link = dir.path() + "/recorder";
        // Port 0 lets the system pick free TCP and UDP ports; the chosen endpoints are read back
        // from the simulator's output.
        sim.start(simProgram, {"--tcp", "127.0.0.1:0", "--udp", "127.0.0.1:0", "--pty-link", link, "--device", "D2"});
        ASSERT_TRUE(sim.waitForStarted(5000));
        QByteArray out;
        while (!out.contains("ready\n") && sim.waitForReadyRead(5000)) out += sim.readAllStandardOutput();
        // Output is gathered until it holds a ready line or 5 s pass with nothing new; every
        // two-word line is stored as a kind and its endpoint, such as "tcp host:port" giving
        // endpoints["tcp"].
        for (const QByteArray& line : out.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 2) endpoints[QString::fromLatin1(words[0])] = QString::fromLatin1(words[1]);
        }
        // Checked after parsing so a failed start still prints all output collected.
        ASSERT_TRUE(out.contains("ready\n")) << out.toStdString();
        // tarselctl reads config.ini of its application folder: port 1 is the pseudo-terminal.
        QFile ini(dir.path() + "/config.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The [PORTS] entry names the symbolic link, not the pty itself, so tarselctl reaches the
        // pseudo-terminal through the link the simulator made.
        ini.write(("[CONFIG]\r\nauto=0\r\n[PORTS]\r\n1=" + link + "\r\n").toUtf8());
    }
    void TearDown() override {
        // Only a running simulator is stopped; one test has already terminated it.
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(5000);
        }
    }
    // Runs tarselctl request; returns its standard output, trimmed.
    QString request(const QStringList& args) {
        tarsel::test::ChildProgram ctl;
        // The environment points tarselctl at the temporary folder, where SetUp wrote config.ini.
        ctl.setProcessEnvironment(tarsel::test::programEnvironment(dir.path()));
        ctl.start(ctlProgram, QStringList{"request"} + args);
        // A hang fails the test, but whatever output exists after 15 s is still returned.
        EXPECT_TRUE(ctl.waitForFinished(15000));
        return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
    }

    QString simProgram, ctlProgram, link;
    QTemporaryDir dir;
    tarsel::test::ChildProgram sim;
    std::map<QString, QString> endpoints;
};

TEST_F(Programs, RequestThroughEveryLinkOfTheSimulator) {
    ASSERT_EQ(endpoints.count("tcp"), 1u);
    EXPECT_TRUE(request({"D2,22", "12", endpoints["tcp"], "--tcp"}).startsWith("D2,22,"));
    EXPECT_TRUE(request({"D2,22", "12", endpoints["udp"], "--udp"}).startsWith("D2,22,"));
    // A bare number is a COM port looked up in config.ini, here the pseudo-terminal link.
    EXPECT_TRUE(request({"D2,22", "12", "1"}).startsWith("D2,22,"));
    // The link resolves to the pty path the simulator announced.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), endpoints["pty"]);
}

TEST_F(Programs, ARequestToAClosedPortPrintsTimeout) {
    // Three unreachable targets: a local TCP port taken as closed, a text with no leading digits,
    // and a port number config.ini does not map; each prints Timeout.
    EXPECT_EQ(request({"D2,22", "12", "127.0.0.1:1", "1", "--tcp"}), "Timeout");
    EXPECT_EQ(request({"D2,22", "12", "COM3"}), "Timeout");
    EXPECT_EQ(request({"D2,22", "12", "9"}), "Timeout");
}

TEST_F(Programs, TheSimulatorRemovesItsLinkWhenItEnds) {
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    // The simulator deletes its symbolic link when terminated.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

}  // namespace
