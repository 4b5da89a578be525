#pragma once
// What the graph commands (graph, print, export-bmp) share: the plant's
// context and the graph window's state after its load, with the period
// and the probes of the options.
#include <QHash>
#include <QString>
#include <QStringList>

#include "chart/graphprint.h"

namespace tarsel::viewer {
struct GraphState;
}

namespace tarselctl {

// The plant's folder with the context set for it (--data sets the data
// root); "" after a message when the key is refused.
QString openPlant(const QString& plant, const QHash<QString, QString>& opt);

// Runs the graph window's load, then takes --from, --to and --select (tags
// or captions; each selected probe gets a colour of its own); false after a
// message. The axis units of the selection are set.
bool loadGraph(const QHash<QString, QString>& opt, tarsel::viewer::GraphState*& out);

// The probe list the graph window builds for the period in the state's
// tags, in the data-source mode of the context: the ZHQ/WNC supervisor's
// devices, the Minaro network of the period, or the recorder's
// configuration of the period from config.mdb.
void listProbes(tarsel::viewer::GraphState& st);

// The listed row a --select item names: its file tag (probe3, (*)probe3,
// digit1, device018-0), its caption, or in the supervision modes its source
// ("<device database>:<N>" for ZHQ and WNC, the table for Minaro). -1: none.
int findProbe(const tarsel::viewer::GraphState& st, const QString& item);

// The curves of the state's selected probes, read through the sample reader.
// `leftOut`, when given, collects the probes a pass left out because their
// files could not be read, each named with its fault.
tarsel::chart::Curves stateCurves(const tarsel::viewer::GraphState& st, QStringList* leftOut = nullptr);

}  // namespace tarselctl
