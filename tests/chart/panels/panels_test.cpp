// The legend list, the coordinate legend and panel drags, the notes and the
// components panel, and the whole repaint with its guard.
#include "chart/components.h"
#include "support/proberowedit.h"
#include "chart/extrainfo.h"
#include "chart/graphpaint.h"
#include "chart/surface_image.h"
#include "chart/surface_recording.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "viewer/windowlayout.h"
#include "support/guiapp.h"
#include "support/testenv.h"
#include "support/timezone.h"
#include "../series/seriesfixture.h"

#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

using viewer::GraphState;

// Each test builds a GraphState or a series fixture, calls one chart routine and checks what it
// returns, what a recording surface logged or which pixels an image surface holds. The notes tests
// write notes.ini in a temporary app folder with ini::write and read it back through readNotes,
// noteNumbers, readPlantNotes and PintaNotas, so each write must come before the read it is meant
// to change. Distances are twips, and the 667 by 380 pictures are read at 15 twips per pixel.
// Process-wide state changed by a test (the default QLocale, ctx().gDataPath, the message
// presenter) is set back before the test ends.
TEST(Legend, RowsHeightsAndTooltipNames) {
    GraphState st;
    test::resizeRows(st.probes, 6);
    st.probes.setCount(6);
    test::changeRow(st.probes, 5, [&](viewer::ProbeRow& r) { r.caption = "Five"; });
    st.probes.setColour(5, 0);  // black is selected
    test::changeRow(st.probes, 5, [&](viewer::ProbeRow& r) { r.unit = "C"; });
    test::changeRow(st.probes, 5, [&](viewer::ProbeRow& r) { r.unitColour = 0x123; });
    // Only row 5 has been filled in, and it alone comes back, tagged with its index 5 and keeping
    // its unit colour.
    auto rows = PintaLeyenda(st);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].tag(), "5");
    EXPECT_EQ(rows[0].unitColour, 0x123u);
    // The height is an optional in millimetres: one row comes to about 657 twips, eight rows to
    // 42.66 mm, and zero rows give no value at all.
    EXPECT_NEAR(*legendHeightMm(1) * viewer::kTwipsPerMm, 657, 0.5);
    EXPECT_NEAR(*legendHeightMm(8), 42.66, 0.01);
    EXPECT_FALSE(legendHeightMm(0));

    test::changeRow(st.probes, 1, [&](viewer::ProbeRow& r) { r.caption = "One"; });
    st.probes.setColour(1, 255);
    test::changeRow(st.probes, 3, [&](viewer::ProbeRow& r) { r.caption = "Three"; });
    st.probes.setColour(3, 255);
    // Rows 1 and 3 now join row 5, and the legend keeps selector order, so the first entry is row
    // 1 and the last is row 5.
    rows = PintaLeyenda(st);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].selectorIndex, 1);
    EXPECT_EQ(rows[2].selectorIndex, 5);
    // Captions of the rows with the asked colour are joined with ", "; a colour no row has gives
    // an empty text.
    EXPECT_EQ(SondasPorColor(rows, 255), "One, Three");
    EXPECT_EQ(SondasPorColor(rows, 0xABC), "");
}

TEST(CoordLegend, PlaceDoubleClickAndDrags) {
    GraphState st;
    const PanelBox legend{0, 0, 3030, 780}, ini{0, 0, 3030, 780}, meter{0, 0, 3030, 735};
    struct Case {
        double x, y;
        double left, top;
    };
    // A legend X or Y of 0 puts the legend at the default place, 60 twips in from the right edge
    // and the top (left 10000 - 3030 - 60 = 6910); two nonzero values are used as they are.
    for (const Case& c : {Case{0, 500, 10000 - 3030 - 60, 60}, Case{500, 0, 10000 - 3030 - 60, 60},
                          Case{400, 500, 400, 500}}) {
        st.view.legendX = c.x;
        st.view.legendY = c.y;
        const CoordLegendPlace p = pintaLeyendaCOOR(st, 10000, legend, ini, meter);
        EXPECT_EQ(p.legend.left, c.left);
        EXPECT_EQ(p.legend.top, c.top);
        // The meter sits one legend height (780) below the legend and the start-point box one
        // height above it.
        EXPECT_EQ(p.meter.top, c.top + 780);
        EXPECT_EQ(p.iniPoint.top, c.top - 780);
    }
    st.view.legendY = 0;
    // A double click sets legendX to -1, and placing then falls back to the default top of 60.
    Leyenda_DblClick(st.view);
    EXPECT_EQ(st.view.legendX, -1);
    EXPECT_EQ(pintaLeyendaCOOR(st, 10000, legend, ini, meter).legend.top, 60);

    // A drag that leaves the area in one direction is refused in both.
    PanelBox at{1000, 1000, 3030, 780};
    // No button has been pressed, so a move gives no new box.
    EXPECT_FALSE(panelMouseMove(st, Panel::CoordLegend, 5, 5, at, 10000, 5700));
    panelMouseDown(st.mouse, Panel::CoordLegend, 100, 100);
    // Pressed at (100,100) and moved to (300,50), the box shifts by +200 and -50: from 1000,1000
    // to 1200,950.
    auto moved = panelMouseMove(st, Panel::CoordLegend, 300, 50, at, 10000, 5700);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->left, 1200);
    EXPECT_EQ(moved->top, 950);
    // This drag would carry the box above the area, so both coordinates stay where the last
    // accepted move left them.
    moved = panelMouseMove(st, Panel::CoordLegend, 300, -900, *moved, 10000, 5700);
    EXPECT_EQ(moved->left, 1200);
    EXPECT_EQ(moved->top, 950);
    panelMouseUp(st.mouse, Panel::CoordLegend);
    // After the button is released, moves give no box again.
    EXPECT_FALSE(panelMouseMove(st, Panel::CoordLegend, 300, 50, at, 10000, 5700));

    // The statistics panel reports millimetres; both panels share one press point.
    panelMouseDown(st.mouse, Panel::Statistics, 10, 10);
    // The Components press replaces the Statistics press at (10,10), so the move to (30,30) counts
    // 10 from (20,20): 10 × 56.7 = 567 twips, left 2567, also stored in statsPanelX.
    panelMouseDown(st.mouse, Panel::Components, 20, 20);
    moved = panelMouseMove(st, Panel::Statistics, 30, 30, PanelBox{2000, 2000, 1000, 500}, 10000, 5700);
    EXPECT_NEAR(moved->left, 2000 + 10 * 56.7, 1e-9);
    EXPECT_NEAR(st.mouse.statsPanelX, 2000 + 10 * 56.7, 1e-9);
}

class Notes : public ::testing::Test {
protected:
    test::TempAppDir app;
    test::SeriesFixture f;
    // Sized in twips like the window's plot and lane strip, so the geometry painted in SetUp
    // matches what PintaNotas uses.
    RecordingSurface plot{10000, 5700}, lanes{10000, 1550};
    QString file() { return app.path() + "/data/P1/notes.ini"; }
    void write(const QString& s, const QString& k, const QString& v) { ASSERT_TRUE(ini::write(file(), s, k, v)); }
    void SetUp() override {
        app.writeFile("data/P1/probe0.mdb", "");
        // Painting fills f.st.plot, whose plotLeft, plotRight and axis rectangles place each note.
        f.paint(plot, lanes);
    }
};

TEST_F(Notes, TagsFollowSectionNumbers) {
    // The same marks must come out in every local time zone.
    test::inEachTimeZone([&] {
        write("notes", "cont", "3");
        write("1", "date", "2024/03/01 06:00");
        write("1", "note", "Door <b>open</b>: check");
        write("2", "date", "not a date");
        write("3", "date", "2024-03-01 18:00:00");
        plot.forget();
        const auto marks = PintaNotas(plot, drawnPeriod(f.st), f.st.plot, file());
        // Note 2 has no parsable date and is skipped, yet the tags keep their section numbers:
        // indices 0 and 2, caption "3".
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_EQ(marks[0].tagIndex, 0);
        EXPECT_EQ(marks[1].tagIndex, 2);
        EXPECT_EQ(marks[1].caption, "3");
        // The tooltip ends with ":" and the note text, markup left as written.
        EXPECT_TRUE(marks[0].tooltip.endsWith(":Door <b>open</b>: check"));
        const auto lines = plot.calls(SurfaceCall::Line);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].colour, kRed);
        EXPECT_EQ(lines[0].dash, DashStyle::Dotted);
        // 06:00 is a quarter of the day, so x = 500 + 8900 / 4 = 2725; the dotted line runs down
        // to the bottom of axis 0 and the tag sits 120 twips above it.
        EXPECT_EQ(lines[0].x1, 500 + 8900 / 4);
        EXPECT_EQ(lines[0].y2, f.st.plot.axisRect[0][viewer::kRectY2]);
        EXPECT_EQ(marks[0].tagTop, f.st.plot.axisRect[0][viewer::kRectY2] - 120);
    });
}

TEST_F(Notes, EdgesOfThePeriodAndTheCount) {
    write("notes", "cont", "4");
    write("1", "date", "2024/03/01 00:00");  // plotLeft
    write("2", "date", "2024/03/02 00:00");  // plotRight
    write("3", "date", "2024/03/02 00:01");  // outside
    write("4", "date", "2024/02/29 23:59");  // outside
    auto marks = PintaNotas(plot, drawnPeriod(f.st), f.st.plot, file());
    // Both ends of the drawn period count as inside; a minute past either end does not.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].x, f.st.plot.plotLeft);
    EXPECT_EQ(marks[1].x, f.st.plot.plotRight);
    // A count beyond the 16-bit range is clamped, not an overflow.
    write("notes", "cont", "99999999");
    // Despite the clamped count, only the four sections the file holds are read; a missing file
    // gives no notes.
    EXPECT_EQ(readNotes(file()).size(), 4u);
    EXPECT_TRUE(readNotes(app.path() + "/none.ini").empty());
    write("notes", "cont", "2.5");  // halves to even
    EXPECT_EQ(readNotes(file()).size(), 2u);
}

// A huge count with few notes: the notes the file holds are read, in
// number order; a section not named by the bare number ("07") is no note.
TEST_F(Notes, AHugeCountReadsTheSectionsTheFileHas) {
    write("notes", "cont", "2000000000");
    write("7", "date", "2024/03/01 12:00");
    write("7", "note", "seventh");
    write("3", "date", "2024/03/01 10:00");
    write("3", "note", "third");
    write("07", "date", "2024/03/01 11:00");
    write("5", "note", "no date");
    // Sections 3, 5 and 7 are found in number order while "07" is not, and the limit of 6 drops
    // section 7.
    EXPECT_EQ(noteNumbers(file(), 2000000000), (QList<int>{3, 5, 7}));
    EXPECT_EQ(noteNumbers(file(), 6), (QList<int>{3, 5}));
    const std::vector<Note> notes = readNotes(file());
    // Section 5 has a note but no date, so only 3 and 7 become notes.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].number, 3);
    EXPECT_EQ(notes[1].number, 7);
    const QList<PlantNote> printed = readPlantNotes(file());
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].text, "third");
    EXPECT_EQ(printed[1].text, "seventh");
    EXPECT_FALSE(parseNoteDate(QString()).isValid());
}

TEST_F(Notes, DatesInTheFormsOfTheLocalesDateParser) {
    // Each note at 2024/03/01 12:30 in another form; a locale of its own.
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* date;
    } cases[] = {
        {QLocale::German, QLocale::Germany, "01.03.2024 12:30"},
        {QLocale::German, QLocale::Germany, "1.3.24 12:30:00"},
        {QLocale::German, QLocale::Germany, "1. März 2024 12:30"},
        {QLocale::English, QLocale::UnitedStates, "3/1/2024 12:30 PM"},
        {QLocale::English, QLocale::UnitedStates, "March 1, 2024 12:30"},
        {QLocale::English, QLocale::UnitedKingdom, "01/03/2024 12:30"},
        {QLocale::English, QLocale::UnitedKingdom, "1 Mar 2024 12:30"},
        {QLocale::Spanish, QLocale::Spain, "01-mar-2024 12:30"},
        {QLocale::Spanish, QLocale::Spain, "12:30 1/3/2024"},
        {QLocale::Italian, QLocale::Italy, "01/03/24 12:30"},
    };
    // Kept so the default locale can be restored for the tests that follow.
    const QLocale saved;
    for (const auto& c : cases) {
        // The date parser reads each text by the current default locale.
        QLocale::setDefault(QLocale(c.language, c.territory));
        write("notes", "cont", "1");
        write("1", "date", QString::fromUtf8(c.date));
        const std::vector<Note> notes = readNotes(file());
        ASSERT_EQ(notes.size(), 1u) << c.date;
        // Every form must come out as 12:30 on 1 March, UTC.
        EXPECT_EQ(notes[0].date, QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC)) << c.date;
        plot.forget();
        // That time lies inside the painted day, so each form also gives one mark.
        EXPECT_EQ(PintaNotas(plot, drawnPeriod(f.st), f.st.plot, file()).size(), 1u) << c.date;
    }
    // Still no date: texts no parser takes, impossible dates, a time alone.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Rejected: free text, 31 February, month 13, a time alone, a day and month without a year,
    // and hour 25.
    for (const char* bad : {"not a date", "31/02/2024", "12:30", "2024/13/01", "1/3", "25:00 1/3/2024"}) {
        write("1", "date", QString::fromUtf8(bad));
        EXPECT_TRUE(readNotes(file()).empty()) << bad;
    }
    QLocale::setDefault(saved);
}

TEST(Components, RowsHeightAndValues) {
    test::TempAppDir app;
    app.writeFile("data/P1/probe0.mdb", "");
    // The panel reads its list through the global data path, so the test points it at the
    // temporary folder and restores it at the end.
    const QString saved = ctx().gDataPath;
    ctx().gDataPath = app.path();
    const QString list = app.path() + "/data/components.ini";
    // With no components list yet there is one row and a height of 1050.
    ComponentsPanel p = PintaComponentes(app.path(), "P1", "Default", 10000, 5700);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.height, 1050);
    // The list claims three entries but names only 1 and 3, so row 2 has an empty name.
    ini::write(list, "COMPONENTS", "num", "3");
    ini::write(list, "COMPONENTS", "1", "Compressor");
    ini::write(list, "COMPONENTS", "3", "Fan");
    const QString values = app.path() + "/data/P1/components.ini";
    // A value is split at ">>" into value and remark; the third part goes into neither.
    ini::write(values, "Default", "Compressor", "4 kW>>checked>>extra");
    ini::write(values, "Default", "Fan", "2");
    p = PintaComponentes(app.path(), "P1", "Default", 10000, 5700);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.tops, (std::vector<double>{480, 766, 1052}));
    EXPECT_EQ(p.height, 1905);
    // Three rows 286 twips apart make the panel 1905 high, centred in 5700: top (5700 - 1905) / 2
    // = 1897.5.
    EXPECT_EQ(p.top, (5700 - 1905) / 2.0);
    EXPECT_EQ(p.rows[0].value, "4 kW");
    EXPECT_EQ(p.rows[0].remark, "checked");
    EXPECT_EQ(p.rows[1].name, "");
    EXPECT_EQ(p.rows[2].value, "2");
    EXPECT_EQ(p.rows[2].remark, "");
    // A list that shrinks leaves no row of the longer one.
    ini::write(list, "COMPONENTS", "num", "1");
    EXPECT_EQ(PintaComponentes(app.path(), "P1", "Default", 10000, 5700).rows.size(), 1u);
    ctx().gDataPath = saved;
}

TEST(GraphPaint, RepaintDrawsFramesCurvesLegendAndNotes) {
    test::ensureGuiApp();
    test::TempAppDir app;
    app.writeFile("data/P1/probe0.mdb", "");
    test::SeriesFixture f;
    // One probe with hourly samples 10 to 33 and one whose file is missing, which must produce a
    // single message naming it.
    const int a = f.addProbe("Cold", "C", kRed);
    const int gone = f.addProbe("Gone", "C", 0x00FF00, "probe1");
    f.status[gone] = RowOpen::FileMissing;
    for (int h = 0; h < 24; ++h) f.rows[a].push_back(test::sample(test::secs(1, h), 10 + h));
    ini::write(app.path() + "/data/P1/notes.ini", "notes", "cont", "1");
    ini::write(app.path() + "/data/P1/notes.ini", "1", "date", "2024/03/01 12:00");
    GraphPaintInput in;
    in.series = f.in;
    in.notesFile = notesFile(app.path(), "P1");
    QStringList shown;
    in.message = [&](const QString& m) { shown << m; };
    ImageSurface area(667, 380), area2(667, 97);
    const GraphPaintResult r = PintaGrafico(f.st, area, area2, in);
    EXPECT_EQ(r.units.axisUnit[0], "C");
    ASSERT_EQ(r.legend.size(), 2u);
    ASSERT_EQ(r.notes.size(), 1u);
    ASSERT_EQ(shown.size(), 1);  // one message for the repaint
    EXPECT_TRUE(shown[0].contains("Gone"));
    // The note's dotted red line at its X.
    const int nx = int(r.notes[0].x / 15);
    int red = 0;
    for (int y = 0; y < 380; ++y) red += area.pixel(nx, y) == kRed;
    EXPECT_GT(red, 20);
}

// The frame shows no box in the middle of a repaint: its message is told
// once the curves are drawn, and what the curves read (the PF range, the
// extremes per axis) comes back in the result, which the screen applies to
// the state for its later readers.
TEST(GraphPaint, TellsTheFramesMessageAfterTheCurvesAndKeepsWhatTheyRead) {
    test::ensureGuiApp();
    test::SeriesFixture f;
    const int a = f.addProbe("Cold", "C", kRed);
    for (int h = 0; h < 24; ++h) f.rows[a].push_back(test::sample(test::secs(1, h), 10 + h, 300 + h));
    // An increment of 0 leaves the axis undrawable, so the frame carries a message.
    f.st.setAxis(0, f.st.axisMin(0), f.st.axisMax(0), 0, f.st.axisTexts(0));  // cannot be drawn: ten equal steps and a message
    ImageSurface area(667, 380), area2(667, 97);
    struct Seen : MessagePresenter {
        ImageSurface* area = nullptr;
        QStringList texts;
        QList<int> redPixels;  // curve pixels on the picture when each box came
        // Counts the red pixels at the moment each box appears, proving the curve was painted
        // first.
        int message(const QString& text, int, const QString&) override {
            texts << text;
            int red = 0;
            for (int y = 0; y < area->image().height(); ++y)
                for (int x = 0; x < area->image().width(); ++x) red += area->pixel(x, y) == kRed;
            redPixels << red;
            return kAnswerOk;
        }
        QString input(const QString&, const QString&) override { return {}; }
        QString choice(const QString&, const QString&, const QStringList&) override { return {}; }
    };
    auto seen = std::make_shared<Seen>();
    seen->area = &area;
    // Set back to null right after the repaint so later tests do not use this presenter.
    setMessagePresenter(seen);
    GraphPaintInput in;
    in.series = f.in;
    const GraphPaintResult r = PintaGrafico(f.st, area, area2, in);
    setMessagePresenter(nullptr);
    // Copies the PF range and the per-axis extremes from the result into the state, as the screen
    // does.
    applyPaintResult(f.st, r);
    ASSERT_EQ(seen->texts.size(), 1);
    EXPECT_EQ(seen->texts[0], r.frame.message);
    EXPECT_TRUE(seen->texts[0].contains("901")) << seen->texts[0].toStdString();  // no language file here
    EXPECT_GT(seen->redPixels[0], 20);  // the curve was already drawn
    EXPECT_TRUE(r.messages.isEmpty());
    // Samples 300 + h for 24 hours give PF 300 to 323; values 10 + h give extremes 10 and 33.
    EXPECT_EQ(r.series.pf, (viewer::PfRange{300, 323}));
    EXPECT_EQ(f.st.period.drawnPf(), r.series.pf);
    EXPECT_FLOAT_EQ(f.st.plot.dataMax[0], 33);
    EXPECT_FLOAT_EQ(f.st.plot.dataMin[0], 10);
}

TEST(PaintGuard, NoJobRunsInsideAnother) {
    PaintGuard g;
    QStringList log;
    // Jobs asked for while one runs wait until it ends; of the two queued repaints only the later,
    // "repaint 3", runs, and the guard is idle afterwards.
    g.run("repaint", [&] {
        log << "repaint start";
        g.run("reload", [&] { log << "reload"; });
        g.run("repaint", [&] { log << "repaint 2"; });
        g.run("repaint", [&] { log << "repaint 3"; });
        log << "repaint end";
    });
    EXPECT_EQ(log, (QStringList{"repaint start", "repaint end", "reload", "repaint 3"}));
    EXPECT_FALSE(g.busy());
}

}  // namespace
}  // namespace tarsel::chart
