// The graph window and the record windows take the plant and the data
// source from the window's state (set by the load) or from their opener,
// never from the application context: every file they name lies in the
// state's plant while the context names another, and no source of the view
// folders reads the context's plant or mode.
#include "chart/bitmapexport.h"
#include "chart/graphpaint.h"
#include "chart/graphprint.h"
#include "chart/selection.h"
#include "shell/context.h"
#include "support/testenv.h"
#include "tables/crosstab.h"
#include "tables/statsource.h"
#include "viewer/probesources.h"
#include "viewer/profiles.h"
#include "viewer/samples.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace tarsel::tables {
namespace {

// A source file's text without its comments; string and character
// literals stay (a "//" inside one starts no comment).
QString codeOnly(const QString& text) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (ch == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && text[i] != QLatin1Char('\n')) ++i;
            out += QLatin1Char('\n');
        } else if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            out += QLatin1Char(' ');
        } else if (ch == QLatin1Char('R') && next == QLatin1Char('"')) {
            // A raw string: R"delim( ... )delim".
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = open < 0 ? -1 : text.indexOf(close, open + 1);
            const qsizetype stop = end < 0 ? n : end + close.size();
            out += text.mid(i, stop - i);
            i = stop - 1;
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            out += ch;
            for (++i; i < n && text[i] != ch && text[i] != QLatin1Char('\n'); ++i) {
                out += text[i];
                if (text[i] == QLatin1Char('\\') && i + 1 < n) out += text[++i];
            }
            if (i < n) out += text[i];
        } else {
            out += ch;
        }
    }
    return out;
}

TEST(PlantContext, CommentsAreLeftOutAndLiteralsKept) {
    EXPECT_EQ(codeOnly("a; // gPlantId\nb;"), "a; \nb;");
    EXPECT_EQ(codeOnly("a /* gMode */ b"), "a   b");
    EXPECT_EQ(codeOnly("f(\"x//y\", c.gMode);"), "f(\"x//y\", c.gMode);");
    EXPECT_EQ(codeOnly("q('\\'', c.gPlantId); // x"), "q('\\'', c.gPlantId); \n");
    EXPECT_EQ(codeOnly("s = R\"(a // b)\"; c.gMode"), "s = R\"(a // b)\"; c.gMode");
}

// The plant id and the data source of the graph window, its panels, its
// printing and the record windows come from the window's state or its
// opener: no code of these folders (widgets included) names the context's.
// Nor does the print service below them that the window's print calls (the
// page header, the printer choice window), but for the titles of the
// prints that belong to no graph window (programtitle.*).
TEST(PlantContext, NoViewFolderReadsTheContextsPlantOrMode) {
    static const QRegularExpression field(QStringLiteral(R"(\bg(PlantId|Mode)\b)"));
    const QString src = test::sourceDir() + "/src";
    int files = 0;
    for (const char* folder : {"viewer", "chart", "tables", "records", "graphwindow", "shell/print"}) {
        QDirIterator it(src + "/" + QString::fromLatin1(folder), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().startsWith(QLatin1String("programtitle."))) continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            ++files;
            const QStringList lines = codeOnly(QString::fromUtf8(f.readAll())).split(QLatin1Char('\n'));
            for (int k = 0; k < lines.size(); ++k)
                EXPECT_FALSE(field.match(lines[k]).hasMatch())
                    << path.mid(src.size() + 1).toStdString() << ":" << k + 1 << ": " << lines[k].trimmed().toStdString();
        }
    }
    EXPECT_GT(files, 100);
}

// The context names plant A (and the Minaro mode); the window's state has
// plant B of a recorder: every name below is B's, read as B's data source.
class StatePlant : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ctx();
        ctx().gDataPath = root.path();
        ctx().gPlantId = QStringLiteral("A");
        ctx().gMode = QStringLiteral("MINARO");
        ctx().gType.clear();
        QDir().mkpath(root.path() + "/data/A");
        QDir().mkpath(root.path() + "/data/B");
        st.plantData.plantId = QStringLiteral("B");
        st.plantData.dataSource = viewer::DataSource::Ts1000;
        viewer::ProbeRow row;
        row.caption = QStringLiteral("Cold");
        row.tag = QStringLiteral("probe1");
        st.probes.append(row);
        st.probes.setCount(1);
    }
    void TearDown() override { ctx() = saved; }
    test::TempAppDir app;
    QTemporaryDir root;  // the data root, beside the application folder
    AppContext saved;
    viewer::GraphState st;
};

TEST_F(StatePlant, EveryFileTheWindowNamesIsTheStatesPlant) {
    const QString b = root.path() + "/data/B/";
    struct Case {
        const char* what;
        std::function<QString()> name;
        QString expected;
    } cases[] = {
        {"page title", [&] { return chart::graphPageTitle(st).section(QLatin1Char(':'), 0, 0); }, "B"},
        {"notes of the screen's graph", [&] { return chart::screenPaintInput(st).notesFile; }, b + "notes.ini"},
        {"profile file", [&] { return viewer::currentProfileFile(st); }, b + "profile.ini"},
        {"probe list's config.mdb", [&] { return viewer::ProbeSources::fromState(st).configPath(); }, b + "config.mdb"},
        {"samples of a row",
         [&] { return viewer::locateSamples(viewer::SampleSettings::fromState(st), st, 0, nullptr)->path; },
         b + "probe1.mdb"},
        {"selection's profile", [&] { return chart::profileFile(chart::SelectionEnv::fromState(st)); }, b + "profile.ini"},
        {"statistics' plant", [&] { return StatsOptions::fromState(st).plantId; }, "B"},
        {"table's plant", [&] { return TableSettings::fromContext(st).source.plantId; }, "B"},
        {"picture export's proposal", [&] { return chart::defaultExportName(st.plantData, "Weekly", "", {}); },
         b + "Weekly.bmp"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name(), c.expected) << c.what;
}

TEST_F(StatePlant, TheDataSourceIsTheStatesToo) {
    EXPECT_EQ(viewer::SampleSettings::fromState(st).source, viewer::DataSource::Ts1000);
    EXPECT_FALSE(viewer::ProbeSources::fromState(st).minaro());
    EXPECT_FALSE(chart::currentPageOptions(chart::GraphPageKind::Printed, st.plantData.dataSource).minaro);
    st.plantData.dataSource = viewer::DataSource::Minaro;
    ctx().gMode = QStringLiteral("TS1000");
    EXPECT_EQ(StatsOptions::fromState(st).source, viewer::DataSource::Minaro);
    EXPECT_TRUE(viewer::ProbeSources::fromState(st).minaro());
    EXPECT_EQ(viewer::currentProfileFile(st), root.path() + "/database/B/profile.ini");
    // A Minaro plant's picture goes to the desktop, whatever the context's mode.
    EXPECT_FALSE(chart::defaultExportName(st.plantData, "Weekly", "", {}).startsWith(root.path()));
}

}  // namespace
}  // namespace tarsel::tables
