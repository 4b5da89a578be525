#pragma once
// A plant "P1" (record-plant folder) with a fresh graph window controller
// (no window: a recording view), a fixed clock, and the repaints and table
// builds it asks for counted.
#include "platform/clock.h"
#include "support/proberowedit.h"
#include "shell/context.h"
#include "support/recordplant.h"
#include "support/recordingview.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace tarsel::viewer {

using test::ControllerUnderTest;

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
        view.onCall = [this](const QString& call) {
            if (call != "repaintGraph") return;
            calls << "PintaGrafico";
            if (onPaint) onPaint();
        };
        v.controller.attach(&view);
        v.controller.table().changed = [this] { calls << "PintaTabla"; };
    }
    void TearDown() override {
        v.controller.detach(&view);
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
    // A selected energy probe (kWh) in the list, or none.
    void energyProbe(bool selected) {
        test::resizeRows(v.state.probes, 1);
        test::changeRow(v.state.probes, 0, [&](viewer::ProbeRow& r) { r.unit = "kWh"; });
        v.state.probes.setColour(0, selected ? 255 : kWhite);
        v.state.probes.setCount(1);
    }
    std::unique_ptr<test::RecordPlant> plant;
    ControllerUnderTest v;
    test::RecordingView view{v.state};
    QStringList calls;             // "PintaGrafico" (a repaint) and "PintaTabla" (a table build)
    std::function<void()> onPaint;  // runs inside each repaint
};

}  // namespace tarsel::viewer
