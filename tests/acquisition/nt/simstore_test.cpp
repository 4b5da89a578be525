// The simulated recorder's Tarsel NT record store: the record layout it
// writes, records files, the generator, records added over time, clearing,
// and its configuration keys and commands.
#include "platform/clock.h"
#include "sim/config.h"
#include "sim/device.h"
#include "sim/dispatch.h"
#include "sim/sim_ntstore.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::sim;

namespace {

// The expected hex is the same ten bytes the record-decoding test reads by hand, followed by 22
// zero bytes; probes 4 to 7 hold 0.0, which encodes as field 0.
TEST(SimNtStore, RecordLayoutMatchesTheRecorder) {
    NtValues v;
    v[0] = 21.5;
    v[1] = -5.2;
    v[3] = 50.1;  // stored as sent; the program finds it out of range
    for (int p = 4; p < kNtProbes; ++p) v[p] = 0.0;
    const QByteArray r = encodeNtRecord(QDateTime(QDate(2024, 7, 15), QTime(14, 5)), v);
    EXPECT_EQ(r.toHex().toUpper(), QByteArray("70A058EFC0D7DAFC1F57") + QByteArray(44, '0'));
    // An absent reading and a value too large for the field both give the no-value field; -0.1
    // wraps into the 12-bit field as 4096 - 1 = 4095.
    EXPECT_EQ(ntField(std::nullopt), kNtNoValueField);
    EXPECT_EQ(ntField(204.8), kNtNoValueField);
    EXPECT_EQ(ntField(-0.1), 4095);
}

// Generated values for 500 record numbers must all be present and lie in (-35, 50], so the decoder
// never reads them back as no-value codes.
TEST(SimNtStore, GeneratedValuesAreStorableReadings) {
    for (quint32 n = 0; n < 500; ++n)
        for (const auto& v : generatedNtValues(n)) {
            ASSERT_TRUE(v);
            EXPECT_GT(*v, -35.0);
            EXPECT_LE(*v, 50.0);
        }
}

TEST(SimNtStore, RecordsFileAndConfigurationKeys) {
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("nt.rec"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The records file skips comment and blank lines; each record line is a record number
        // followed by hex bytes, with or without spaces between groups, and a record may be
        // shorter than a full record.
        QTextStream(&f) << "# two records\n\n100 70A0 58EF C0D7DAFC1F57\n101 70C058EF\n";
    }
    QString error;
    // Device 05 generates records 10, 11 and 12 from start 08:00 in steps of 600 s, so record 12
    // is stamped 08:00 + 2 × 600 s = 08:20; "none" becomes an absent fourth value.
    const auto config = parseConfig(
        "[device 0A]\nfamily = tarselnt\nrecords = file:nt.rec\n"
        "[device 05]\nfamily = tarselnt\n"
        "generate = first=10 count=3 start=2024-01-15T08:00 step=600 values=1,2,3,none,5,6,7,8\n",
        dir.path(), &error);
    ASSERT_TRUE(config) << qPrintable(error);
    ASSERT_EQ(config->devices.size(), 2u);
    const NtRecordStore& file = config->devices[0].ntRecords;
    EXPECT_EQ(file.size(), 2u);
    EXPECT_EQ(file.newest(), 101u);
    EXPECT_EQ(file.record(100)->left(10).toHex().toUpper(), "70A058EFC0D7DAFC1F57");
    const NtRecordStore& made = config->devices[1].ntRecords;
    EXPECT_EQ(made.newest(), 12u);
    NtValues v{1.0, 2.0, 3.0, std::nullopt, 5.0, 6.0, 7.0, 8.0};
    EXPECT_EQ(*made.record(12), encodeNtRecord(QDateTime(QDate(2024, 1, 15), QTime(8, 20)), v));

    // Each bad line is paired with a fragment that the parse error must contain.
    const struct {
        const char* line;
        const char* why;
    } bad[] = {{"records = nt.rec", "records needs file:PATH"},
               {"records = file:missing.rec", "cannot read"},
               {"generate = first=1 start=2024-01-15T08:00", "generate needs"},
               {"generate = count=2 start=yesterday", "bad generate setting"},
               {"generate = count=2 start=2024-01-15T08:00 values=1,2", "values needs 8"},
               {"record_every = soon", "record_every must be"}};
    for (const auto& b : bad) {
        error.clear();
        EXPECT_FALSE(parseConfig(QStringLiteral("[device 0A]\nfamily = tarselnt\n") + b.line, dir.path(), &error))
            << b.line;
        EXPECT_TRUE(error.contains(b.why)) << qPrintable(error);
    }
    {
        QFile f(dir.filePath("bad.rec"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second line has a record number that is not a number, and the load error must name
        // that line.
        QTextStream(&f) << "1 70A058EF\nx 00\n";
    }
    NtRecordStore store;
    EXPECT_FALSE(loadNtRecordFile(store, dir.filePath("bad.rec"), &error));
    EXPECT_TRUE(error.contains("line 2")) << qPrintable(error);
}

// With a 60 s interval, 59 s after the start holds no whole interval; 185 s holds three, so
// records 0, 1 and 2 are added at once.
TEST(SimNtStore, RecordsAddedOverTimeCatchUpAtTheNextRequest) {
    Device d = defaultDevice(0xD2, Family::TarselNT);
    const QDateTime t0 = QDateTime(QDate(2024, 7, 15), QTime(12, 0));
    setFixedNow(t0);
    startNtFeed(d, 60);
    setFixedNow(t0.addSecs(59));
    EXPECT_EQ(catchUpNtFeed(d), 0);
    setFixedNow(t0.addSecs(185));
    EXPECT_EQ(catchUpNtFeed(d), 3);
    EXPECT_EQ(d.ntRecords.newest(), 2u);
    // Record 1 fell due at 12:02, stamped with the device's clock then.
    EXPECT_EQ(d.ntRecords.record(1)->left(4).toHex().toUpper(), "6040" + QByteArray("58EF"));
    // The register read of the newest record catches up first.
    setFixedNow(t0.addSecs(245));
    const auto reply = OperationTable::standard(Family::TarselNT).handle(d, QByteArray::fromHex("D203076C0002"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->toHex().toUpper(), "D2030400030000");
    // The fixed time is reset to an empty date-time so this test's clock is not left in place.
    setFixedNow(QDateTime());
}

TEST(SimNtStore, ClearingEmptiesTheStoreAndNumbersStartAgain) {
    Device d = defaultDevice(0xD2, Family::TarselNT);
    // Five appended records are numbered 0 to 4.
    appendNtRecords(d, 5);
    EXPECT_EQ(d.ntRecords.newest(), 4u);
    clearNtRecords(d);
    EXPECT_EQ(d.ntRecords.size(), 0u);
    // Clearing also zeroes holding register 0x076C, and the next record is numbered 0 again.
    EXPECT_EQ(d.holdingRegister(0x076C), 0);
    appendNtRecords(d, 1);
    EXPECT_EQ(d.ntRecords.newest(), 0u);
}

TEST(SimNtStore, Commands) {
    Device nt1 = defaultDevice(0x05, Family::TarselNT);
    Device nt2 = defaultDevice(0xD2, Family::TarselNT);
    Device t1000 = defaultDevice(0x07, Family::Tarsel1000);
    const std::vector<Device*> all{&nt1, &nt2, &t1000};
    // Addresses are given in hex, in either case and with or without a leading zero. "cleared"
    // counts devices, not records: nt1 held three records but clearing it reports 1, and clearing
    // with no address reports the two NT devices.
    EXPECT_EQ(runNtCommand(all, "add-records 05 3"), "ok newest 2");
    EXPECT_EQ(runNtCommand(all, "add-records d2 2"), "ok newest 1");
    EXPECT_EQ(runNtCommand(all, "clear-records 5"), "ok cleared 1");
    EXPECT_EQ(nt1.ntRecords.size(), 0u);
    EXPECT_EQ(nt2.ntRecords.size(), 2u);
    EXPECT_EQ(runNtCommand(all, "clear-records"), "ok cleared 2");
    // An address of a device that is not in the NT family, a count of zero and an unknown command
    // are all answered with an error.
    EXPECT_TRUE(runNtCommand(all, "clear-records 07").startsWith("error:"));
    EXPECT_TRUE(runNtCommand(all, "add-records 05 0").startsWith("error:"));
    EXPECT_TRUE(runNtCommand(all, "reboot").startsWith("error:"));
}

}  // namespace
