// The automatic device list: its storage in config.ini and plants.lst, the
// device grid, the selection of a row and the configuration panel's save.
#include "downloadfixture.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/plantlist.h"
#include "support/uselanguage.h"
#include "support/zoneguard.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

using namespace tarsel;
using namespace tarsel::download;

namespace {

// Each test starts from the download fixture's fresh state. The helpers write config.ini and
// plants.lst directly, then rebuild the grid so the checks read what the program shows for those
// files.
class DeviceList : public dltest::DownloadTest {
protected:
    // The clock is pinned at 2024-06-15 12:00, so the red marks on last-run and next-revision
    // dates depend only on the dates the tests write.
    void SetUp() override {
        DownloadTest::SetUp();
        setFixedNow(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        ctx().gSepDec = QStringLiteral(".");
    }
    // Stores a device as the program does: key = decimal address in the AUTO section of
    // config.ini, value = serial. An empty value keeps the key but counts as no device (see
    // ClearedRowBlanksItsDevice).
    void setAuto(int address, const QString& serial) {
        ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("AUTO"), QString::number(address), serial));
    }
    // Writes a per-device value, such as IP or LASTAUTO, under the same decimal-address key in
    // another section.
    void setKey(const char* section, int address, const QString& value) {
        ASSERT_TRUE(ini::write(configIniPath(), QString::fromLatin1(section), QString::number(address), value));
    }
    QString autoValue(int address) const { return autoSerial(address); }
    // Tests that edit config.ini directly must call this so the context's device count matches the
    // file before the grid is rebuilt from it.
    void refresh() {
        ctx().gNumAutoDevices = static_cast<qint16>(countAutoDevices());
        dl_->Refresh_table();
    }
    // Rows are 1-based as the click handler numbers them, with 0 the header, while grid() holds
    // only the data rows, hence row - 1.
    QString cell(int row, int col) const { return dl_->grid().at(row - 1)[col].text; }
    bool red(int row, int col) const { return dl_->grid().at(row - 1)[col].red; }
    // A new PlantList object on each call, so each check reads plants.lst from the data root.
    PlantList plants() const { return PlantList(dataRoot); }
};

// An address has two forms: two uppercase hex digits for display, and the decimal key used in the
// ini files. 210 gives "D2" and back "210". Text that is not hex, like "xy", gives an empty key.
TEST(Address, TextOfFaaAndDea) {
    EXPECT_EQ(addressText(210), QStringLiteral("D2"));
    EXPECT_EQ(addressText(5), QStringLiteral("05"));
    EXPECT_EQ(addressText(10), QStringLiteral("0A"));
    EXPECT_EQ(addressText(255), QStringLiteral("FF"));
    EXPECT_EQ(addressKey(QStringLiteral("D2")), QStringLiteral("210"));
    EXPECT_EQ(addressKey(QStringLiteral("05")), QStringLiteral("5"));
    EXPECT_EQ(addressKey(QStringLiteral("xy")), QString());
}

// Columns 0 and 1 show the address's two hex digits in decimal. 210 is 0xD2, so column 0 shows 13
// and column 1 shows 2. Address 5 gives 0 and 5.
TEST_F(DeviceList, GridShowsOneRowPerStoredDevice) {
    setAuto(5, QStringLiteral("1111 2222"));
    setAuto(210, QStringLiteral("3333 4444"));
    setKey("IP", 210, QStringLiteral("192.168.1.20:45678"));
    refresh();
    ASSERT_EQ(dl_->grid().size(), 2);
    EXPECT_EQ(cell(1, 0), QStringLiteral("0"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("5"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("1111 2222"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("13"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("2"));
    EXPECT_EQ(cell(2, 13), QStringLiteral("192.168.1.20:45678"));
    // The real-time columns stay empty: nothing reads them for this family.
    for (int col = 5; col <= 12; ++col) EXPECT_TRUE(cell(1, col).isEmpty());
}

// The header row is built even with no device: column 13 is the IP:PORT column, column 5 is the
// first probe's, and column 3 (last run) has width 1700.
TEST_F(DeviceList, NoDeviceGivesOnlyTheHeader) {
    refresh();
    EXPECT_TRUE(dl_->grid().isEmpty());
    dl_->FormatTable();
    EXPECT_EQ(dl_->columns()[13].header, QStringLiteral("IP:PORT"));
    EXPECT_EQ(dl_->columns()[5].header, QStringLiteral("Sonda 1"));
    EXPECT_EQ(dl_->columns()[3].width, 1700);
}

// Key n of the PROBE section names probe column 5 + n - 1. Key 2 is absent, so column 6 keeps its
// default "Sonda 2".
TEST_F(DeviceList, ProbeNamesComeFromProbenamesIni) {
    app->writeFile(QStringLiteral("probenames.ini"), "[PROBE]\r\n1=Air\r\n3=Core\r\n");
    dl_->FormatTable();
    EXPECT_EQ(dl_->columns()[5].header, QStringLiteral("Air"));
    EXPECT_EQ(dl_->columns()[6].header, QStringLiteral("Sonda 2"));
    EXPECT_EQ(dl_->columns()[7].header, QStringLiteral("Core"));
}

// Column 3 is the last automatic run and column 4 the next revision. Against the pinned now, a run
// 4 days old is red and one 2 days old is not. A revision dated yesterday is red and one next
// month is not.
TEST_F(DeviceList, DatesAreRedWhenOld) {
    struct Case {
        int address;
        QString lastAuto, nextRev;
        bool lastRed, revRed;
    };
    const std::vector<Case> cases{
        {1, "2024-06-11 12:00:00", "2024-06-14", true, true},   // 4 days old; yesterday
        {2, "2024-06-13 12:00:00", "2024-07-15", false, false},  // 2 days old; next month
    };
    for (const Case& c : cases) {
        const QString serial = QStringLiteral("0000 000%1").arg(c.address);
        setAuto(c.address, serial);
        setKey("LASTAUTO", c.address, c.lastAuto);
        // The next revision lives in the plant's section of plants.lst, so the plant must be added
        // before setNextRev.
        ASSERT_EQ(plants().addPlant(serial, QStringLiteral("P")), PlantListResult::Done);
        ASSERT_TRUE(plants().setNextRev(serial, c.nextRev));
    }
    refresh();
    for (int row = 1; row <= 2; ++row) {
        const Case& c = cases[row - 1];
        EXPECT_EQ(red(row, 3), c.lastRed) << row;
        EXPECT_EQ(red(row, 4), c.revRed) << row;
    }
    // The last run is shown as dd/MM/yyyy hh:mm, while a next revision that parses as a date is
    // shown in the system locale as dd MMM yyyy.
    EXPECT_EQ(cell(1, 3), QStringLiteral("11/06/2024 12:00"));
    EXPECT_EQ(cell(2, 4), QLocale::system().toString(QDate(2024, 7, 15), QStringLiteral("dd MMM yyyy")));
}

// If the stored time went through a zoned conversion, 02:30 could shift or fail in Berlin. The
// shown text and the parsed value must match under both zones.
TEST_F(DeviceList, LastRunDatesReadTheSameWhateverTheMachinesZone) {
    // 02:30 of 2024-03-31 is an hour Berlin skips; the recorder's times
    // know no zone.
    setAuto(1, QStringLiteral("0000 0001"));
    setKey("LASTAUTO", 1, QStringLiteral("2024-03-31 02:30:00"));
    // Each pass runs refresh and the parse check under a ZoneGuard built with that zone name,
    // released at the end of the pass.
    for (const char* zone : {"UTC", tarsel::test::kBerlin}) {
        tarsel::test::ZoneGuard guard(zone);
        refresh();
        EXPECT_EQ(cell(1, 3), QStringLiteral("31/03/2024 02:30")) << zone;
        EXPECT_EQ(parseListDate(QStringLiteral("31/3/2024 2:30")), db::makeDate(2024, 3, 31, 2, 30)) << zone;
    }
}

// Every date form the program itself shows or writes reads as a date
// (shown "dd MMM yyyy", red when past), whatever the machine's zone.
TEST_F(DeviceList, EveryDateFormTheProgramWritesIsADate) {
    // Ten spellings: slash and dash dates, year first or day first, with or without seconds and
    // leading zeros, plus one in Berlin's skipped hour. Each must parse to the same fields and
    // show as that date.
    const struct {
        const char* text;
        int y, m, d, hh, mm, ss;
    } forms[] = {
        {"2024/02/02", 2024, 2, 2, 0, 0, 0},          {"2024/02/02 13:45", 2024, 2, 2, 13, 45, 0},
        {"2024/02/02 13:45:07", 2024, 2, 2, 13, 45, 7}, {"2024/2/2", 2024, 2, 2, 0, 0, 0},
        {"2024-02-02", 2024, 2, 2, 0, 0, 0},          {"2024-02-02 13:45:07", 2024, 2, 2, 13, 45, 7},
        {"02/02/2024", 2024, 2, 2, 0, 0, 0},          {"02/02/2024 13:45", 2024, 2, 2, 13, 45, 0},
        {"2/2/2024 3:45:07", 2024, 2, 2, 3, 45, 7},   {"2024/03/31 02:30", 2024, 3, 31, 2, 30, 0},
    };
    setAuto(1, QStringLiteral("0000 0001"));
    ASSERT_EQ(plants().addPlant(QStringLiteral("0000 0001"), QStringLiteral("North")), PlantListResult::Done);
    for (const char* zone : {"UTC", tarsel::test::kBerlin}) {
        tarsel::test::ZoneGuard guard(zone);
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(f.text) + " in " + zone);
            EXPECT_EQ(parseListDate(QString::fromLatin1(f.text)), db::makeDate(f.y, f.m, f.d, f.hh, f.mm, f.ss));
            ASSERT_TRUE(plants().setNextRev(QStringLiteral("0000 0001"), QString::fromLatin1(f.text)));
            refresh();
            EXPECT_EQ(cell(1, 4), QLocale::system().toString(QDate(f.y, f.m, f.d), QStringLiteral("dd MMM yyyy")));
            EXPECT_TRUE(red(1, 4));  // before the fixed now, 2024-06-15
        }
    }
    // Month 13 fails to parse, so nullopt shows that parseListDate checks ranges rather than just
    // splitting numbers.
    EXPECT_EQ(parseListDate(QStringLiteral("2024/13/02")), std::nullopt);
}

// A next revision that is not a date is shown as typed and never red. A plant with no next
// revision shows its plant name in that column instead.
TEST_F(DeviceList, NextRevisionTextOrPlantName) {
    setAuto(1, QStringLiteral("0000 0001"));
    setAuto(2, QStringLiteral("0000 0002"));
    ASSERT_EQ(plants().addPlant(QStringLiteral("0000 0001"), QStringLiteral("North")), PlantListResult::Done);
    ASSERT_EQ(plants().addPlant(QStringLiteral("0000 0002"), QStringLiteral("South")), PlantListResult::Done);
    ASSERT_TRUE(plants().setNextRev(QStringLiteral("0000 0001"), QStringLiteral("after summer")));
    refresh();
    EXPECT_EQ(cell(1, 4), QStringLiteral("after summer"));
    EXPECT_FALSE(red(1, 4));
    EXPECT_EQ(cell(2, 4), QStringLiteral("South"));
}

// A click copies the row's address into gAddr as hex text and, if the row has an IP:PORT, puts it
// in gPort. The label reads TS1000:high:low in decimal, as in columns 0 and 1, followed by the
// port when there is one.
TEST_F(DeviceList, ClickSelectsTheRowsDevice) {
    setAuto(5, QStringLiteral("1111 2222"));
    setAuto(210, QStringLiteral("3333 4444"));
    setKey("IP", 5, QStringLiteral("192.168.1.20:45678"));
    refresh();
    ctx().gPort = QStringLiteral("3");
    dl_->FlexRealTime_Click(1);
    EXPECT_EQ(ctx().gAddr, QStringLiteral("05"));
    EXPECT_EQ(ctx().gPort, QStringLiteral("192.168.1.20:45678"));
    EXPECT_EQ(dl_->display().lblPlanta, QStringLiteral("Seleccionada TS1000:0:5  192.168.1.20:45678"));
    // A row without an IP:PORT keeps the port.
    dl_->FlexRealTime_Click(2);
    EXPECT_EQ(ctx().gAddr, QStringLiteral("D2"));
    EXPECT_EQ(ctx().gPort, QStringLiteral("192.168.1.20:45678"));
    EXPECT_EQ(dl_->display().lblPlanta, QStringLiteral("Seleccionada TS1000:13:2"));
    // The header row selects nothing.
    dl_->FlexRealTime_Click(0);
    EXPECT_TRUE(dl_->display().lblPlanta.isEmpty());
    EXPECT_EQ(ctx().gAddr, QStringLiteral("D2"));
}

TEST_F(DeviceList, ClickIsRefusedWhileARunHoldsTheDevice) {
    setAuto(5, QStringLiteral("1111 2222"));
    refresh();
    ctx().gAddr = QStringLiteral("D2");
    // While isDownloading is set, the click changes nothing: gAddr keeps the value set by hand,
    // not row 1's "05".
    dl_->isDownloading = true;
    dl_->FlexRealTime_Click(1);
    EXPECT_EQ(ctx().gAddr, QStringLiteral("D2"));
}

// The editor opens with one row per stored device, followed by empty rows showing kEmptyCell. A
// row with an address but no serial is stored with the kUnknownSerial placeholder.
TEST_F(DeviceList, SaveStoresNewAddressWithPlaceholder) {
    setAuto(5, QStringLiteral("1111 2222"));
    ctx().gNumAutoDevices = 1;
    dl_->Configuracion();
    ConfigEditor& e = dl_->editor();
    EXPECT_EQ(e.rows[0].dea, QStringLiteral("5"));
    EXPECT_EQ(e.rows[0].serial, QStringLiteral("1111 2222"));
    EXPECT_EQ(e.rows[1].dea, kEmptyCell);
    e.rows[1].dea = QStringLiteral("7");
    e.rows[1].proxRev = QStringLiteral("2025-01-01");
    dl_->btnSaveConfigAuto_Click();
    EXPECT_EQ(autoValue(7), kUnknownSerial);
    EXPECT_EQ(autoValue(5), QStringLiteral("1111 2222"));
    EXPECT_EQ(ctx().gNumAutoDevices, 2);
    EXPECT_EQ(dl_->grid().size(), 2);
    // No next revision is written for a placeholder serial.
    EXPECT_FALSE(ini::hasKey(PlantList(dataRoot).file(), kUnknownSerial, QStringLiteral("nextRev")));
    EXPECT_FALSE(dl_->display().configPanelVisible);
}

// A device stored with the placeholder comes back into the editor with it:
// a next revision typed on its row is not stored either (it would go to
// one section shared by every such device, and each would show it).
TEST_F(DeviceList, AStoredPlaceholderRowStoresNoNextRevision) {
    // Both devices share one placeholder serial, so a next revision for either would land in the
    // same plants.lst section.
    setAuto(5, kUnknownSerial);
    setAuto(6, kUnknownSerial);
    ctx().gNumAutoDevices = 2;
    dl_->Configuracion();
    ConfigEditor& e = dl_->editor();
    ASSERT_EQ(e.rows[0].serial, kUnknownSerial);
    e.rows[0].proxRev = QStringLiteral("2030-01-01");
    dl_->btnSaveConfigAuto_Click();
    EXPECT_EQ(autoValue(5), kUnknownSerial);
    EXPECT_FALSE(ini::sections(PlantList(dataRoot).file()).contains(kUnknownSerial));
    ASSERT_EQ(dl_->grid().size(), 2);
    EXPECT_EQ(cell(2, 4), QString());
}

// Rows 2 and 5 name address 9. Only row 2 is stored: its serial goes to AUTO/9 and its revision to
// plants.lst. Row 5's serial gets no revision at all.
TEST_F(DeviceList, FirstRowNamingAnAddressWins) {
    dl_->Configuracion();
    ConfigEditor& e = dl_->editor();
    e.rows[2] = {QString(), QStringLiteral("9"), QStringLiteral("rev A"), QStringLiteral("5555 6666")};
    e.rows[5] = {QString(), QStringLiteral("9"), QStringLiteral("rev B"), QStringLiteral("7777 8888")};
    ASSERT_EQ(plants().addPlant(QStringLiteral("5555 6666"), QStringLiteral("X")), PlantListResult::Done);
    dl_->btnSaveConfigAuto_Click();
    EXPECT_EQ(autoValue(9), QStringLiteral("5555 6666"));
    EXPECT_EQ(plants().nextRev(QStringLiteral("5555 6666")), QStringLiteral("rev A"));
    EXPECT_TRUE(plants().nextRev(QStringLiteral("7777 8888")).isEmpty());
}

TEST_F(DeviceList, ClearedRowBlanksItsDevice) {
    setAuto(5, QStringLiteral("1111 2222"));
    setAuto(6, QStringLiteral("3333 4444"));
    ctx().gNumAutoDevices = 2;
    dl_->Configuracion();
    // Removing editor row 0, device 5, blanks its serial on save. countAutoDevices then skips the
    // empty value, so the count drops from 2 to 1.
    dl_->btnRemovePlant_Click(0);
    dl_->btnSaveConfigAuto_Click();
    EXPECT_TRUE(autoValue(5).isEmpty());
    EXPECT_TRUE(ini::hasKey(configIniPath(), QStringLiteral("AUTO"), QStringLiteral("5")));  // the key stays
    EXPECT_EQ(autoValue(6), QStringLiteral("3333 4444"));
    EXPECT_EQ(ctx().gNumAutoDevices, 1);
}

// config.ini write-protected: the panel's save stores nothing, keeps the
// port and says why, with the file and its reason.
TEST_F(DeviceList, AFailedSaveChangesNothingAndSaysWhy) {
    // The editor adds address 7 and port 5. With config.ini read-only, neither may appear, and the
    // box must name the path and the system's reason.
    setAuto(5, QStringLiteral("1111 2222"));
    ctx().gPort = QStringLiteral("1");
    ctx().gNumAutoDevices = 1;
    dl_->Configuracion();
    dl_->editor().rows[1].dea = QStringLiteral("7");
    dl_->editor().comPort = QStringLiteral("5");
    const QByteArray name = QFile::encodeName(configIniPath());
    // The mode is restored before any check so later writes and the fixture's teardown can use the
    // file. clearCache makes the checks re-read the file instead of values the ini layer kept.
    ASSERT_EQ(::chmod(name.constData(), 0444), 0);
    presenter->boxes.clear();
    dl_->btnSaveConfigAuto_Click();
    ::chmod(name.constData(), 0644);
    ini::clearCache();
    EXPECT_TRUE(autoValue(7).isEmpty());
    EXPECT_EQ(ctx().gPort, QStringLiteral("1"));
    EXPECT_EQ(ctx().gNumAutoDevices, 1);
    ASSERT_EQ(presenter->boxes.size(), 1);
    EXPECT_TRUE(presenter->boxes[0].contains("The settings could not be stored in config.ini.\n" +
                                             QDir::toNativeSeparators(configIniPath()) + ": Permission denied"))
        << presenter->boxes[0].toStdString();
}

// plants.lst write-protected: the list, the port and the baud rate are
// stored in config.ini, and the box names the file that was not stored.
TEST_F(DeviceList, ANextRevisionThePlantListRefusesIsToldWithItsFile) {
    // Only plants.lst is read-only here. The AUTO key, gPort and the port key are still saved, and
    // only the next revision is missing. The message joins the NOTSTORED text, the file's native
    // path and the reason.
    ASSERT_EQ(plants().addPlant(QStringLiteral("5555 6666"), QStringLiteral("X")), PlantListResult::Done);
    ctx().gPort = QStringLiteral("1");
    dl_->Configuracion();
    dl_->editor().rows[0] = {QString(), QStringLiteral("9"), QStringLiteral("rev A"), QStringLiteral("5555 6666")};
    dl_->editor().comPort = QStringLiteral("5");
    const QByteArray name = QFile::encodeName(plants().file());
    ASSERT_EQ(::chmod(name.constData(), 0444), 0);
    presenter->boxes.clear();
    dl_->btnSaveConfigAuto_Click();
    ::chmod(name.constData(), 0644);
    ini::clearCache();
    EXPECT_EQ(autoValue(9), QStringLiteral("5555 6666"));
    EXPECT_EQ(ctx().gPort, QStringLiteral("5"));
    EXPECT_EQ(configValue(QStringLiteral("port")), QStringLiteral("5"));
    EXPECT_TRUE(plants().nextRev(QStringLiteral("5555 6666")).isEmpty());
    ASSERT_EQ(presenter->texts().size(), 1);
    EXPECT_EQ(presenter->texts()[0], Translate(QStringLiteral("NOTSTORED"), QStringLiteral("1")) + "\n" +
                                         QDir::toNativeSeparators(plants().file()) + ": Permission denied");
}

// The configuration panel's boxes are titled in the user's language.
TEST_F(DeviceList, TheConfigurationBoxIsTitledInTheUsersLanguage) {
    // Languages 44 and 34 are the two cases. The box is recorded as three '|'-separated fields,
    // and its middle field, the title, must follow the language that UseLanguage sets.
    for (const auto& [language, title] : {std::pair{44, "Information"}, {34, "Información"}}) {
        SCOPED_TRACE(language);
        test::UseLanguage use(language);
        presenter->boxes.clear();
        // Running automatic download makes Configuracion refuse with a box, which is the box
        // checked here. The flag is cleared at once so later passes start the same.
        ctx().gAutoDownloadActive = true;
        dl_->Configuracion();
        ctx().gAutoDownloadActive = false;
        ASSERT_EQ(presenter->boxes.size(), 1);
        EXPECT_EQ(presenter->boxes[0], "65|" + QString::fromUtf8(title) + "|" + Translate("DOWNLOAD", "23"));
    }
}

// "--" and "x1" are not hex, and "300" lies past 255, the highest address shown by addressText.
// None of the three rows is stored.
TEST_F(DeviceList, BadAddressesAreNotSaved) {
    dl_->Configuracion();
    ConfigEditor& e = dl_->editor();
    e.rows[0].dea = QStringLiteral("--");
    e.rows[1].dea = QStringLiteral("300");
    e.rows[2].dea = QStringLiteral("x1");
    dl_->btnSaveConfigAuto_Click();
    EXPECT_EQ(countAutoDevices(), 0);
}

// A typed port is saved only if valid. COM 5 and a full IPv4:port are kept. 17, 0 and an address
// with three octets leave both gPort and config.ini at "1".
TEST_F(DeviceList, PortAndBaudOfThePanel) {
    struct Case {
        const char* typed;
        bool saved;
    };
    // Each case resets gPort and the stored port to "1" first, so an unsaved value can be told
    // from one left by the previous case.
    for (const Case& c : {Case{"5", true}, Case{"17", false}, Case{"0", false}, Case{"192.168.1.20:45678", true},
                          Case{"192.168.1:45678", false}}) {
        ctx().gPort = QStringLiteral("1");
        ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("config"), QStringLiteral("port"), QStringLiteral("1")));
        dl_->Configuracion();
        dl_->editor().comPort = QString::fromLatin1(c.typed);
        dl_->btnSaveConfigAuto_Click();
        EXPECT_EQ(ctx().gPort == QLatin1String(c.typed), c.saved) << c.typed;
        EXPECT_EQ(configValue(QStringLiteral("port")) == QLatin1String(c.typed), c.saved) << c.typed;
    }
    dl_->Configuracion();
    dl_->editor().comPort = QStringLiteral("192.168.1.20:45678");
    dl_->btnSaveConfigAuto_Click();
    // After a network port is saved, the port label reads "IP". When the panel reopens, the port
    // box is widened for the address.
    EXPECT_EQ(dl_->display().lblPuerto, QStringLiteral("IP"));
    dl_->Configuracion();
    EXPECT_TRUE(dl_->editor().comPortWide);
    // The baud choice holds the rate, parity and stop bits. Only the leading number is saved to
    // gBaud and config.ini, and it is shown in the incremental button's tip.
    dl_->editor().baud = QStringLiteral("115200 None 1");
    dl_->btnSaveConfigAuto_Click();
    EXPECT_EQ(ctx().gBaud, 115200);
    EXPECT_EQ(configValue(QStringLiteral("baud")), QStringLiteral("115200"));
    EXPECT_TRUE(dl_->display().btnIncrementalTip.startsWith(QStringLiteral("Baud: 115200 ")));
}

// The panel stays hidden, and the only message is the download text numbered 23.
TEST_F(DeviceList, PanelIsRefusedWhileAutomaticDownloadRuns) {
    ctx().gAutoDownloadActive = true;
    dl_->Configuracion();
    EXPECT_FALSE(dl_->display().configPanelVisible);
    EXPECT_EQ(presenter->texts(), QStringList{dl("23")});
}

// Cancel hides the panel without clearing the editor, so reopening shows row 3's typed address
// again rather than reloading config.ini.
TEST_F(DeviceList, EditorKeepsWhatWasTypedAfterCancel) {
    dl_->Configuracion();
    dl_->editor().rows[3].dea = QStringLiteral("12");
    dl_->btnCancelConfigAuto_Click();
    dl_->Configuracion();
    EXPECT_EQ(dl_->editor().rows[3].dea, QStringLiteral("12"));
}

}  // namespace
