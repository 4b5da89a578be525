// View profiles: the file's place, the list, a saved view read back, the
// keys' two number readings, broken and missing values, deleting one
// section, the default entry and the tail of a choice.
#include "viewer/profiles.h"
#include "support/proberowedit.h"

#include "platform/ini.h"
#include "shell/context.h"
#include "support/recordingview.h"
#include "support/testenv.h"
#include "support/timezone.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

// Each test starts from a fresh global context with a comma decimal separator, an empty INI cache
// and a default state. It works on profile.ini inside a temporary program folder, where the file
// does not exist until a test writes it.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global context is replaced whole, so settings left by another test do not carry
        // over.
        ctx() = AppContext{};
        ctx().gLanguage = 44;
        ctx().gSepDec = ",";
        // Clears the INI layer's cache, so a file read in an earlier test is not served again.
        ini::clearCache();
        file = app.path() + "/profile.ini";
        v.state = GraphState{};
    }
    void write(const QByteArray& text) {
        app.writeFile("profile.ini", text);
        // The cache is cleared after every write, so the next read sees the new text.
        ini::clearCache();
    }
    test::TempAppDir app;
    QString file;
    test::ControllerUnderTest v;
};

TEST(ProfilePlace, ByProgramFolderModeAndDataRoot) {
    const struct {
        const char *app, *root, *mode, *expected;
    } cases[] = {
        {"/opt/t", "/opt/t", "TS1000", "/opt/t/profiles/P1.ini"},
        {"/opt/t", "/opt/t/", "MINARO", "/opt/t/profiles/P1.ini"},
        {"/opt/t", "/srv/d", "TS1000", "/srv/d/data/P1/profile.ini"},
        {"/opt/t", "/srv/d", "ZHQ", "/srv/d/data/P1/profile.ini"},
        {"/opt/t", "/srv/d", "MINARO", "/srv/d/database/P1/profile.ini"},
        {"/opt/t", "/opt/T", "TS1000", "/opt/T/data/P1/profile.ini"},  // compared with case
    };
    // When the data root is the program folder (compared with case, a trailing slash aside), the
    // profile is <app>/profiles/<name>.ini. Otherwise it is <root>/data/<name>/profile.ini, or the
    // same path under database instead of data for the one mode the cases show.
    for (const auto& c : cases)
        EXPECT_EQ(profileFile(c.app, c.root, dataSourceOf(c.mode), "P1"), QString::fromLatin1(c.expected)) << c.root << c.mode;
    // A name that climbs out of its folder with ".." gives an empty path.
    EXPECT_EQ(profileFile("/opt/t", "/srv/d", DataSource::Ts1000, "../x"), QString());
}

TEST_F(ProfileTest, ListHasEverySectionThenTheDefaultEntry) {
    // With no file written yet, the list holds only the default entry.
    EXPECT_EQ(profileEntries(file), QStringList{defaultProfileEntry()});
    EXPECT_EQ(defaultProfileEntry(), QStringLiteral("Default view"));
    write("[VISIBILITY_PROBES]\r\nAIR=1\r\n");
    EXPECT_EQ(profileEntries(file), (QStringList{"VISIBILITY_PROBES", "Default view"}));
    // Sections are listed in file order whether lines end in CR LF or LF, and an empty section
    // such as [C] still counts.
    write("[A]\r\nfrom=2026/01/01 00:00\r\n[Night shift]\nx=1\n[C]\n");
    EXPECT_EQ(profileEntries(file), (QStringList{"A", "Night shift", "C", "Default view"}));
}

TEST_F(ProfileTest, ASavedViewIsReadBackWhole) {
    test::inEachTimeZone([&] {
        GraphState& s = v.state;
        s.period.setFrom({s.period.from().text, "2026/03/29 01:30"});
        s.period.setTo({s.period.to().text, "2026/03/29 03:30"});  // over the spring-forward hour in Berlin
        s.configPeriods.setChosen("2026/01/02 10:00:00");
        for (int i = 0; i < kMaxAxes; ++i) {
            s.setAxisTexts(i, {QString::number(-i), QString::number(10 + i) + ",5", "2"});
        }
        s.view.refOn = {true, false};
        s.view.graphTitle = "Cold room";
        s.view.xGrid = true;
        s.view.yGrid = false;
        s.view.xAxisOrigin = 3;
        s.plantData.orderBy = 2;
        s.probes.setSelectionString("AIR|255|;DOOR|65280|1;");
        s.period.setQuickSel("3- Last week");
        // The last argument carries the two reference texts and the legend's x and y; the
        // references come back in readProfile's values rather than in the state.
        ASSERT_TRUE(saveProfile(file, "Night", s, {{"4,5", ""}, 1200, 345.5}));
        const QString text = QString::fromUtf8(app.readFile("profile.ini"));
        // The maximum is saved as its text, comma included, not as a reformatted number.
        EXPECT_TRUE(text.contains("MaxTemp0=10,5")) << text.toStdString();
        EXPECT_TRUE(text.contains("numOrigenEjeX=3"));

        GraphState fresh;
        // The separator passed here reads comma decimals, so "10,5" gives 10.5, and axis i's
        // maximum comes back as 10.5 + i.
        const ProfileValues pv = readProfile(file, "Night", ",");
        applyProfileValues(fresh, pv);
        EXPECT_EQ(fresh.period.from().tag, s.period.from().tag);
        EXPECT_EQ(fresh.period.to().tag, s.period.to().tag);
        EXPECT_FALSE(fresh.period.from().text.isEmpty());
        EXPECT_EQ(fresh.period.quickSel(), "3- Last week");
        EXPECT_EQ(fresh.configPeriods.chosen(), s.configPeriods.chosen());
        for (int i = 0; i < kMaxAxes; ++i) {
            EXPECT_FLOAT_EQ(fresh.axisMax(i), 10.5f + i);
            EXPECT_FLOAT_EQ(fresh.axisMin(i), float(-i));
            EXPECT_FLOAT_EQ(fresh.axisInc(i), 2.f);
            EXPECT_EQ(fresh.axisTexts(i).max, s.axisTexts(i).max);
        }
        EXPECT_EQ(pv.refText, (std::array<QString, 2>{"4,5", ""}));
        EXPECT_TRUE(fresh.view.refOn[0]);
        EXPECT_FALSE(fresh.view.refOn[1]);
        EXPECT_EQ(fresh.view.graphTitle, "Cold room");
        EXPECT_TRUE(fresh.view.xGrid);
        EXPECT_FALSE(fresh.view.yGrid);
        EXPECT_DOUBLE_EQ(fresh.view.legendX, 1200);
        EXPECT_DOUBLE_EQ(fresh.view.legendY, 345.5);
        EXPECT_EQ(fresh.view.xAxisOrigin, 3);
        EXPECT_EQ(fresh.plantData.orderBy, 2);
        EXPECT_EQ(fresh.probes.selectionString(), s.probes.selectionString());
    });
}

TEST_F(ProfileTest, MissingBrokenAndOddValues) {
    // Bare has no axis, legend or origin keys. Odd spells keys in other cases and has values that
    // fail to parse. Huge has an origin past the 16-bit range.
    write("[Bare]\r\nfrom=2026/01/01 00:00\r\nto=2026/01/02 00:00\r\n"
          "[Odd]\r\nfrom=2026/13/01 00:00\r\nto=2026/01/02 00:00\r\nmaxTemp0=abc\r\nMINTEMP1=-7,25\r\n"
          "posLeyX=left\r\nposLeyY=300\r\nnumorigenejex=two\r\nchkref1=1.5\r\nchkref2=0.5x\r\norderby=2.5\r\n"
          "[Huge]\r\nnumorigenejex=70000\r\n");
    GraphState s;
    s.period.setFrom({"old", "2025/12/01 00:00"});
    // Axis 0's maximum is raised to 80, as value and as text, so the Bare result shows that
    // missing keys restore the defaults rather than keep the current values.
    s.setAxis(0, s.axisMin(0), 80, s.axisInc(0), s.axisTexts(0));
    s.setAxisTexts(0, {s.axisTexts(0).min, "80", s.axisTexts(0).inc});
    s.view.xAxisOrigin = 5;
    applyProfileValues(s, readProfile(file, "Bare", ","));
    for (int i = 0; i < kMaxAxes; ++i) {
        // Every axis returns to 50, -50 and 5 when the section names none of them.
        EXPECT_FLOAT_EQ(s.axisMax(i), 50.f);
        EXPECT_FLOAT_EQ(s.axisMin(i), -50.f);
        EXPECT_FLOAT_EQ(s.axisInc(i), 5.f);
    }
    // A missing origin gives 999, and a missing legend x gives 0.
    EXPECT_EQ(s.view.xAxisOrigin, 999);
    EXPECT_EQ(s.view.legendX, 0);
    EXPECT_EQ(s.period.from().tag, "2026/01/01 00:00");

    s.setAxis(0, s.axisMin(0), 80, s.axisInc(0), s.axisTexts(0));
    s.period.setFrom({"kept", "2025/12/01 00:00"});
    s.view.xAxisOrigin = 5;
    // In Odd, an unparsable date or axis maximum keeps the current value. An unparsable legend x
    // or origin gives the default instead. -7,25 is read with the comma separator, while 1.5 and
    // 2.5 in the reference and order keys are read with a point and rounded.
    applyProfileValues(s, readProfile(file, "Odd", ","));
    EXPECT_EQ(s.period.from().tag, "2025/12/01 00:00");  // month 13: the current start stays
    EXPECT_EQ(s.period.to().tag, "2026/01/02 00:00");
    EXPECT_FLOAT_EQ(s.axisMax(0), 80.f);            // "abc": the current maximum stays
    EXPECT_FLOAT_EQ(s.axisMin(1), -7.25f);          // the key read without regard to case
    EXPECT_EQ(s.view.legendX, 0);                        // non-numeric legend place: none
    EXPECT_EQ(s.view.legendY, 300);
    EXPECT_EQ(s.view.xAxisOrigin, 999);
    EXPECT_TRUE(s.view.refOn[0]);                        // 1.5 made whole: 2
    EXPECT_FALSE(s.view.refOn[1]);                       // 0.5 made whole: 0 (halves to even)
    EXPECT_EQ(s.plantData.orderBy, 2);                        // 2.5 -> 2

    s.view.xAxisOrigin = 5;
    // A value too large for 16 bits keeps the current origin rather than giving the default.
    applyProfileValues(s, readProfile(file, "Huge", ","));
    EXPECT_EQ(s.view.xAxisOrigin, 5);  // beyond the 16-bit range: kept
}

TEST_F(ProfileTest, ASectionWithoutPeriodKeepsPeriodAndSelection) {
    write("[VISIBILITY_PROBES]\r\nAIR=1\r\n");
    v.state.period.setFrom({"a", "2026/01/01 00:00"});
    v.state.period.setTo({"b", "2026/01/02 00:00"});
    v.state.probes.setSelectionString("AIR|255|;");
    v.state.period.setQuickSel("5- Custom period");
    v.state.configPeriods.setChosen("2025/12/01 00:00:00");
    // A section without from and to leaves the period, the probe selection, the quick selection
    // and the chosen period as they were.
    ASSERT_TRUE(v.controller.applyProfile(file, "VISIBILITY_PROBES"));
    EXPECT_EQ(v.state.period.from().tag, "2026/01/01 00:00");
    EXPECT_EQ(v.state.period.to().tag, "2026/01/02 00:00");
    EXPECT_EQ(v.state.probes.selectionString(), "AIR|255|;");
    EXPECT_EQ(v.state.period.quickSel(), "5- Custom period");
    EXPECT_EQ(v.state.configPeriods.chosen(), "2025/12/01 00:00:00");
}

TEST_F(ProfileTest, DeletingBKeepsAAndCLineForLine) {
    const QByteArray a = "; comment\r\n[A]\r\nfrom=2026/01/01 00:00\r\nTitle=a\r\n\r\n";
    const QByteArray c = "[C]\r\nTitle=c\r\nProbes=X|1|;\r\n";
    write(a + "[b]\r\nTitle=b\r\nmaxTemp0=3\r\n" + c);
    // The name matches [b] regardless of case. Only that header and its lines up to the next
    // section are removed; every other byte, including the leading comment and the blank line,
    // stays.
    ASSERT_TRUE(deleteProfile(file, "B"));
    EXPECT_EQ(app.readFile("profile.ini"), a + c);
    EXPECT_EQ(profileEntries(file), (QStringList{"A", "C", "Default view"}));
    // The default entry deletes nothing.
    EXPECT_TRUE(deleteProfile(file, defaultProfileEntry()));
    EXPECT_EQ(app.readFile("profile.ini"), a + c);
}

TEST_F(ProfileTest, NamesAndKeysRefused) {
    // The names refused are empty or blank names, names with brackets, line breaks or '=', and the
    // default entry's own name.
    for (const char* bad : {"", "  ", "a[b", "a]", "two\nlines", "x=y"}) EXPECT_FALSE(validProfileName(bad)) << bad;
    EXPECT_FALSE(validProfileName(defaultProfileEntry()));
    EXPECT_TRUE(validProfileName("Night shift"));
    EXPECT_FALSE(saveProfile(file, "", v.state, {}));
    EXPECT_FALSE(saveProfile(file, defaultProfileEntry(), v.state, {}));
    // A refused name writes nothing, so the file is never created.
    EXPECT_FALSE(QFile::exists(file));
    // Typed characters are filtered the same way, so brackets, CR and LF are rejected.
    for (QChar c : QString("[]\r\n")) EXPECT_FALSE(profileKeyAccepted(c));
    EXPECT_TRUE(profileKeyAccepted('a'));
}

TEST_F(ProfileTest, DefaultEntryClearsSelectionAndRefsOnlyAndRunsTheTail) {
    // What the controller's tail asks of the window, and the table builds.
    QStringList calls;
    test::RecordingView view(v.state);
    view.onCall = [&](const QString& call) {
        // Three frequent window calls are left out, so the list checks only the order of the rest.
        if (call != "showPeriod" && call != "showAxes" && call != "clearReadouts") calls << call;
    };
    v.controller.attach(&view);
    // The table's changed hook records into the same list, so the table rebuild's place among the
    // window calls is checked.
    v.controller.table().changed = [&] { calls << "PintaTabla"; };
    GraphState& s = v.state;
    test::resizeRows(s.probes, 2);
    s.probes.setCount(2);
    s.probes.setColour(1, 255);
    s.probes.setSelectionString("AIR|255|;");
    s.view.refOn = {true, true};
    s.view.legendX = 10;
    s.view.legendY = 20;
    s.view.xAxisOrigin = 4;
    s.period.setFrom({"f", "2026/01/01 00:00"});
    s.setAxis(2, s.axisMin(2), 70, s.axisInc(2), s.axisTexts(2));
    s.period.setRefreshPending(true);
    s.period.setQuickSel("5- Custom period");
    // Calls made during setup do not count.
    calls.clear();
    ASSERT_TRUE(v.controller.applyProfile(file, defaultProfileEntry()));
    // The default entry clears the selected rows, the selection string, both references, the
    // legend x and the origin, and drops the pending refresh. The period, the axis maxima and the
    // quick selection are kept.
    EXPECT_TRUE(s.selectedRows().empty());
    EXPECT_TRUE(s.probes.selectionString().isEmpty());
    EXPECT_EQ(s.view.refOn, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(s.view.legendX, 0);
    EXPECT_EQ(s.view.xAxisOrigin, 999);
    EXPECT_EQ(s.period.from().tag, "2026/01/01 00:00");
    EXPECT_FLOAT_EQ(s.axisMax(2), 70.f);
    EXPECT_FALSE(s.period.refreshPending());
    EXPECT_EQ(s.period.quickSel(), "5- Custom period");
    // The probe deselected is shown (the probe list tells), before the drawing.
    EXPECT_EQ(calls, (QStringList{"showSelection", "repaintGraph", "pintaLeyendaCOOR", "PintaComponentes", "showViewSettings"}));
    calls.clear();
    // The second application runs in table view, with the data source switched and no probe left
    // selected.
    s.viewMode = ViewMode::Table;
    s.plantData.dataSource = DataSource::Zhq;
    v.controller.applyProfile(file, defaultProfileEntry());
    // Nothing left to deselect: the selector is not shown again.
    EXPECT_EQ(calls, (QStringList{"repaintGraph", "PintaTabla", "pintaLeyendaCOOR", "PintaComponentes", "showViewSettings"}));
    // The view is detached before the local recorder is destroyed, so the controller keeps no
    // pointer to it.
    v.controller.detach(&view);
}

// The profile chosen or typed is the state's profile name ("" for the
// default entry), and an export's name is never a bare extension.
TEST_F(ProfileTest, TheChosenProfileNamesTheView) {
    write("[Night shift]\r\nTitle=n\r\n");
    // Applying a named section sets the state's profile name to that section's name.
    ASSERT_TRUE(v.controller.applyProfile(file, "Night shift"));
    EXPECT_EQ(v.state.view.profileName, "Night shift");
    ASSERT_TRUE(v.controller.applyProfile(file, defaultProfileEntry()));
    EXPECT_EQ(v.state.view.profileName, "");
    // setProfileName stores a typed name without applying anything, and turns the default entry
    // into "".
    setProfileName(v.state, "Typed, never applied");
    EXPECT_EQ(v.state.view.profileName, "Typed, never applied");
    setProfileName(v.state, defaultProfileEntry());
    EXPECT_EQ(v.state.view.profileName, "");
    EXPECT_EQ(exportNamePart("Night shift"), "Night shift");
    // A blank name, with or without spaces, gives "export".
    for (const char* none : {"", "  "}) EXPECT_EQ(exportNamePart(none), "export") << none;
}

// A profile file of an older version, written in Windows-1252, is read as
// every INI file: its sections list, apply and delete by their names.
TEST_F(ProfileTest, AWindows1252FileListsAppliesAndDeletes) {
    // The section name and the title are written as Windows-1252 bytes; they are listed, matched
    // and shown as the decoded text.
    write("[C\xe1mara]\r\nTitle=Fr\xedo\r\nfrom=2026/01/01 00:00\r\nto=2026/01/02 00:00\r\n[B]\r\nTitle=b\r\n");
    const QString camara = QString::fromUtf8("C\u00e1mara");
    EXPECT_EQ(profileEntries(file), (QStringList{camara, "B", "Default view"}));
    ASSERT_TRUE(v.controller.applyProfile(file, camara));
    EXPECT_EQ(v.state.view.graphTitle, QString::fromUtf8("Fr\u00edo"));
    EXPECT_EQ(v.state.period.from().tag, "2026/01/01 00:00");
    ASSERT_TRUE(deleteProfile(file, camara));
    // Deleting rewrites the file, so the cache is dropped before listing again.
    ini::clearCache();
    EXPECT_EQ(profileEntries(file), (QStringList{"B", "Default view"}));
}

TEST_F(ProfileTest, HelpModeAppliesNothing) {
    write("[A]\r\nTitle=new\r\nfrom=2026/01/01 00:00\r\nto=2026/01/02 00:00\r\n");
    // In help mode applyProfile returns false and leaves the title unchanged.
    v.state.window.helpMode = true;
    v.state.view.graphTitle = "old";
    EXPECT_FALSE(v.controller.applyProfile(file, "A"));
    EXPECT_EQ(v.state.view.graphTitle, "old");
}

}  // namespace
}  // namespace tarsel::viewer
