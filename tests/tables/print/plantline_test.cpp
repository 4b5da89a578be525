// The line that names the plant, wherever the graph window shows, prints or
// exports it: the window's plant (never the program's current one) as the
// plant list names it, "key:name" everywhere but on the graph's page and
// picture, whose title reads "key: name". The same in English and Spanish.
#include "chart/graphprint.h"
#include "platform/db.h"
#include "platform/filedialog.h"
#include "shell/context.h"
#include "shell/plantlist.h"
#include "shell/print/printerchoice.h"
#include "support/chartfixture.h"
#include "support/guiapp.h"
#include "support/msgrecorder.h"
#include "support/printcheck.h"
#include "support/sampleplant.h"
#include "tables/printcommand.h"
#include "tables/statsexport.h"
#include "tables/tableexport.h"
#include "viewer/viewerload.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace tarsel::tables {
namespace {

// The first line of `text` that holds `key`, without its blanks around.
QString lineWith(const QString& text, const QString& key) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(key)) return line.trimmed();
    return QStringLiteral("<no line with %1>").arg(key);
}

// Line `n` (from 0) of a file written by an export, without its line end.
QString fileLine(const QString& path, int n) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
    const QList<QByteArray> lines = f.readAll().split('\n');
    return n < lines.size() ? QString::fromUtf8(lines[n]).remove(QLatin1Char('\r')) : QStringLiteral("<no line>");
}

// The window shows plant 12345 ("Cámara Norte") with one probe's day; the
// program's current plant is another one, A ("Otra tienda").
class PlantLines : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureGuiApp();
        saved_ = ctx();
        savedPrinter_ = print::currentPrinter();
        ctx().gDataPath = plant.dataRoot();
        ctx().gPlantId = QStringLiteral("A");
        ctx().gMode = QStringLiteral("TS1000");
        ctx().gSepList = QStringLiteral(";");
        ctx().gSepDec = QStringLiteral(",");
        PlantList list(plant.dataRoot());
        ASSERT_EQ(list.addPlant(QStringLiteral("12345"), QStringLiteral("Cámara Norte")), PlantListResult::Done);
        ASSERT_EQ(list.addPlant(QStringLiteral("A"), QStringLiteral("Otra tienda")), PlantListResult::Done);

        plant.recorderRow("probe0", "2024-03-01 10:15:00", 4.5);
        st = test::oneDayOneAxis();
        test::addRow(st, test::probeRow("Air", "probe0"));
        st.plantData.plantId = QStringLiteral("12345");
        st.plantData.dataSource = viewer::DataSource::Ts1000;

        print::currentPrinter().name.clear();
        print::currentPrinter().pdfFile = pdf();
        hooks.choosePrinter = [](bool, const QString&) { return true; };
        hooks.extraInfo = [] { return chart::ExtraInfo{}; };  // the panel's figures, no plant line
        Grid g;
        g.addColumn("Date", 2100);
        g.addColumn("Air", 1400);
        g.addRow({"2024/03/01 10:15", "4,5"});
        hooks.tableGrid = [g] { return g; };

        box = std::make_shared<test::LineRecorder>();
        setMessagePresenter(box);
        setSaveFileHook([this](const QString&, const QString&, const QString&) { return saveAs; });
    }
    void TearDown() override {
        setSaveFileHook({});
        setMessagePresenter(nullptr);
        ctx() = saved_;
        print::currentPrinter() = savedPrinter_;
    }
    QString pdf() { return plant.app().path() + "/out.pdf"; }
    // Page `page` of the print of `view`, the line that names the plant.
    QString printed(PrintView view, int page) {
        QFile::remove(pdf());
        if (Imprimir(st, view, hooks) != PrintOutcome::Printed) return QStringLiteral("<not printed>");
        return lineWith(test::pdfPageText(pdf(), page), QStringLiteral("12345"));
    }

    test::SamplePlant plant;
    AppContext saved_;
    print::CurrentPrinter savedPrinter_;
    viewer::GraphState st;
    PrintHooks hooks;
    std::shared_ptr<test::LineRecorder> box;
    QString saveAs;
};

TEST_F(PlantLines, EveryPlaceNamesTheWindowsPlantWithItsSeparator) {
    if (!test::hasPoppler()) GTEST_SKIP() << "pdftotext is not installed";
    const QString plain = QStringLiteral("12345:Cámara Norte");
    const QString titled = QStringLiteral("12345: Cámara Norte");
    struct Case {
        const char* where;
        std::function<QString()> line;
        QString expected;
    } cases[] = {
        {"window's plant caption",
         [&] {
             viewer::GraphState s = st;
             viewer::LoadRun run;
             viewer::LoadUi ui;
             viewer::loadCaption(s, run, ui);
             return s.setup.plantCaption;
         },
         plain},
        {"table export, first line",
         [&] {
             saveAs = plant.app().path() + "/table.csv";
             TableView view(st);
             view.settings = [&](const viewer::GraphState& s) {
                 TableSettings t = TableSettings::fromContext(s);
                 t.source = plant.settings();
                 return t;
             };
             view.message = [](const QString&) {};
             ExportTable(view);
             return fileLine(saveAs, 0);
         },
         plain},
        {"statistics export, second line",
         [&] {
             saveAs = plant.app().path() + "/statistics.csv";
             exportStatisticsCommand(st.statsPanel, st.plantData.plantId, nullptr);
             return fileLine(saveAs, 1);
         },
         plain},
        {"printed table's page header", [&] { return printed(PrintView{true, false}, 1); }, plain},
        {"printed graph page's title", [&] { return printed(PrintView{false, false}, 1); }, titled},
        {"extra-information page", [&] { return printed(PrintView{false, true}, 2); }, plain},
        {"picture's title", [&] { return chart::graphPageTitle(st); }, titled},
    };
    for (const int language : {44, 34}) {
        ctx().gLanguage = language;
        for (const Case& c : cases)
            EXPECT_EQ(c.line().toStdString(), c.expected.toStdString()) << c.where << ", language " << language;
    }
}

}  // namespace
}  // namespace tarsel::tables
