#pragma once
// A plant "P1" (record-plant folder) with a fresh graph viewer, a fixed
// clock and hooks that count what the period code asks of the other parts.
#include "platform/clock.h"
#include "shell/context.h"
#include "support/recordplant.h"
#include "viewer/graphviewer.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace tarsel::viewer {

inline QDateTime at(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

class PeriodTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx() = AppContext{};
        plant = std::make_unique<test::RecordPlant>();
        setFixedNow(at(2024, 3, 5, 10, 30));
        v.state.plantData.plantId = "P1";
        v.state.plantData.hasConfig = true;
        v.state.setup.quickSelList = {"1- Last hour", "2- Last day", "3- Last week", "4- Last month", "5- Custom period"};
        auto count = [this](const char* name) { return [this, name](GraphState&) { calls << name; }; };
        v.hooks.CalcNetworks = count("CalcNetworks");
        v.hooks.CalcNetworksMinaro = count("CalcNetworksMinaro");
        v.hooks.GUIProbes = count("GUIProbes");
        v.hooks.CalculaPosicionesDigitales = count("CalculaPosicionesDigitales");
        v.hooks.PintaGrafico = count("PintaGrafico");
        v.hooks.PintaTabla = count("PintaTabla");
    }
    void TearDown() override {
        setFixedNow(QDateTime());
        ctx().gMode = "TS1000";
        ctx().gPeriods = false;
    }
    // A probe database of the plant with samples at these times.
    void samples(const QString& tag, const QStringList& dates) {
        ASSERT_TRUE(QFile::copy(plant->app().path() + "/data/default/defaultprobe.mdb", plant->file(tag + ".mdb")));
        qint64 pf = 1;
        for (const QString& d : dates) plant->exec(tag + ".mdb", "INSERT INTO data (date, value, PF) VALUES (?,?,?)", {d, 1, pf++});
    }
    std::unique_ptr<test::RecordPlant> plant;
    GraphViewer v;
    QStringList calls;
};

}  // namespace tarsel::viewer
