// Viewer commands: the graph window's load without a screen.
#include "command.h"

#include "shell/commandline.h"
#include "shell/context.h"
#include "graphwindow/graphcontroller.h"
#include "viewer/viewerload.h"

#include <QFileInfo>

using namespace tarselctl;

namespace {

// Booleans print as "1" or "0" so the name=value lines stay numeric.
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// The fields the load sets, one name=value per line.
void printLoadedState(const tarsel::viewer::GraphState& s) {
    // Device and data path come from the application context, which applyViewerStart set, not from
    // the graph state.
    const tarsel::AppContext& c = tarsel::ctx();
    // The plant the load opened (the state's), under the name the output
    // has always used.
    out() << "gPlantId=" << s.plantData.plantId << "\n";
    out() << "gCmdDevice=" << c.gCmdDevice << "\n";
    out() << "gDataPath=" << c.gDataPath << "\n";
    out() << "gGraphSize=" << s.window.graphSize << "\n";
    out() << "numProbes=" << s.probes.count() << "\n";
    out() << "xAxisOrigin=" << s.view.xAxisOrigin << "\n";
    out() << "txtFrom=" << s.period.from().tag << "\n";
    out() << "txtTo=" << s.period.to().tag << "\n";
    out() << "pfFrom=" << s.period.pfFrom() << "\n";
    out() << "pfTo=" << s.period.pfTo() << "\n";
    out() << "continuityPending=" << flag(s.period.continuityPending()) << "\n";
    out() << "zoomMode=" << flag(s.zoomMode) << "\n";
    out() << "zoomFromText=" << s.period.zoomFromText() << "\n";
    out() << "dbConfig=" << (s.plantData.hasConfig ? s.plantData.configPath : QString()) << "\n";
    out() << "fixedFilterCount=" << s.plantData.fixedFilterCount << "\n";
    // The fixed filters print with 1-based indices, so the first is fixedFilters(1).
    for (int i = 0; i < s.plantData.fixedFilters.size(); ++i) out() << "fixedFilters(" << i + 1 << ")=" << s.plantData.fixedFilters[i] << "\n";
    out() << "orderList=" << s.plantData.orderList << "\n";
    out() << "coordLegendOn=" << s.view.coordLegendOn << "\n";
    // Every axis from 0 to kMaxAxes-1 prints its min, max and increment, used or not.
    for (int k = 0; k < tarsel::viewer::kMaxAxes; ++k) {
        out() << "axisMin(" << k << ")=" << s.axisMin(k) << "\n";
        out() << "axisMax(" << k << ")=" << s.axisMax(k) << "\n";
        out() << "axisInc(" << k << ")=" << s.axisInc(k) << "\n";
    }
    out() << "xDivisions=" << s.view.xDivisions << "\n";
    out() << "quickSelText=" << s.period.quickSelText() << "\n";
}

static Registrar viewerLoad(
    "viewer-load", "viewer-load <plant> [--data <root>] [--cmdline \"<text>\"] - the graph window's load, without a screen",
    [](const QStringList& a) {
        const QString use = QStringLiteral("viewer-load <plant> [--data <root>] [--cmdline \"<text>\"]");
        QString plant, data, line;
        bool havePlant = false;
        // Arguments may come in any order. --data and --cmdline take the next argument and the
        // first non-option is the plant. A second plant, an unknown option or an option without
        // its value gives usage and exit 2.
        for (int i = 0; i < a.size(); ++i) {
            if (a[i] == QLatin1String("--data") && i + 1 < a.size()) data = a[++i];
            else if (a[i] == QLatin1String("--cmdline") && i + 1 < a.size()) line = a[++i];
            else if (!havePlant && !a[i].startsWith(QLatin1String("--"))) { plant = a[i]; havePlant = true; }
            else return usage(use);
        }
        if (!havePlant) return usage(use);
        if (!loadSettings()) return 1;
        tarsel::AppContext& c = tarsel::ctx();
        // A relative --data is made absolute against the current directory; without it
        // config.ini's data root stays.
        if (!data.isEmpty()) c.gDataPath = QFileInfo(data).absoluteFilePath();
        c.gPlantId = plant;
        // The raw line is stored before its viewer settings are applied; without --cmdline an
        // empty line is stored.
        tarsel::setCommandLine(line);
        // The command line's settings, as the program's start-up applies
        // them before it opens the viewer.
        tarsel::applyViewerStart(tarsel::viewerStart(line), c);
        tarsel::viewer::GraphController graph;
        // Opens the context's plant with the data source of the context's mode, as contextPlant
        // builds it.
        const tarsel::viewer::LoadReport r = graph.load({c.gPlantId, tarsel::viewer::dataSourceOf(c.gMode)});
        // Load messages go to stderr with a "message: " prefix. The state still prints when the
        // plant was refused or a file was unreadable, so the output shows what the load left.
        for (const QString& m : r.messages) err() << "message: " << m << Qt::endl;
        printLoadedState(graph.state());
        // A file that could not be read ends it non-zero, as every viewer
        // command.
        return r.plantRefused || r.fileUnreadable ? 1 : 0;
    });

}  // namespace
