// Parameter read and write, and the probe calibration offsets, against the
// simulated recorder.
#include "devicelink/requesttext.h"
#include "devicelink/services/calibration.h"
#include "devicelink/services/parameters.h"
#include "shell/language.h"
#include "sim/faults.h"
#include "svcfixture.h"

namespace tarsel::test {
namespace {

// Probe calibration offsets sit in group 1 from parameter 17 on, so probe 0 is parameter 1.17 and
// probe 7 is parameter 1.24. The tests read and write those entries of the simulated recorder
// through this reference.
sim::Parameter& cal(sim::Device& d, int probe) { return d.parameters[{1, 17 + probe}]; }

// Request texts of the simulator's log for one operation.
QStringList requests(const sim::Simulator& s, const QString& operation) {
    QStringList out;
    for (const auto& e : s.log())
        if (e.operation == operation) out << replyText(e.request.chopped(2));
    return out;
}

TEST_F(ServicesTest, ReadParameterValueNameAndWords) {
    sim::Parameter& p = device->parameters[{2, 5}];
    p.name = "TEMP";
    p.word1 = 0x1234;
    p.word2 = 7;
    p.raw = 128;
    p.offset = -128;
    p.scale = 0.1;
    QString name;
    int w1 = 0, w2 = 0;
    // Raw 128 plus offset -128 is 0, and 0 times scale 0.1 is still 0. The name and both words
    // come back through the optional out-parameters.
    EXPECT_EQ(GetParameter("ignored", 2, 5, &name, &w1, &w2), 0.0f);
    EXPECT_EQ(name, "TEMP");
    EXPECT_EQ(w1, 0x1234);
    EXPECT_EQ(w2, 7);
    // The read request ends with group 2 and parameter 5.
    EXPECT_EQ(requests(*sim, "ReadParameter"), QStringList{"D2,24,00,02,05"});
    p.raw = 143;
    // (143 - 128) x 0.1 = 1.5. The out-parameters are left out here.
    EXPECT_EQ(GetParameter("", 2, 5), 1.5f);
}

// A missing answer and an exception reply both give kNoParameter quietly. An answer that arrives
// but cannot be decoded also gives kNoParameter, and it shows one box each time. In every case the
// name keeps its old value.
TEST_F(ServicesTest, ParameterReadFailuresAreNeverZero) {
    QString name = "keep";
    // No answer (a short exception frame is none either): quiet.
    for (const char* f : {"noreply op=ReadParameter", "exception op=ReadParameter"}) {
        device->faults = {fault(f)};
        EXPECT_EQ(GetParameter("", 1, 17, &name), kNoParameter) << f;
        EXPECT_EQ(name, "keep");
        EXPECT_TRUE(presenter->boxes.empty()) << f;
    }

    // An answer that cannot be decoded: from another address, or an offset
    // that is not BCD.
    device->faults = {fault("otheraddress op=ReadParameter")};
    EXPECT_EQ(GetParameter("", 1, 17, &name), kNoParameter);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    // The box names the parameter as group.parameter.
    EXPECT_EQ(presenter->boxes[0].text, "Error getting parameter:1.17");
    EXPECT_EQ(presenter->boxes[0].title, "TS1000 Data Manager");
    device->faults.clear();
    // Replaces the simulator's handler for 0x24 with one that always answers a fixed reply whose
    // offset field is not BCD.
    sim->operations(sim::Family::Tarsel1000).set(0x24, [](sim::Device&, const QByteArray& req) {
        QByteArray out = req.left(2) + QByteArray(1, '\0') + "CAL1" + QByteArray::fromHex("000000000080");
        out += QByteArray::fromHex("1F0000000081") + QByteArray::fromHex("100000000080");  // offset 1F...: not BCD
        return std::optional<QByteArray>(out);
    });
    EXPECT_EQ(GetParameter("", 1, 17, &name), kNoParameter);
    EXPECT_EQ(name, "keep");
    // A second undecodable read adds a second box.
    EXPECT_EQ(presenter->boxes.size(), 2u);
}

TEST_F(ServicesTest, WriteParameterOutcomes) {
    // The write request carries 11 (17 in hex) for the parameter and 00 8F (143 in two bytes) for
    // the value.
    EXPECT_TRUE(SetParameter("", 1, 17, 143));
    EXPECT_EQ(cal(*device, 0).raw, 143);
    EXPECT_EQ(requests(*sim, "WriteParameter"), QStringList{"D2,24,01,01,11,00,8F"});
    EXPECT_TRUE(presenter->boxes.empty());

    cal(*device, 1).writable = false;  // the recorder answers 00
    // A refused write returns false but, unlike a missing answer, shows no box.
    EXPECT_FALSE(SetParameter("", 1, 18, 150));
    EXPECT_TRUE(presenter->boxes.empty());

    device->faults = {fault("noreply op=WriteParameter")};
    EXPECT_FALSE(SetParameter("", 1, 17, 150));
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "Error setting parameter:1.17");

    // A raw value that does not fit two bytes is never sent.
    sim->clearLog();
    // 70000 is above 65535 and -1 is below zero, so both are rejected before any request and the
    // log cleared above stays empty. 65536 is the first value past the two-byte range.
    EXPECT_FALSE(SetParameter("", 1, 17, 70000));
    EXPECT_FALSE(SetParameter("", 1, 17, -1));
    EXPECT_TRUE(sim->log().empty());
    EXPECT_EQ(writeParameter(1, 17, 65536), ParameterWrite::OutOfRange);
}

// Raw is offset x 10 + 128, rounded half to even. For example, 1.5 gives 143, 20 gives 328 and
// -12.8 gives 0. 0.25 gives 130.5, which rounds to 130, and 0.35 gives 131.5, which rounds to 132.
// 254.9 (2677) is accepted and 255 (2678) is not, while -12.9 gives -1, below zero. Spaces around
// the text are allowed; trailing letters, group separators and nan are not.
TEST(CalibrationRaw, OffsetsToRawValues) {
    const QLocale c = QLocale::c();
    struct Case {
        const char* text;
        CalibrationRaw::Status status;
        qint64 raw;
    } cases[] = {
        {"1.5", CalibrationRaw::Ok, 143},     {"20", CalibrationRaw::Ok, 328},
        {"0.25", CalibrationRaw::Ok, 130},    // 130.5 to the even 130
        {"0.35", CalibrationRaw::Ok, 132},    {"0", CalibrationRaw::Ok, 128},
        {" -12.8 ", CalibrationRaw::Ok, 0},   {"254.9", CalibrationRaw::Ok, 2677},
        {"-12.9", CalibrationRaw::OutOfRange, 0},  // raw below 0
        {"255", CalibrationRaw::OutOfRange, 0},    {"-255", CalibrationRaw::OutOfRange, 0},
        {"-99999", CalibrationRaw::OutOfRange, 0}, {"1e9", CalibrationRaw::OutOfRange, 0},
        {"", CalibrationRaw::NotNumber, 0},        {"abc", CalibrationRaw::NotNumber, 0},
        {"1,5", CalibrationRaw::NotNumber, 0},     {"1.5x", CalibrationRaw::NotNumber, 0},
        {"1,000", CalibrationRaw::NotNumber, 0},   {"nan", CalibrationRaw::NotNumber, 0},
    };
    for (const Case& k : cases) {
        const CalibrationRaw r = calibrationRaw(k.text, c);
        EXPECT_EQ(r.status, k.status) << k.text;
        // Raw is compared only for Ok rows; the 0 in the other rows is never checked.
        if (k.status == CalibrationRaw::Ok) {
            EXPECT_EQ(r.raw, k.raw) << k.text;
        }
    }
    // With a comma as the decimal separator.
    const QLocale de(QLocale::German, QLocale::Germany);
    // In the German locale the comma is the decimal separator, so 1,5 is 143 and 1.5 is not a
    // number.
    EXPECT_EQ(calibrationRaw("1,5", de).raw, 143);
    EXPECT_EQ(calibrationRaw("1.5", de).status, CalibrationRaw::NotNumber);
}

TEST_F(ServicesTest, CalibrationReadShowsOffsets) {
    cal(*device, 0).raw = 143;
    cal(*device, 7).raw = 108;
    const CalibrationRead r = readCalibration();
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.values[0], 1.5f);
    EXPECT_EQ(r.values[1], 0.0f);
    // 108 gives (108 - 128) / 10 = -2. Probe 1 keeps the default raw and reads 0.
    EXPECT_EQ(r.values[7], -2.0f);
    EXPECT_EQ(calibrationReadMessage(r), "Completed!");
    // One read per probe, eight in all.
    EXPECT_EQ(countOperation("ReadParameter"), 8);
}

TEST_F(ServicesTest, CalibrationReadWithoutRecorder) {
    // With the simulator closed, every read fails: complete is false and all eight values are
    // kNoParameter.
    sim->close();
    const CalibrationRead r = readCalibration();
    EXPECT_FALSE(r.complete);
    for (float v : r.values) EXPECT_EQ(v, kNoParameter);
    EXPECT_EQ(calibrationReadMessage(r), "Found problems to read some parameters. Please press READ again");
}

TEST_F(ServicesTest, CalibrationWriteSendsTheRawBytes) {
    const std::array<QString, 8> boxes{"1.5", "20", "0.25", "0", "-1", "2", "3", "4"};
    const CalibrationWriteReport report = writeCalibration(boxes, QLocale::c());
    EXPECT_TRUE(report.allWritten());
    EXPECT_EQ(report.written.size(), 8);
    const QStringList sent = requests(*sim, "WriteParameter");
    ASSERT_EQ(sent.size(), 8);
    EXPECT_EQ(sent[0], "D2,24,01,01,11,00,8F");
    // "20" is 328, sent as 01,48 to parameter 12 (18 in hex). "0.25" is 130, sent as 82 to
    // parameter 13 (19).
    EXPECT_EQ(sent[1], "D2,24,01,01,12,01,48");
    EXPECT_EQ(sent[2], "D2,24,01,01,13,00,82");
    // Box 4 holds "-1": -10 + 128 = 118.
    EXPECT_EQ(cal(*device, 4).raw, 118);
    EXPECT_EQ(report.message(), "Completed!\nPlease press read to confirm the data was writted correctly");
}

TEST_F(ServicesTest, CalibrationWriteNamesWhatWasNotWritten) {
    cal(*device, 6).writable = false;
    // skip=1 times=1: the first write is answered, the second gets no reply, and the later ones
    // are answered again.
    device->faults = {fault("noreply op=WriteParameter skip=1 times=1")};  // the second write sent
    const std::array<QString, 8> boxes{"1", "2", "abc", "255", "-99999", "", "3", "4"};
    const CalibrationWriteReport report = writeCalibration(boxes, QLocale::c());
    EXPECT_EQ(report.written, (QList<int>{0, 7}));
    EXPECT_EQ(report.notAnswered, (QList<int>{1}));
    EXPECT_EQ(report.notNumber, (QList<int>{2, 5}));
    EXPECT_EQ(report.outOfRange, (QList<int>{3, 4}));
    EXPECT_EQ(report.refused, (QList<int>{6}));
    // Boxes 2 to 5 fail the conversion before any request, so only boxes 0, 1, 6 and 7 reach the
    // recorder.
    EXPECT_EQ(countOperation("WriteParameter"), 4);  // refused boxes are never sent
    // Out-of-range boxes 3 and 4 leave the default raw 128 in place.
    EXPECT_EQ(cal(*device, 3).raw, 128);
    EXPECT_EQ(cal(*device, 4).raw, 128);
    const QString m = report.message();
    EXPECT_FALSE(m.contains("Completed!"));
    // Each outcome is listed under its own translated heading, with probes counted from 1. For
    // example, the not-a-number boxes 2 and 5 appear as Cal 3 and Cal 6.
    EXPECT_TRUE(m.contains(Translate("DEVICE", "2") + " Cal 3, Cal 6")) << qPrintable(m);
    EXPECT_TRUE(m.contains(Translate("DEVICE", "3") + " Cal 4, Cal 5")) << qPrintable(m);
    EXPECT_TRUE(m.contains(Translate("DEVICE", "4") + " Cal 7")) << qPrintable(m);
    EXPECT_TRUE(m.contains(Translate("DEVICE", "5") + " Cal 2")) << qPrintable(m);
}

// A probe whose read failed shows -99999; writing the panel back never puts
// anything over that probe's calibration.
TEST_F(ServicesTest, FailedReadCannotOverwriteACalibration) {
    cal(*device, 2).raw = 150;
    // skip=2 times=1 spoils only the third read, which is probe 2.
    device->faults = {fault("otheraddress op=ReadParameter skip=2 times=1")};
    const CalibrationRead r = readCalibration();
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.values[2], kNoParameter);
    std::array<QString, 8> boxes;
    // The failed probe's -99999 becomes the text "-99999", which the conversion rejects as out of
    // range. So writing the panel back leaves that probe's raw 150 in place.
    for (int i = 0; i < 8; ++i) boxes[i] = QString::number(r.values[i]);
    const CalibrationWriteReport report = writeCalibration(boxes, QLocale::c());
    EXPECT_EQ(report.outOfRange, QList<int>{2});
    EXPECT_EQ(cal(*device, 2).raw, 150);
}

}  // namespace
}  // namespace tarsel::test
