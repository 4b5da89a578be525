// A view whose plant can't be locked for reading reads none of its files:
// the table's box, the graph's and the statistics' say that the plant's
// lock is the cause, not its probe files. The table's box is the
// platform's plain one (OK alone, no icon).
#include "chart/graphpaint.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/language.h"
#include "support/sampleplant.h"
#include "tables/statsource.h"
#include "tables/tableview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::tables;
using tarsel::test::addRow;
using tarsel::test::probeRow;
using tarsel::test::SamplePlant;

namespace {

// Every box, with the style of the platform's plain box where it was one.
struct Boxes : MessagePresenter {
    QStringList shown;  // "<style>|<text>", plain boxes "plain <style>|<text>"
    int message(const QString& text, int style, const QString&) override {
        shown << QStringLiteral("%1|%2").arg(style).arg(text);
        return kAnswerOk;
    }
    int platformBox(const QString& text, int style, const QString&) override {
        shown << QStringLiteral("plain %1|%2").arg(style).arg(text);
        return kAnswerOk;
    }
    QString input(const QString&, const QString&) override { return QString(); }
    QString choice(const QString&, const QString&, const QStringList&) override { return QString(); }
};

struct LockedPlant : ::testing::Test {
    SamplePlant plant;
    viewer::GraphState st;
    AppContext saved = ctx();
    std::shared_ptr<Boxes> boxes = std::make_shared<Boxes>();

    void SetUp() override {
        test::ensureApp();
        ctx().gDataPath = plant.dataRoot();
        ctx().gLanguage = 44;
        setMessagePresenter(boxes);
        st.plantData.plantId = plant.plant();
        st.plantData.dataSource = viewer::DataSource::Ts1000;
        auto drawn = st.period.drawn();
        drawn.start = *db::parseDate(QStringLiteral("2024-03-01 00:00:00"));
        drawn.end = *db::parseDate(QStringLiteral("2024-03-02 00:00:00"));
        st.period.setDrawn(drawn);
        st.period.setFrom({st.period.from().text, "2024/03/01 00:00"});
        st.period.setTo({st.period.to().text, "2024/03/01 23:59"});
        plant.recorderRow("probe0", "2024-03-01 10:00:00", 1, 1);
        plant.recorderRow("probe1", "2024-03-01 10:00:00", 2, 2);
        addRow(st, probeRow("Air", "probe0"));
        addRow(st, probeRow("Core", "probe1"));
        // The plant folder's name now leads round in a loop of links: the
        // folder can't be opened for its lock, and nothing in it is read.
        ASSERT_TRUE(QDir().rename(plant.folder(), plant.folder() + ".kept"));
        ASSERT_TRUE(QFile::link(QFileInfo(plant.folder()).fileName(), plant.folder()));
    }
    void TearDown() override {
        QFile::remove(plant.folder());
        QDir().rename(plant.folder() + ".kept", plant.folder());
        setMessagePresenter(nullptr);
        ctx() = saved;
    }

    // The locked plant's sentence, then its folder (by name) and its fault.
    QString lockedLead() const { return Translate("GRAPHIC", "307") + "\n" + plant.plant() + ": "; }
};

TEST_F(LockedPlant, EveryViewSaysTheLockIsTheCause) {
    // The table, as the window builds it: its failure box.
    TableView table(st);
    table.workDbPath = plant.app().path() + "/tempdata.mdb";
    EXPECT_FALSE(table.PintaTabla());
    EXPECT_TRUE(table.readFailed());
    ASSERT_EQ(boxes->shown.size(), 1) << boxes->shown.join("\n").toStdString();
    EXPECT_TRUE(boxes->shown[0].startsWith("plain 0|3051 " + lockedLead())) << boxes->shown[0].toStdString();

    // The graph's painting.
    const chart::GraphPaintResult graph =
        chart::paintPictures(st, QSize(600, 400), QSize(600, 100), chart::screenPaintInput(st)).result;
    EXPECT_TRUE(graph.series.plantRefused);
    ASSERT_EQ(graph.messages.size(), 1) << graph.messages.join("\n").toStdString();
    EXPECT_TRUE(graph.messages[0].startsWith(lockedLead())) << graph.messages[0].toStdString();

    // The statistics.
    StatsOptions o = StatsOptions::fromState(st);
    o.areaWidth = 12000;
    o.areaHeight = 6000;
    const QString stats = statsRunMessage(computeStatistics(st, o));
    EXPECT_TRUE(stats.startsWith(lockedLead())) << stats.toStdString();

    // None of them says its files could not be read.
    for (const QString& told : boxes->shown + graph.messages + QStringList{stats})
        EXPECT_FALSE(told.contains(Translate("GRAPHIC", "921"))) << told.toStdString();
}

}  // namespace
