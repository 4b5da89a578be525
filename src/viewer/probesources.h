#pragma once
// Where the probe list builders read from: the data root, the plant, the
// data source and the supervision products' folders (the window's plant and
// data source with the application's folders, so tests and tarselctl pass
// their own).
#include "viewer/datasource.h"

#include <QString>
#include <functional>

namespace tarsel::viewer {

struct GraphState;

struct ProbeSources {
    QString dataRoot;    // gDataPath
    QString plantId;     // the plant viewed
    DataSource source = DataSource::Ts1000;  // its data source
    QString clientPath;  // gClientPath: the active ZHQ client installation
    QString pathZhq;     // gPathZhq: the first client installation (WNC data below it)

    // The state's plant and data source (set by the load), the context's folders.
    static ProbeSources fromState(const GraphState& state);

    bool minaro() const { return source == DataSource::Minaro; }
    // ZHQ or WNC: a list built once at load, no configuration periods.
    bool interactive() const { return isSupervisionClient(source); }
    // The recorder's own databases (TS1000, TS1000+, KRVT ...).
    bool recorder() const { return isRecorderSource(source); }

    // <data root>/data/<plant>/config.mdb ("" for a refused plant key).
    QString configPath() const;
    // <data root>/database/<plant>/data.mdb (Minaro).
    QString minaroDataPath() const;
    // <clientPath>/CLIENT/<plant>/setup.zqt (ZHQ).
    QString zhqSetupPath() const;
    // <pathZhq>/<plant>/mdb/setup.mdb (WNC).
    QString wncSetupPath() const;
};

// What the rest of the window runs around a list build: the date range
// lookup for the first analog row (when the start-date setting is on) and,
// after each build, the selection colours and digital lanes.
struct ProbeListHooks {
    std::function<void(GraphState&, const QString& firstAnalogTag)> firstAnalogRow;
    std::function<void(GraphState&)> afterBuild;
};

}  // namespace tarsel::viewer
