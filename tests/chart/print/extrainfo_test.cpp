// The extra-information page on the recording surface (10 points: 100
// twips a character, 240 a line) and the notes file it reads.
#include "chart/extrainfo.h"
#include "chart/surface_recording.h"
#include "support/testenv.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

// Builds the page's data with the given number of statistics rows; the first row's name is 25
// characters so its cut to 20 can be seen, the others are "Air".
ExtraInfo info(int rows) {
    ExtraInfo i;
    i.plantLine = QStringLiteral("12345:Dairy");
    i.ratio = QStringLiteral("87.5 %");
    i.maxCaption = QStringLiteral("Max");
    i.minCaption = QStringLiteral("Min");
    i.avgCaption = QStringLiteral("Avg");
    for (int r = 0; r < rows; ++r)
        i.rows << ExtraStatsRow{r == 0 ? QStringLiteral("A probe name of 25 chars.") : QStringLiteral("Air"), "5.2",
                                "-1.0", "2.1"};
    return i;
}

// Returns the first Print call whose text matches exactly, or nullptr, so each lookup must name
// the whole printed string, indent and padding included.
const SurfaceCall* printed(const QList<SurfaceCall>& calls, const QString& text) {
    for (const SurfaceCall& c : calls)
        if (c.kind == SurfaceCall::Print && c.text == text) return &c;
    return nullptr;
}

// The page is a landscape sheet in twips; each line below is looked up with the ten blanks of
// indent it is printed with.
TEST(ExtraInfoPage, LinesFontsColoursAndTabStops) {
    RecordingSurface s(15840, 12240);
    const QDateTime d(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc());
    PrintExtraInfo(s, info(2), {PlantNote{d, QStringLiteral("Door repaired")}});
    const QList<SurfaceCall> calls = s.calls();
    const QString indent(10, ' ');

    const SurfaceCall* plant = printed(calls, indent + "12345:Dairy");
    ASSERT_TRUE(plant);
    // The plant line is the third line down: 3 x 240 twips.
    EXPECT_EQ(plant->y1, 3 * 240);
    EXPECT_TRUE(plant->font.bold);
    EXPECT_EQ(plant->colour, kBlack);
    EXPECT_EQ(plant->font.size, 10);

    const SurfaceCall* ratio = printed(calls, indent + "Ratio: 87.5 %");
    ASSERT_TRUE(ratio);
    EXPECT_EQ(ratio->colour, kRed);
    EXPECT_TRUE(ratio->font.bold);

    // The name is cut to 20 characters; each tab goes to the next multiple of
    // eight average characters (800 twips here).
    const SurfaceCall* name = printed(calls, indent + "A probe name of 25 c");
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->font.bold);
    // The maximum is printed alone at its tab stop, on the same line as the name.
    const SurfaceCall* max = printed(calls, "5.2");
    ASSERT_TRUE(max);
    EXPECT_EQ(max->x1, 3200);  // 30 characters end at 3000
    EXPECT_EQ(max->y1, name->y1);
    // A short name is padded with blanks to the same 20 characters.
    EXPECT_TRUE(printed(calls, indent + "Air" + QString(17, ' ')));

    const SurfaceCall* heading = printed(calls, indent + QStringLiteral("Estadísticas         "));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->colour, kBlue);
    EXPECT_TRUE(printed(calls, "Max"));

    // The note's date is the day, the short month name from the default QLocale, the year and
    // time, then three blanks and the text.
    const QString note = indent + "05/" + QLocale().monthName(3, QLocale::ShortFormat) + "/2024 14:07:   Door repaired";
    const SurfaceCall* n = printed(calls, note);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->colour, kBlack);
    // The shadowed frame is the first drawing.
    const QList<SurfaceCall> boxes = s.calls(SurfaceCall::Box);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes[0].x1, 400);
    EXPECT_EQ(boxes[0].y1, 400);
    EXPECT_EQ(boxes[0].x2, 15840 - 600);
    EXPECT_EQ(s.calls(SurfaceCall::NewPage).size(), 0);
}

TEST(ExtraInfoPage, LinesPastTheBottomGoOnANewPage) {
    RecordingSurface s(15840, 12240);  // 51 lines of 240 twips
    // 80 rows cannot fit in 51 lines, so one new page is taken and no line's bottom passes 12240.
    PrintExtraInfo(s, info(80), {});
    ASSERT_EQ(s.calls(SurfaceCall::NewPage).size(), 1);
    double lowest = 0;
    for (const SurfaceCall& c : s.calls(SurfaceCall::Print)) lowest = qMax(lowest, c.y1 + 240);
    EXPECT_LE(lowest, 12240);
}

TEST(PlantNotes, ContRoundsHalvesToEvenAndInvalidDatesAreSkipped) {
    test::TempAppDir app;
    struct Case { QByteArray cont; int notes; };
    // With cont 3 the sections 1 to 3 are read and [2] is absent, giving 2 notes; 2.5 rounds to 2
    // (only [1]), 3.5 to 4 ([1], [3] and [4]); a value with no leading number reads as 0.
    const Case cases[] = {{"3", 2}, {"2.5", 1}, {"3.5", 3}, {"x", 0}, {"", 0}};
    for (const Case& c : cases) {
        const QString f = app.writeFile("notes.ini", "[notes]\r\ncont=" + c.cont +
                                                         "\r\n[1]\r\ndate=2024/03/05 14:07\r\nnote=one\r\n"
                                                         "[3]\r\ndate=2024/03/06 08:00\r\nnote=three\r\n"
                                                         "[4]\r\ndate=2024/03/07 08:00\r\nnote=four\r\n");
        EXPECT_EQ(readPlantNotes(f).size(), c.notes) << c.cont.toStdString();
    }
    // A missing notes file gives no notes rather than an error.
    EXPECT_TRUE(readPlantNotes(app.path() + "/missing.ini").isEmpty());
    EXPECT_EQ(leadingValue("2.5abc"), 2.5);
    EXPECT_EQ(leadingValue("abc"), 0);
}

}  // namespace
}  // namespace tarsel::chart
