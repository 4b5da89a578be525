// The link settings the download window loads from config.ini, with every
// default and rule, and the port entry.
#include "acquisition/download/linksettings.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel::download;

namespace {

// One table row. name becomes the test's name, so it must be a valid identifier.
struct SettingsCase {
    const char* name;
    // Lines end in \r\n. An empty body leaves the section with no keys.
    const char* config;  // body of the [config] section
    bool autoMode = false;
    bool isNT = false;
    int previousSleep = 0;
    LinkSettings want;
};

// Arguments follow LinkSettings' declaration order, which the brace initialisation uses.
LinkSettings make(qint16 cicles, qint32 interval, const char* port, const char* caption, const char* type,
                  qint32 baud, qint16 sleep, qint16 wait, qint16 retry) {
    return LinkSettings{cicles, interval, QString::fromLatin1(port), QString::fromLatin1(caption),
                        QString::fromLatin1(type), baud, sleep, wait, retry};
}

class Settings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(Settings, AreLoadedWithTheirRules) {
    const SettingsCase& c = GetParam();
    tarsel::test::TempAppDir app(false);
    // "[config]\r\n" is prepended, so every case reads from that section.
    const QString file = app.writeFile(QStringLiteral("config.ini"), QByteArray("[config]\r\n") + c.config);
    // The call receives the case's automatic and NT flags and its previous sleep.
    const LinkSettings s = loadLinkSettings(file, c.autoMode, c.isNT, c.previousSleep);
    EXPECT_EQ(s.numCicles, c.want.numCicles);
    EXPECT_EQ(s.interval, c.want.interval);
    EXPECT_EQ(s.port, c.want.port);
    EXPECT_EQ(s.portCaption, c.want.portCaption);
    EXPECT_EQ(s.downloadType, c.want.downloadType);
    EXPECT_EQ(s.baud, c.want.baud);
    EXPECT_EQ(s.sleep, c.want.sleep);
    EXPECT_EQ(s.answerWait, c.want.answerWait);
    EXPECT_EQ(s.modBusRetry, c.want.modBusRetry);
}

// Defaults: 15 cycles, 60000 interval, port and caption "1", empty type, 19200 baud, 20 sleep, 20
// wait and 3 retries. A non-NT automatic setup always uses 9600, even with baud=19200. Port 0 or a
// non-numeric port falls back to "1", while a host:port value is kept with caption "IP". With
// sleep=0 at 4800 baud, the previous sleep of 7 stays; at 9600 the default of 20 is used.
INSTANTIATE_TEST_SUITE_P(
    Config, Settings,
    ::testing::Values(
        SettingsCase{"NoKeys", "", false, false, 0, make(15, 60000, "1", "1", "", 19200, 20, 20, 3)},
        SettingsCase{"NoKeysAutomaticTarsel1000", "", true, false, 0, make(15, 60000, "1", "1", "", 9600, 20, 20, 3)},
        SettingsCase{"AutomaticTarsel1000IgnoresBaud", "baud=19200\r\n", true, false, 0,
                     make(15, 60000, "1", "1", "", 9600, 20, 20, 3)},
        SettingsCase{"AutomaticNtReadsBaud", "baud=19200\r\n", true, true, 0,
                     make(15, 60000, "1", "1", "", 19200, 20, 20, 3)},
        SettingsCase{"PortZero", "port=0\r\n", false, false, 0, make(15, 60000, "1", "1", "", 19200, 20, 20, 3)},
        SettingsCase{"PortNotNumeric", "port=COM3\r\n", false, false, 0,
                     make(15, 60000, "1", "1", "", 19200, 20, 20, 3)},
        SettingsCase{"LanPort", "port=192.168.1.20:45678\r\n", false, false, 0,
                     make(15, 60000, "192.168.1.20:45678", "IP", "", 19200, 20, 20, 3)},
        SettingsCase{"SleepZeroSlowLineKeepsPause", "baud=4800\r\nsleep=0\r\n", false, false, 7,
                     make(15, 60000, "1", "1", "", 4800, 7, 20, 3)},
        SettingsCase{"SleepZeroFastLine", "baud=9600\r\nsleep=0\r\n", false, false, 7,
                     make(15, 60000, "1", "1", "", 9600, 20, 20, 3)},
        SettingsCase{"Given", "cicles=3\r\ninterval=1000\r\nport=5\r\ndownloadtype=SD\r\nbaud=115200\r\nsleep=1\r\n"
                              "AnswerWait=4\r\nModBusRetry=6\r\n",
                     false, false, 0, make(3, 1000, "5", "5", "SD", 115200, 1, 4, 6)},
        SettingsCase{"CiclesBelowOne", "cicles=-3\r\ninterval=\r\n", false, false, 0,
                     make(15, 60000, "1", "1", "", 19200, 20, 20, 3)},
        SettingsCase{"CiclesZero", "cicles=0\r\n", false, false, 0, make(15, 60000, "1", "1", "", 19200, 20, 20, 3)},
        // Values that do not fit their field take the default.
        SettingsCase{"TooLarge", "cicles=40000\r\nsleep=70000\r\nbaud=abc\r\n", false, false, 0,
                     make(15, 60000, "1", "1", "", 19200, 20, 20, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// Entries are trimmed and lose leading zeros. Only 1 to 49 is accepted, and anything else gives a
// false result.
TEST(PortEntry, AcceptsOneToFortyNine) {
    EXPECT_EQ(portFromEntry(QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(portFromEntry(QStringLiteral("07")), QStringLiteral("7"));
    EXPECT_EQ(portFromEntry(QStringLiteral(" 49 ")), QStringLiteral("49"));
    for (const char* refused : {"50", "0", "abc", "", "-3"})
        EXPECT_FALSE(portFromEntry(QString::fromLatin1(refused))) << refused;
}

TEST(PortCaption, ShowsLanAddressesAsIp) {
    // Numbers are shown unchanged even past 49, and a host-and-port address shows as "IP".
    EXPECT_EQ(portCaption(QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(portCaption(QStringLiteral("123456")), QStringLiteral("123456"));
    EXPECT_EQ(portCaption(QStringLiteral("1.2.3.4:5")), QStringLiteral("IP"));
}

TEST(Tooltips, NameTheSettings) {
    // The port tooltip uses the given port and baud, and the incremental one uses baud, sleep,
    // answer wait and retries, in that order.
    EXPECT_EQ(connectTooltip(QStringLiteral("3"), 19200), QStringLiteral("Port: 3 Baud: 19200"));
    EXPECT_EQ(incrementalTooltip(9600, 20, 20, 3),
              QStringLiteral("Baud: 9600 Sleep: 20 AnswerWait: 20 ModbusRetry: 3"));
}

}  // namespace
