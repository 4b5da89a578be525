#pragma once
// The repaint of the graph view (PintaGrafico) without widgets: clears the
// analog surface and the digital strip, chooses the axis units, draws both
// frames, the curves of every selected probe, and the notes; returns what
// the window shows beside the drawing (legend rows, note tags, the value
// panel's layout, the messages of this repaint) and what the state keeps of
// it (the PaintResult the screen's repaint applies, see paintresult.h).
//
// Repaints, reloads and timer ticks never run inside one another: the
// window runs each through one PaintGuard, and a request that arrives while
// one runs is carried out after it.
#include "chart/frame.h"
#include "chart/legend.h"
#include "chart/notes.h"
#include "chart/paintresult.h"
#include "chart/series.h"
#include "chart/surface_image.h"
#include "chart/units.h"

#include <QSize>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tarsel::chart {

struct GraphPaintInput {
    SeriesInput series;
    QString notesFile;        // "" = no notes
    bool laboratory = false;  // gType "LAB"
    // Reports one repaint's messages (missing probe files, a failed read).
    // Unset: myMsg.
    std::function<void(const QString&)> message;
};

// The PaintResult part (units, frame, series) is for applyPaintResult.
struct GraphPaintResult : PaintResult {
    ValuePanelLayout valuePanel;
    std::vector<LegendRow> legend;
    std::vector<NoteMark> notes;
    QStringList messages;
};

// PintaGrafico on the screen's two surfaces, from the input paintInput()
// makes of `st` with the units of its selected rows; the state is only
// read. The caller applies the result (applyPaintResult). Once the drawing
// is done the frame's message is told (tellFrameMessage), then the curves'
// messages are reported.
GraphPaintResult PintaGrafico(const viewer::GraphState& st, Surface& area, Surface& area2, const GraphPaintInput& in);

// The window's repaint on two new pictures of the sizes of Area and Area2
// (pixels), as the window shows them and `tarselctl graph` writes them.
struct GraphPictures {
    std::unique_ptr<ImageSurface> area, area2;
    GraphPaintResult result;
};
GraphPictures paintPictures(const viewer::GraphState& st, QSize area, QSize area2, const GraphPaintInput& in);

// What the window's repaint paints from: the rows of the shared sample
// reader for the window's plant and data source and the program's folders, the plant's notes file and
// the laboratory switch. `st` must outlive the input. `message` is left
// unset.
GraphPaintInput screenPaintInput(const viewer::GraphState& st);

// Pixel sizes of Area and Area2 in a graph window of `window` pixels, as
// the window's layout places them for the program's type and the window's
// data source.
struct AreaSizes {
    int areaWidth = 0, areaHeight = 0, area2Width = 0, area2Height = 0;
};
AreaSizes windowAreaSizes(int windowWidth, int windowHeight, viewer::DataSource source);

// The text for probes skipped because their data file is missing.
// The messages of a painting: the probes whose files are missing (one
// message), the probes that could not be read (each named with its fault).
QStringList seriesMessages(const SeriesReport& report);
// "The data files of these probes could not be read:" (in the user's
// language) and, under it, `faults`: one "<file>: <fault>" a line.
QString unreadableFilesText(const QString& faults);
// A read that could not lock its plant (another program's write held it
// past the wait, or the folder could not be locked): "The plant could not
// be locked for reading ..." (in the user's language) and, under it,
// `fault`: "<plant folder>: <why>".
QString lockedPlantText(const QString& fault);
QString missingFilesText(const QStringList& names);

// One job at a time: run() carries out a job at once, or, while another
// runs, queues it to follow. Jobs queued for the same key replace each
// other (two repaint requests make one repaint).
class PaintGuard {
public:
    bool busy() const { return state_->busy; }
    // The guard may go away while a job runs (its window closed during a
    // wait): run() then ends after that job, dropping the queue.
    void run(const QString& key, std::function<void()> job);

private:
    struct State {
        bool busy = false;
        bool gone = false;
        std::deque<std::pair<QString, std::function<void()>>> queue;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();

public:
    PaintGuard() = default;
    PaintGuard(const PaintGuard&) = delete;
    PaintGuard& operator=(const PaintGuard&) = delete;
    ~PaintGuard() { state_->gone = true; }
};

}  // namespace tarsel::chart
