#pragma once
// What the shell asks of windows that other subsystems own. A subsystem's
// window implements the interface and registers itself in the window model
// under its name; the shell finds it there and casts.
#include <QtGlobal>

namespace tarsel {

// The graph and table window frmGrafico (one instance for the whole run).
class GraphWindowApi {
public:
    virtual ~GraphWindowApi() = default;
    // Prepares the viewer's work database; touches no control.
    virtual void CopyDataMdb() = 0;
    // Switches to the table view / the graph view; reads no data.
    virtual void VerTabla() = 0;
    virtual void VerGrafico() = 0;
    // Places the window into another program's window (the /GX host).
    virtual void embedInto(qint32 parentHandle) = 0;
};

// The download window frmDescargas of an automatic-download installation,
// loaded hidden so its scheduler keeps running.
class AutoDownloadApi {
public:
    virtual ~AutoDownloadApi() = default;
    // True while the scheduler timer runs or a cycle is under way.
    virtual bool readingsActive() const = 0;
    // Starts or stops the scheduler timer.
    virtual void ActivarDesactivarLecturas(bool active) = 0;
};

}  // namespace tarsel
