// The table's CSV export: golden bytes, default names, the export command.
#include "platform/filedialog.h"
#include "shell/context.h"
#include "shell/general.h"
#include "support/msgrecorder.h"
#include "support/sampleplant.h"
#include "tables/numbertext.h"
#include "tables/tableexport.h"

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tarsel;
using namespace tarsel::tables;
using tarsel::test::addRow;
using tarsel::test::probeRow;
using tarsel::test::SamplePlant;

namespace {

// Gives back the file's bytes, or the marker "<missing>" when it can't be opened, so a comparison
// with expected bytes fails visibly instead of matching an empty read.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Fixed caption and on/off words with the given decimal sign; each test passes the same decimal
// here as it passes to the build and to the writer's separators.
TableTexts texts(const QString& decimal) {
    TableTexts t;
    t.on = "On";
    t.off = "Off";
    t.dateHeader = "Date";
    t.noData = "No data";
    t.decimal = decimal;
    return t;
}

// A sample plant whose drawn period is the one day 2022-09-22 00:00 to 2022-09-23 00:00; recorder
// rows and table rows are added by each test.
struct Table {
    SamplePlant plant;
    viewer::GraphState st;
    TableSettings settings;
    Table() {
        // The table reads the plant's sample files; the two period blocks below each copy the
        // current drawn span, change one end and set it back, so the second keeps the start set by
        // the first.
        settings.source = plant.settings();
        { auto drawn = st.period.drawn(); drawn.start = *db::parseDate("2022-09-22 00:00:00"); st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.end = *db::parseDate("2022-09-23 00:00:00"); st.period.setDrawn(drawn); }
    }
    // Sets the texts before every build, because the built cells depend on them; a failed build is
    // recorded without stopping the test, and the table is returned anyway.
    CrossTab build(const QString& decimal) {
        settings.texts = texts(decimal);
        TableBuild b = buildTable(st, settings);
        EXPECT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
        return b.table;
    }
};

// Separators with a chosen list, decimal and date sign; the time sign is always ':'.
viewcsv::Separators seps(const char* list, const char* dec, char date) {
    viewcsv::Separators s;
    s.list = list;
    s.decimal = dec;
    s.date = QLatin1Char(date);
    s.time = QLatin1Char(':');
    return s;
}

// The expected bytes show the file's layout: the title line, an empty line, the header, then one
// line per time, every field followed by the list separator and every line ended by CR LF.
TEST(TableCsv, GoldenBytes) {
    Table t;
    t.plant.recorderRow("probe0", "2022-09-22 10:15:00", 4.5);
    t.plant.recorderRow("probe1", "2022-09-22 10:15:00", 999999.0);
    t.plant.recorderRow("probe1", "2022-09-22 10:16:00", -3.25);
    addRow(t.st, probeRow("Air;1", "probe0"));
    addRow(t.st, probeRow("=Room", "probe1"));
    const CrossTab table = t.build(",");
    const QString out = t.plant.app().path() + "/out.csv";

    // With ';' as list sign, the caption "Air;1" comes out as "Air,1", "=Room" gets a leading
    // apostrophe, 999999 is written as NoLnk, and probe0's missing 10:16 cell stays empty; "=Room"
    // is the first column although it was added second.
    ASSERT_EQ(writeTableCsv(table, texts(","), seps(";", ",", '.'), "12345:North store", out, nullptr),
              CsvResult::Written);
    EXPECT_EQ(readAll(out), QByteArray("12345:North store\r\n"
                                       "\r\n"
                                       "Date;'=Room;Air,1;\r\n"
                                       "2022.09.22 10:15:00;NoLnk;4,5;\r\n"
                                       "2022.09.22 10:16:00;-3,25;;\r\n"));

    // The same readings built with '.' as decimal and written with ',' as list sign: "Air;1" now
    // keeps its ';' since it no longer clashes, and the date uses '/'.
    const CrossTab dots = t.build(".");
    ASSERT_EQ(writeTableCsv(dots, texts("."), seps(",", ".", '/'), "12345:North store", out, nullptr),
              CsvResult::Written);
    EXPECT_EQ(readAll(out), QByteArray("12345:North store\r\n"
                                       "\r\n"
                                       "Date,'=Room,Air;1,\r\n"
                                       "2022/09/22 10:15:00,NoLnk,4.5,\r\n"
                                       "2022/09/22 10:16:00,-3.25,,\r\n"));
}

// The recorder pads names with blanks to their fixed length ("DISPATCH  "):
// the captions of the file and the names offered for it keep none.
TEST(TableCsv, RecorderPaddedNamesLoseTheirBlanks) {
    Table t;
    t.plant.recorderRow("probe0", "2022-09-22 10:15:00", 4.5);
    // A caption padded with two trailing blanks, as the recorder stores it.
    addRow(t.st, probeRow("DISPATCH  ", "probe0"));
    const CrossTab table = t.build(",");
    const QString out = t.plant.app().path() + "/out.csv";
    ASSERT_EQ(writeTableCsv(table, texts(","), seps(";", ",", '/'), "p", out, nullptr), CsvResult::Written);
    EXPECT_TRUE(readAll(out).contains("\r\nDate;DISPATCH;\r\n")) << readAll(out).toStdString();
    // Only trailing blanks go: "COLD ROOM1" keeps its inner blank.
    EXPECT_EQ(exportedCaptions({"Date", "COLD ROOM1", "FREEZER   ", "001-DOOR      "}),
              (QStringList{"Date", "COLD ROOM1", "FREEZER", "001-DOOR"}));

    // A Ts1000 plant whose data root is outside the application folder: the name is the plant
    // folder plus the trimmed profile, and with phases a '-' and the trimmed phase.
    ExportNaming n;
    n.dataPath = t.plant.dataRoot();
    n.appFolder = t.plant.app().path();
    n.source = viewer::DataSource::Ts1000;
    n.plantId = "12345";
    n.profile = "Weekly  ";
    EXPECT_EQ(defaultExportName(n), t.plant.folder() + "/Weekly.csv");
    n.usesPhases = true;
    n.phase = "End ";
    EXPECT_EQ(defaultExportName(n), t.plant.folder() + "/Weekly-End.csv");
}

// A number cell is written as the statistics file writes its figures: the
// general number form with the system's decimal sign, then a list separator
// in it turned into gSepDec - whatever gSepDec is.
TEST(TableCsv, NumbersAreTheStatisticsNumberTexts) {
    // Each case puts a different pair of global separators in the context; the third one uses the
    // system decimal sign as list sign, so the decimal inside a number must be replaced.
    Table t;
    t.plant.recorderRow("probe0", "2022-09-22 10:15:00", 4.5);
    t.plant.recorderRow("probe0", "2022-09-22 10:16:00", -3.25);
    addRow(t.st, probeRow("Air", "probe0"));
    const QString sys = systemDecimal();
    const QString other = sys == "." ? "," : ".";
    struct Case {
        QString list, dec;
    };
    // Worked case for the third entry: if the system decimal is '.', the list sign is '.' and
    // gSepDec is ',', then 4.5 becomes "4.5" and then "4,5".
    const QList<Case> cases{{";", other}, {";", sys}, {sys, other}, {"\t", other}};
    // The global context is copied here and put back at the end, so the separators changed in the
    // loop don't reach later tests.
    AppContext saved = ctx();
    for (const Case& c : cases) {
        ctx().gSepList = c.list;
        ctx().gSepDec = c.dec;
        // Settings come from the context as the window takes them; only the data source is
        // replaced, so the sample plant's files are read.
        TableSettings settings = TableSettings::fromContext(t.st);
        settings.source = t.settings.source;
        const TableBuild b = buildTable(t.st, settings);
        ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
        const QString out = t.plant.app().path() + "/numbers.csv";
        viewcsv::Separators s = viewcsv::contextSeparators();
        s.date = QLatin1Char('/');
        s.time = QLatin1Char(':');
        ASSERT_EQ(writeTableCsv(b.table, settings.texts, s, "p", out, nullptr), CsvResult::Written);
        const QString l = ctx().gSepList;
        // The expected field is the statistics number text with every list sign in it turned into
        // gSepDec.
        auto field = [&](float v) { return singleText(v, sys).replace(l, c.dec); };
        const QString expected = "p\r\n\r\n" + settings.texts.dateHeader + l + "Air" + l + "\r\n" +
                                 "2022/09/22 10:15:00" + l + field(4.5f) + l + "\r\n" +
                                 "2022/09/22 10:16:00" + l + field(-3.25f) + l + "\r\n";
        EXPECT_EQ(readAll(out).toStdString(), expected.toStdString())
            << "list " << l.toStdString() << " decimal " << c.dec.toStdString();
    }
    ctx() = saved;
}

// Every cell of a large table is written as its text under the field rules,
// with more distinct values than an export keeps made up, the kinds of
// cell mixed, and times that are not shared by every probe.
TEST(TableCsv, EveryCellIsItsFieldText) {
    // Three probes of 3000 candidate rows each, built by direct inserts into each probe's data
    // table.
    Table t;
    for (int p = 0; p < 3; ++p) {
        const QString tag = QStringLiteral("probe%1").arg(p);
        // One recorder row, a day before the period, so the probe's file and data table exist
        // before the inserts.
        t.plant.recorderRow(tag, "2022-09-21 00:00:00", 1.0);
        SQLite::Database d((t.plant.folder() + "/" + tag + ".mdb").toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction tx(d);
        SQLite::Statement ins(d, "INSERT INTO data (date, value, PF) VALUES (?, ?, 0)");
        for (int i = 0; i < 3000; ++i) {
            // Each probe skips a different seventh of the times, and probe1's times are one second
            // later, so many times are not shared by every probe.
            if ((i + p) % 7 == 0) continue;
            const double sentinels[] = {999999, 999998, 999997, 999996.5, 32767, 32536, -32768};
            // Every eleventh row holds one of seven code values in turn; the rest are distinct
            // ordinary numbers, offset by 1000 per probe.
            const double v = i % 11 == 0 ? sentinels[i / 11 % 7] : i * 0.37 - 300.5 + p * 1000;
            ins.bind(1, db::formatDate(QDateTime(QDate(2022, 9, 22), QTime(0, 0), Qt::UTC).addSecs(i * 20 + p % 2))
                            .toStdString());
            ins.bind(2, v);
            ins.exec();
            ins.reset();
        }
        tx.commit();
    }
    addRow(t.st, probeRow("Air;1", "probe0"));
    addRow(t.st, probeRow("Room", "probe1"));
    addRow(t.st, probeRow("Energy", "probe2", "kWh"));
    const CrossTab table = t.build(",");
    // More than 4000 rows follow from probe1's times never meeting those of probes 0 and 2.
    ASSERT_GT(table.rowCount(), 4000);
    const QString out = t.plant.app().path() + "/big.csv";
    const viewcsv::Separators s = seps(",", ".", '/');
    ASSERT_EQ(writeTableCsv(table, texts(","), s, "p", out, nullptr), CsvResult::Written);
    // The expected bytes are built from the table's own headers and cells through the field rules,
    // so every cell of every kind is checked against its own text instead of against fixed
    // numbers.
    QByteArray expected = "p\r\n\r\n" + viewcsv::lineText(viewcsv::textLine(table.headers()), s).toUtf8() + "\r\n";
    for (int r = 0; r < table.rowCount(); ++r) {
        viewcsv::Line line{viewcsv::Field::dateOf(table.date(r))};
        for (int c = 1; c < table.columnCount(); ++c)
            line << viewcsv::Field::textOf(cellText(table.cell(r, c), texts(",")));
        expected += viewcsv::lineText(line, s).toUtf8() + "\r\n";
    }
    EXPECT_EQ(readAll(out), expected);
}

TEST(TableCsv, EmptyTableAndRefusedTargetKeepTheOldFile) {
    Table t;
    // A white probe is one not selected, so the build has no rows.
    addRow(t.st, probeRow("Air", "probe0", "C", viewer::kWhite));
    const CrossTab empty = t.build(",");
    const QString out = t.plant.app().path() + "/out.csv";
    // With no rows nothing is written and no file is created.
    EXPECT_EQ(writeTableCsv(empty, texts(","), seps(";", ",", '/'), "p", out, nullptr), CsvResult::NoRows);
    EXPECT_FALSE(QFile::exists(out));

    t.plant.recorderRow("probe0", "2022-09-22 10:15:00", 4.5);
    // Selecting the probe gives one row; the target is then the probe's own database file.
    t.st.probes.setColour(0, 0xFF);
    const CrossTab one = t.build(",");
    const QString mdb = t.plant.folder() + "/probe0.mdb";
    const QByteArray before = readAll(mdb);
    QString error;
    // The write is refused, the database keeps its bytes and an error text is given.
    EXPECT_EQ(writeTableCsv(one, texts(","), seps(";", ",", '/'), "p", mdb, &error), CsvResult::Failed);
    EXPECT_EQ(readAll(mdb), before);
    EXPECT_FALSE(error.isEmpty());
}

TEST(TableCsv, DefaultNames) {
    SamplePlant plant;
    // A phase count of 2.5 gives two phases, so the third entry is never read.
    plant.app().writeFile("phases.ini", "[phases]\r\nnum=2.5\r\n1=Start\r\n2=End\r\n3=Never\r\n");
    EXPECT_EQ(readPhases(plant.app().path()), (QStringList{"Start", "End"}));
    // Each phase is followed by "//".
    EXPECT_EQ(phaseList(readPhases(plant.app().path())), "Start//End//");
    plant.app().writeFile("phases.ini", "[phases]\r\nnum=3.5\r\n1=A\r\n2=B\r\n3=C\r\n4=D\r\n");
    EXPECT_EQ(readPhases(plant.app().path()).size(), 4);  // 3.5 rounds to 4

    ExportNaming n;
    n.dataPath = plant.dataRoot();
    n.appFolder = plant.app().path();
    n.source = viewer::DataSource::Ts1000;
    n.plantId = "12345";
    n.desktop = "/home/u/Desktop";
    n.profile = "Weekly";
    n.usesPhases = true;
    n.phase = "End";
    EXPECT_EQ(defaultExportName(n), plant.folder() + "/Weekly-End.csv");
    n.phase = "";
    // An empty phase still adds the '-'.
    EXPECT_EQ(defaultExportName(n), plant.folder() + "/Weekly-.csv");
    n.usesPhases = false;
    EXPECT_EQ(defaultExportName(n), plant.folder() + "/Weekly.csv");
    n.profile = "../../x";
    // The path signs of the profile become '_', so the name can't leave the plant folder.
    EXPECT_EQ(defaultExportName(n), plant.folder() + "/.._.._x.csv");
    // Without a profile the name is never a bare extension (a hidden file).
    n.profile = "";
    // An empty profile is replaced by "export".
    EXPECT_EQ(defaultExportName(n), plant.folder() + "/export.csv");
    n.usesPhases = true;
    n.phase = "End";
    EXPECT_EQ(defaultExportName(n), plant.folder() + "/export-End.csv");
    n.usesPhases = false;
    n.source = viewer::DataSource::Minaro;
    // In the Minaro mode, and when the data root is the application folder, the desktop's
    // export.csv is offered instead.
    EXPECT_EQ(defaultExportName(n), "/home/u/Desktop/export.csv");
    n.source = viewer::DataSource::Ts1000;
    n.dataPath = plant.app().path();
    EXPECT_EQ(defaultExportName(n), "/home/u/Desktop/export.csv");
    EXPECT_EQ(fileNameComponent(".."), "_");
}

// Records the choice box as the base recorder does and answers with the preset phase.
class PhaseAnswer : public test::LineRecorder {
public:
    QString phase;
    QString choice(const QString& text, const QString& title, const QStringList& items) override {
        test::LineRecorder::choice(text, title, items);
        return phase;
    }
};

// Runs ExportTable through a cancelled dialog, a written file, an existing file answered No then
// Yes, an empty table, and the desktop cases.
TEST(TableCsv, ExportCommandAsksAndReports) {
    Table t;
    t.plant.recorderRow("probe0", "2022-09-22 10:15:00", 4.5);
    addRow(t.st, probeRow("Air", "probe0"));
    t.st.view.profileName = "Weekly";
    // The default name uses the plant id and profile of the view.
    t.st.plantData.plantId = "12345";  // as the load sets it
    t.plant.app().writeFile("phases.ini", "[phases]\r\nnum=2\r\n1=Start\r\n2=End\r\n");
    AppContext saved = ctx();
    ctx().gDataPath = t.plant.dataRoot();
    ctx().gPlantId = "12345";
    ctx().gMode = "TS1000";
    ctx().gSepList = ";";
    ctx().gSepDec = ",";
    auto box = std::make_shared<PhaseAnswer>();
    box->phase = "End";
    setMessagePresenter(box);
    QString offered;
    QString answer;
    // The dialog hook keeps the offered name and returns the answer; an empty answer is a cancel.
    setSaveFileHook([&](const QString&, const QString& initial, const QString&) {
        offered = initial;
        return answer;
    });
    TableView view(t.st);
    // The view builds with the plant's settings and the test texts, so the export reads the sample
    // files.
    view.settings = [&](const viewer::GraphState&) {
        t.settings.texts = texts(",");
        return t.settings;
    };
    view.message = [](const QString&) {};

    // Cancelled dialog: it ends quietly, no file.
    const qsizetype before = box->texts().size();
    ExportTable(view);
    EXPECT_EQ(offered, t.plant.folder() + "/Weekly-End.csv");
    EXPECT_EQ(box->texts().size(), before);

    // Accepting the offered name writes the file and reports it.
    answer = offered;
    ExportTable(view);
    EXPECT_EQ(box->texts().last(), "The file has been exported.");
    EXPECT_TRUE(readAll(answer).startsWith("12345:"));
    EXPECT_TRUE(readAll(answer).endsWith("2022/09/22 10:15:00;4,5;\r\n") ||
                readAll(answer).contains(" 10:15:00;4,5;\r\n"));

    // An existing file and the answer No: nothing written, no message.
    QFile::remove(answer);
    // This path under the application folder is the same file as the accepted answer.
    t.plant.app().writeFile("dataroot/data/12345/Weekly-End.csv", "old");
    const int shown = box->texts().size();
    box->questionAnswer = kAnswerNo;
    ExportTable(view);
    EXPECT_EQ(readAll(answer), "old");
    // The No answer adds only the overwrite question and leaves "old" in place.
    EXPECT_EQ(box->texts().size(), shown + 1);  // only the question
    box->questionAnswer = kAnswerYes;
    ExportTable(view);
    EXPECT_NE(readAll(answer), "old");

    // A table without rows: "No data in this period" before any question
    // (TableCsv.AnEmptyViewSaysSoBeforeAnything), and the file stays.
    t.st.probes.setColour(0, viewer::kWhite);
    t.st.probes.setTableStale(true);
    t.plant.app().writeFile("dataroot/data/12345/Weekly-End.csv", "old");
    ExportTable(view);
    EXPECT_EQ(box->texts().last(), "No data in this period");
    EXPECT_EQ(readAll(answer), "old");
    t.st.probes.setColour(0, 0x0000FF);

    // Data root in the application folder (and the Minaro mode): the
    // desktop's export.csv is offered and no phase is asked for.
    for (const char* mode : {"TS1000", "MINARO"}) {
        // For TS1000 the data root is moved into the application folder; for MINARO it stays, and
        // both offer the desktop name.
        t.st.plantData.dataSource = viewer::dataSourceOf(mode);
        ctx().gDataPath = t.plant.app().path();
        if (QString(mode) == "MINARO") ctx().gDataPath = t.plant.dataRoot();
        const int boxes = box->boxes.size();
        answer.clear();
        ExportTable(view);
        EXPECT_EQ(offered, GetDesktopPath() + "/export.csv") << mode;
        // No new box means no phase was asked for, and the empty answer cancels quietly.
        EXPECT_EQ(box->boxes.size(), boxes) << mode;  // no phase question, a quiet cancel
    }

    setSaveFileHook({});
    setMessagePresenter(nullptr);
    ctx() = saved;
}

// An empty view (no probe selected, or no row in the period; the table
// built or still due) says "No data in this period" in the user's language
// before the phase or the file is asked for, and writes nothing.
TEST(TableCsv, AnEmptyViewSaysSoBeforeAnything) {
    // Crosses the two kinds of empty view with two languages and with the table built beforehand
    // or still due.
    Table t;
    t.plant.recorderRow("probe0", "2022-09-22 10:15:00", 4.5);
    addRow(t.st, probeRow("Air", "probe0"));
    t.st.plantData.plantId = "12345";
    t.plant.app().writeFile("phases.ini", "[phases]\r\nnum=2\r\n1=Start\r\n2=End\r\n");
    AppContext saved = ctx();
    ctx().gDataPath = t.plant.dataRoot();
    ctx().gPlantId = "12345";
    ctx().gMode = "TS1000";
    ctx().gSepList = ";";
    ctx().gSepDec = ",";
    auto box = std::make_shared<PhaseAnswer>();
    setMessagePresenter(box);
    int asked = 0;
    const QString target = t.plant.folder() + "/empty.csv";
    // The hook counts every time the file is asked for, so a non-zero count shows a question came
    // before the notice.
    setSaveFileHook([&](const QString&, const QString&, const QString&) {
        ++asked;
        return target;
    });
    TableView view(t.st);
    view.settings = [&](const viewer::GraphState&) {
        t.settings.texts = texts(",");
        return t.settings;
    };
    QStringList failures;
    view.message = [&](const QString& m) { failures << m; };
    const struct {
        const char* what;
        bool selected;
        const char* from;
    } views[] = {
        {"no probe selected", false, "2022-09-22 00:00:00"},
        {"no row in the period", true, "2022-09-22 11:00:00"},
    };
    const struct {
        int language;
        const char* told;
    } languages[] = {{44, "No data in this period"}, {34, "No hay datos en este periodo"}};
    for (const auto& v : views) {
        for (const auto& l : languages) {
            for (const bool built : {false, true}) {
                SCOPED_TRACE(std::string(v.what) + " " + std::to_string(l.language) + (built ? " built" : " due"));
                ctx().gLanguage = l.language;
                t.st.probes.setColour(0, v.selected ? 0x0000FF : viewer::kWhite);
                auto drawn = t.st.period.drawn();
                drawn.start = *db::parseDate(v.from);
                t.st.period.setDrawn(drawn);
                // Marking the table stale makes the built case build it anew from the changed
                // view.
                t.st.probes.setTableStale(true);
                if (built) {
                    ASSERT_TRUE(view.ensureTable());
                }
                // exportStart already sees the view as empty, before any dialog.
                EXPECT_EQ(exportStart(view), ExportStart::Empty);
                box->boxes.clear();
                ExportTable(view);
                EXPECT_EQ(asked, 0);
                // No phase question either: the one box is the notice.
                EXPECT_EQ(box->boxes, QStringList{"65|Info|" + QString::fromUtf8(l.told)});
                EXPECT_FALSE(QFile::exists(target));
            }
        }
    }
    // The same view with its row: the file is asked for and written.
    ctx().gLanguage = 44;
    // Selecting the probe and starting at midnight again brings the 10:15 row back.
    t.st.probes.setColour(0, 0x0000FF);
    auto drawn = t.st.period.drawn();
    drawn.start = *db::parseDate("2022-09-22 00:00:00");
    t.st.period.setDrawn(drawn);
    t.st.probes.setTableStale(true);
    EXPECT_EQ(exportStart(view), ExportStart::Rows);
    ExportTable(view);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(target)) << box->boxes.join("\n").toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    setSaveFileHook({});
    setMessagePresenter(nullptr);
    ctx() = saved;
}

// A target the export refuses (a database, a named pipe) or can't write
// says why after the failure's text, in the user's language; the target
// stays as it was.
TEST(TableCsv, ARefusedExportSaysWhyInTheUsersLanguage) {
    // For each language and refused target, the export is run from a built table and from the
    // merge as it writes; both end with the same message.
    Table t;
    t.plant.recorderRow("probe0", "2022-09-22 10:15:00", 4.5);
    addRow(t.st, probeRow("Air", "probe0"));
    t.st.plantData.plantId = "12345";
    AppContext saved = ctx();
    ctx().gDataPath = t.plant.dataRoot();
    ctx().gPlantId = "12345";
    ctx().gMode = "TS1000";
    ctx().gSepList = ";";
    ctx().gSepDec = ",";
    auto box = std::make_shared<test::LineRecorder>();
    setMessagePresenter(box);
    QString answer;
    setSaveFileHook([&](const QString&, const QString&, const QString&) { return answer; });
    TableView view(t.st);
    view.settings = [&](const viewer::GraphState&) {
        t.settings.texts = texts(",");
        return t.settings;
    };
    view.message = [](const QString&) {};
    const QString pipe = t.plant.folder() + "/pipe.csv";
    // A named pipe in the plant folder as a target that is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString database = t.plant.folder() + "/probe0.mdb";
    const QByteArray stored = readAll(database);
    const struct {
        int language;
        QString target;
        QString told;
    } cases[] = {
        {44, database, "The file could not be exported.\nprobe0.mdb: a database file is never replaced by an export"},
        {44, pipe, "The file could not be exported.\npipe.csv: a named pipe, not a file"},
        {34, database, QString::fromUtf8("El archivo no se ha podido exportar.\nprobe0.mdb: un archivo de base de "
                                         "datos nunca se sustituye por una exportación")},
        {34, pipe, QString::fromUtf8("El archivo no se ha podido exportar.\npipe.csv: es una tubería con nombre, "
                                     "no un archivo")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        ctx().gLanguage = c.language;
        answer = c.target;
        for (const bool built : {false, true}) {
            SCOPED_TRACE(built ? "from the built table" : "merged as written");
            t.st.probes.setTableStale(true);
            if (built) {
                ASSERT_TRUE(view.ensureTable());
                ASSERT_GT(view.table().rowCount(), 0);
            }
            // Yes to the replace question, so the refusal comes from the export's own check of the
            // target.
            box->questionAnswer = kAnswerYes;  // replace it
            ExportTable(view);
            EXPECT_EQ(box->texts().last(), c.told);
        }
    }
    // After all cases the database still holds its stored bytes.
    EXPECT_EQ(readAll(database), stored);
    setSaveFileHook({});
    setMessagePresenter(nullptr);
    ctx() = saved;
}

}  // namespace
