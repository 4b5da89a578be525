#pragma once
// The data-source mode: which product's files the graph window, the table
// view and the statistics read. The program holds it as the text of
// config.ini [CONFIG] mode; the graph window's opener parses it with
// dataSourceOf and hands it to the load, which keeps it in the graph state,
// where every part of the window reads it.
#include <QString>

namespace tarsel::viewer {

enum class DataSource {
    Ts1000,      // "TS1000": the recorder's own databases
    Ts1000Plus,  // "TS1000+" (kept only beside the Pelmo program)
    Krvt,        // "KRVT": recorder databases, without configuration periods on a quick selection
    Minaro,      // "MINARO": the Minaro 600 database, one table per probe
    Zhq,         // "ZHQ": the supervision client's device databases (table rec)
    Wnc,         // "WNC": as ZHQ, in the WNC folder layout
    Other,       // any other text: read as the recorder's databases
};

// The mode of a text exactly as written: case and blanks count ("minaro"
// and " ZHQ" are Other).
DataSource dataSourceOf(const QString& mode);

// ZHQ or WNC: the probe list comes from the supervision client, samples
// from its device databases.
inline bool isSupervisionClient(DataSource s) { return s == DataSource::Zhq || s == DataSource::Wnc; }
// Every mode but MINARO, ZHQ and WNC: the plant's own recorder databases
// (config.mdb, probe<n>.mdb, PF numbers).
inline bool isRecorderSource(DataSource s) { return !isSupervisionClient(s) && s != DataSource::Minaro; }

}  // namespace tarsel::viewer
