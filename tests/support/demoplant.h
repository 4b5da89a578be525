#pragma once
// The demo plant of scripts/run.sh for tests: `tarselctl demo-plant` (the
// same generator and card import the demo runs) into a data root. Plant
// "0042 7001" ("Demo cold store"): probe0..probe7 (COLD ROOM1, COLD ROOM2,
// FREEZER, DISPATCH, PRODUCT, HUMIDITY %HR, OUTSIDE, MACHINE RM), digit0
// (DOOR), device018-0 (ENERGY, kWh, counting up), one row a minute from
// midnight `days` days before `end` until `end`, and the view profile
// "Demo" in the plant's profile.ini selecting all ten.
//
//   tarsel::test::DemoPlant plant;              // 3 days to 2026/03/10 12:00
//   ASSERT_TRUE(plant.ok()) << plant.output().toStdString();
//   plant.dataRoot(), plant.folder(), plant.plant()
//
// About a second for three days (seven take about two).
#include "support/testenv.h"
#include "viewer/samples.h"

#include <QString>
#include <memory>

namespace tarsel::test {

inline const QString kDemoPlantKey = QStringLiteral("0042 7001");
inline const QString kDemoProfile = QStringLiteral("Demo");

struct DemoOptions {
    int days = 3;                                   // 1 .. 14
    QString end = QStringLiteral("2026/03/10 12:00");  // "yyyy/mm/dd HH:MM", the last sample
};

// Runs `tarselctl demo-plant <dataRoot>` with the application folder
// `appDir` (a TempAppDir's path: the import writes its default.ini).
// Returns its exit code (0 = made) and its output in `output`.
int makeDemoPlant(const QString& appDir, const QString& dataRoot, const DemoOptions& options = {},
                  QString* output = nullptr);

// A temporary application folder (the program's for the object's
// lifetime) with the demo plant under <app>/dataroot.
class DemoPlant {
public:
    explicit DemoPlant(const DemoOptions& options = {});
    ~DemoPlant();
    bool ok() const { return exitCode_ == 0; }
    QString output() const { return output_; }
    QString dataRoot() const { return root_; }
    QString plant() const { return kDemoPlantKey; }
    QString folder() const;  // <data root>/data/0042 7001
    QString file(const QString& tag) const { return folder() + "/" + tag + ".mdb"; }
    TempAppDir& app() { return *app_; }
    // Sample settings for the demo plant (TS1000 mode).
    viewer::SampleSettings settings() const;

private:
    std::unique_ptr<TempAppDir> app_;
    QString root_, output_;
    int exitCode_ = -1;
};

}  // namespace tarsel::test
