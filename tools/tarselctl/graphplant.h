#pragma once
// What the viewer commands (graph, print, export-bmp, table-csv, stats)
// share: the plant's context, the graph window's state after its load, the
// options they all take, the probe list of the period and the selection.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "chart/graphprint.h"

namespace tarsel::viewer {
struct GraphState;
struct LoadPlant;
class GraphController;
struct ProbeRow;
}

namespace tarselctl {

// The plant's folder with the context set for it (--data sets the data
// root); "" after a message when config.ini can't be read (`code` 1, see
// loadSettings), the key is refused (`code` 2) or the folder can't be
// entered (`code` 1, see plantFolderOpen).
QString openPlant(const QString& plant, const QHash<QString, QString>& opt, int* code);
// The plant and data source the graph window's load opens: the context's,
// as the program's shell hands them to the window.
tarsel::viewer::LoadPlant contextPlant();

// The options every viewer command (graph, print, export-bmp, table-csv,
// stats) takes, with the same meaning:
//   --data <root>                  the data root
//   --from/--to "yyyy/mm/dd HH:MM" the period (the period boxes' tags)
//   --period "yyyy/mm/dd HH:MM:SS" the configuration period chosen in the
//                                  period's list (recorder and Minaro modes)
//   --select item,item,...         the probes: file tag, caption or source
//   --pf FROM:TO                   the PF limits (recorder files)
//   --energy-period 0|1|24         the energy increments' period (hours)
extern const QStringList kViewerOptions;

// Whether the values of the viewer options given in `opt` can be taken;
// false after a "refused:" message.
bool checkViewerOptions(const QHash<QString, QString>& opt);
// The period tags, PF limits and energy period of `opt` into the state.
void applyViewerOptions(tarsel::viewer::GraphState& st, const QHash<QString, QString>& opt);

// Runs the graph window's load (the window's controller, without a
// window) and takes its state into `st`, then the viewer options: the probe
// list of the period and the probes of --select (each selected probe gets
// the colour a click gives it); false after a message, with the exit code
// in `code` (2: a refused option or probe). The axis units of the
// selection are set.
//
// With --profile NAME (graph) the view profile is chosen first, as in the
// window's profile box: its selection, colours, axes and view settings,
// then the period of --from/--to. --select then keeps only the named
// probes, each in the colour the profile gave it.
bool loadGraph(const QHash<QString, QString>& opt, tarsel::viewer::GraphState& st, int* code = nullptr);

// Chooses the plant's view profile `name` (or the default entry) as the
// window's profile box does; false after a "refused:" message naming the
// plant's profiles when it has none of that name.
bool chooseViewProfile(tarsel::viewer::GraphController& graph, const QString& name);

// A selection narrowed to the rows `items` names: every other row white,
// the named ones keep their colour (a white one takes the colour a click
// gives it). False after a "no such probe" message.
bool keepSelected(tarsel::viewer::GraphState& st, const QString& items);

// The probe list the graph window builds for the period in the state's
// tags, in the data-source mode of the context, as a date picked in the
// window rebuilds it: the ZHQ/WNC supervisor's devices, the Minaro network
// of the period, or the recorder's configuration of the period from
// config.mdb; with --period in `opt` the list of that configuration period.
// False after a message when --period is not one of the period's
// configuration periods (or the mode has none), `*code` then 2; or when the
// plant's config.mdb is there but can't be read (told why), `*code` then 1.
bool listProbes(tarsel::viewer::GraphState& st, const QHash<QString, QString>& opt = {}, int* code = nullptr);

// The listed row a --select item names: its file tag (probe3, (*)probe3,
// digit1, device018-0), its caption, or in the supervision modes its source
// ("<device database>:<N>" for ZHQ and WNC, the table for Minaro). Rows
// the period's list hides (probes not active in the chosen configuration)
// are not found. -1: none.
int findProbe(const tarsel::viewer::GraphState& st, const QString& item);

// Selects the rows the comma-separated `items` name, in the order named,
// every other row unselected; `colour` gives the k-th named row its colour.
// False after a "no such probe" message when an item names no listed row.
bool selectProbes(tarsel::viewer::GraphState& st, const QString& items,
                  const std::function<quint32(const tarsel::viewer::ProbeRow& row, int k)>& colour);

// The curves of the state's selected probes, read through the sample reader.
// `leftOut`, when given, collects the probes a pass left out: those whose
// file is missing (named as the window's print and picture name them) and
// those whose files could not be read, each named with its fault.
tarsel::chart::Curves stateCurves(const tarsel::viewer::GraphState& st, QStringList* leftOut = nullptr);

}  // namespace tarselctl
