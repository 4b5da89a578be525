// `tarselctl graph`, `table-csv` and `stats` with --pf on a plant whose
// recording was broken twice: the door (stored without record keys) is
// drawn, tabled and counted for the stretch its dates fall in, and the
// graph's PF range comes from the air probe's keyed rows.
#include "support/sampleplant.h"
#include "support/stretchplant.h"
#include "support/tarselctl.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tarsel::test {
namespace {

class StretchCommands : public ::testing::Test {
protected:
    SamplePlant plant;

    void SetUp() override {
        plant.app().writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nauto=0\r\n");
        ASSERT_TRUE(makeStretchPlant(plant.app().path(), plant.dataRoot(), plant.plant()));
    }
    int run(const QString& command, const QStringList& extra, QString* out) {
        QStringList args{command,  plant.plant(), "--data",  plant.dataRoot(), "--from",
                         kStretchFrom, "--to", kStretchTo, "--select", "probe0,digit0"};
        return runTarselctl(plant.app().path(), args + extra, out);
    }
};

TEST_F(StretchCommands, GraphDrawsTheDoorOfEachStretch) {
    const QString png = plant.app().path() + "/g.png";
    const struct {
        const char* pf;  // nullptr: no limit
        const char* air;
        const char* door;
        const char* range;
    } cases[] = {
        {nullptr, "rows=23", "rows=7", "pf 102 305\n"},  // the door's PF 0 is no key
        {"0:200", "rows=9", "rows=3", "pf 102 110\n"},
        {"200:300", "rows=9", "rows=3", "pf 201 209\n"},
        {"300:999999999", "rows=5", "rows=2", "pf 301 305\n"},
    };
    for (const auto& c : cases) {
        QStringList extra{"--png", png};
        if (c.pf) extra << "--pf" << c.pf;
        QString out;
        ASSERT_EQ(run("graph", extra, &out), 0) << out.toStdString();
        const QString pf = c.pf ? c.pf : "open";
        EXPECT_TRUE(out.contains(QString("probe probe0 %1 ").arg(c.air))) << pf.toStdString() << out.toStdString();
        EXPECT_TRUE(out.contains(QString("probe digit0 %1 ").arg(c.door))) << pf.toStdString() << out.toStdString();
        EXPECT_TRUE(out.contains(c.range)) << pf.toStdString() << out.toStdString();
    }
}

TEST_F(StretchCommands, TableAndStatisticsTakeTheDoorOfTheStretch) {
    const QString csv = plant.app().path() + "/t.csv";
    QString out;
    ASSERT_EQ(run("table-csv", {"--pf", "200:300", "--seplist", ";", "--sepdec", ".", "--out", csv}, &out), 0) << out.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    // The door's three states of the stretch and no other.
    static const QRegularExpression doorCell(R"(^\d{4}.\d\d.\d\d (\d\d:\d\d):00;[^;\r\n]*;([^;\r\n]+);)",
                                             QRegularExpression::MultilineOption);
    QStringList door;
    for (auto it = doorCell.globalMatch(text); it.hasNext();) door << it.next().captured(1);
    EXPECT_EQ(door, (QStringList{"11:30", "12:30", "13:30"})) << text.toStdString();

    // The door's line of the statistics: its figures come from its rows of
    // the stretch (none before: every figure was empty).
    auto doorLine = [](const QString& text) {
        for (const QString& line : text.split('\n'))
            if (line.startsWith("DOOR|")) return line.split('|');
        return QStringList();
    };
    ASSERT_EQ(run("stats", {"--pf", "300:999999999"}, &out), 0) << out.toStdString();
    const QStringList stretch = doorLine(out);
    ASSERT_EQ(stretch.size(), 7) << out.toStdString();
    EXPECT_FALSE(stretch[1].isEmpty()) << out.toStdString();
    QString open;
    ASSERT_EQ(run("stats", {}, &open), 0) << open.toStdString();
    EXPECT_NE(stretch, doorLine(open)) << "the stretch holds two of the day's seven door rows";
}

}  // namespace
}  // namespace tarsel::test
