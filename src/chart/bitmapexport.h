#pragma once
// The graph saved as a BMP picture (ExportGraphic2): the printed page's
// layout drawn on a picture the size of the desktop's work area below the
// window's header bar (reduced by config.ini [config] zoomexport), with
// whole probe names and, in the laboratory variant, the plant's notes under
// the graph. The file is written to a temporary file beside the target and
// renamed when whole.
#include "chart/graphprint.h"

#include <QImage>
#include <QSizeF>
#include <functional>

class QWidget;

namespace tarsel::chart {

// The picture's size in twips: the work area less the header bar, both
// sides divided by `zoom` when it is above 0.
QSizeF exportPictureSize(double workWidth, double workHeight, double headerHeight, double zoom);
// Why `zoom` can't reduce the picture of that work area, or "": a value
// that is not finite, one between 0 and 1 (it would enlarge the picture
// past the work area, up to overflowing), or one that leaves a picture too
// small for the graph's frames (3251 x 3656 twips at the least). 0 and
// negative values mean no reduction and are fine.
QString zoomRefusal(double zoom, double workWidth, double workHeight, double headerHeight);
// config.ini [config] zoomexport of the application folder (0: none).
double zoomExportSetting();
// phases.ini [phases]: the phase names "1".."num" each followed by "//";
// "" without phases.
QString phaseList(const QString& phasesIni);
// A view-profile or phase name as part of a file name: every character
// that would make a folder or an unsafe name ("/", "\", ":", control
// characters) becomes "_".
QString fileNamePart(const QString& text);
// The proposed file: <data root>/data/<plant>/<profile>[-<phase>].bmp when
// the data root is not the application folder and the window's data source
// is not Minaro (`phase` asked only when `phases` is not ""), else
// <desktop>/<profile>.bmp.
QString defaultExportName(const viewer::PlantData& plantData, const QString& profile, const QString& phases,
                          const std::function<QString(const QString& items)>& choosePhase);

// Writes `image` as BMP to `path` through the user-file writer (never over a
// database, renamed into place when whole); false (and `error`) otherwise,
// the existing file untouched.
bool saveBmp(const QImage& image, const QString& path, QString* error = nullptr);

// The laboratory notes block: the picture grown by (count + 1) x 500 twips,
// the heading, a rule and a line per note, printed from X 500 and
// Y (old height - 300).
struct NoteLine {
    QString dateText, text;
};

struct ExportHooks {
    // The phase choice (myDialog "Phases:"); "" when declined.
    std::function<QString(const QString& items)> choosePhase;
    // The save dialog on the proposed name; "" when cancelled.
    std::function<QString(const QString& proposed)> saveDialog;
    // A Yes/No question (myMsg style 36); 6 = Yes.
    std::function<int(const QString& text, const QString& title)> ask;
    // A message (myMsg style 65, "Info").
    std::function<void(const QString& text)> tell;
    // The curve painter on the picture.
    Curves curves;
};

enum class ExportOutcome { Saved, Cancelled, Failed };

// Draws the picture for `st` (work area and header in twips): as wide as
// the work area (over zoom), and as tall unless the plot needs more (see
// graphPageLayout); the laboratory notes add their rows below. The state is
// only read.
QImage composeExportPicture(const viewer::GraphState& st, double workWidth, double workHeight, double headerHeight,
                            double zoom, const Curves& curves, const ExportHooks* notesHooks);

// The hooks of the graph window: the phase choice box, the save dialog
// ("BMP files"), the program's own question and message boxes. The curves
// are the caller's.
ExportHooks windowExportHooks(QWidget* parent);

// ExportGraphic2: the name, the overwrite question, the picture, the file.
ExportOutcome ExportGraphic2(const viewer::GraphState& st, const ExportHooks& hooks, QString* savedAs = nullptr);

}  // namespace tarsel::chart
