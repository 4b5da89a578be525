/*
 * Saves the graph as a BMP picture. ExportGraphic2 proposes a name from the plant folder, the
 * profile and an optional phase, then passes it to the save dialog and asks before overwriting. It
 * validates zoomexport with zoomRefusal; a refused value is reported and replaced by 0.
 * composeExportPicture draws the printed page's layout on an ImageSurface sized by
 * exportPictureSize, adding the notes band when chosen, and saveBmp writes it through a UserFile
 * begin/commit pair. All user interaction goes through ExportHooks, so an empty hook skips its
 * step.
 */
#include "chart/bitmapexport.h"

#include "chart/extrainfo.h"
#include "chart/surface_image.h"
#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/filefaults.h"
#include "platform/userfile.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "viewer/profiles.h"
#include "viewer/windowlayout.h"

#include <QDir>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace tarsel::chart {

// Example: a work area of 15000 x 10000 with a 500 header and zoom 2 gives 7500 x 4750. Zoom 0 or
// below gives 15000 x 9500.
QSizeF exportPictureSize(double workWidth, double workHeight, double headerHeight, double zoom) {
    double w = workWidth, h = workHeight - headerHeight;
    if (zoom > 0) {
        h /= zoom;
        w /= zoom;
    }
    return {w, h};
}

QString zoomRefusal(double zoom, double workWidth, double workHeight, double headerHeight) {
    const QString value = QString::number(zoom, 'g', 6);
    // NaN fails every comparison below and would be accepted, so non-finite values are caught
    // first.
    if (!std::isfinite(zoom)) return QStringLiteral("zoomexport %1: not a number").arg(value);
    if (zoom <= 0) return {};
    if (zoom < 1) return QStringLiteral("zoomexport %1: below 1 the picture would grow past the work area").arg(value);
    const QSizeF size = exportPictureSize(workWidth, workHeight, headerHeight, zoom);
    // Example: 15000 x 10000 with a 500 header and zoom 4 gives 3750 x 2375. The height is below
    // 3656, so the zoom is refused.
    if (size.width() < 3251 || size.height() < 3656)
        return QStringLiteral("zoomexport %1: the picture would be %2 x %3 twips, too small for the graph")
            .arg(value)
            .arg(qRound(size.width()))
            .arg(qRound(size.height()));
    return {};
}

double zoomExportSetting() {
    // leadingValue yields 0 for empty or non-numeric text, which means no reduction.
    return leadingValue(ReadINI(configIniPath(), QStringLiteral("config"), QStringLiteral("zoomexport")));
}

QString phaseList(const QString& phasesIni) {
    // The count is capped at 10000 before rounding. Zero or a negative count gives an empty loop
    // and "".
    const int num = roundHalfEven(qMin(leadingValue(ReadINI(phasesIni, "phases", "num")), 10000.0));
    QString list;
    for (int i = 1; i <= num; ++i) list += ReadINI(phasesIni, QStringLiteral("phases"), QString::number(i)) + "//";
    return list;
}

QString fileNamePart(const QString& text) {
    QString out;
    for (const QChar ch : text)
        out += (ch == '/' || ch == '\\' || ch == ':' || ch.unicode() < 32 || ch.unicode() == 127) ? QChar('_') : ch;
    // A name of only "." or ".." would point at a folder, so it becomes "_".
    if (out == "." || out == "..") out = QStringLiteral("_");
    return out;
}

QString defaultExportName(const viewer::PlantData& plantData, const QString& profile, const QString& phases,
                          const std::function<QString(const QString& items)>& choosePhase) {
    const AppContext& c = ctx();
    const QString name = fileNamePart(viewer::exportNamePart(profile));
    const QString plant = plantFolder(c.gDataPath, plantData.plantId);
    if (c.gDataPath != appDir() && plantData.dataSource != viewer::DataSource::Minaro && !plant.isEmpty()) {
        if (phases.isEmpty()) return joinPath(plant, name + ".bmp");
        // Without a choosePhase hook the phase is empty and the name becomes "<profile>-.bmp".
        const QString phase = choosePhase ? choosePhase(phases) : QString();
        return joinPath(plant, name + "-" + fileNamePart(phase.trimmed()) + ".bmp");
    }
    return joinPath(GetDesktopPath(), name + ".bmp");
}

bool saveBmp(const QImage& image, const QString& path, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    userfile::UserFile f(path);
    if (!f.begin()) return fail(f.error());
    QImageWriter w(f.device(), "bmp");
    // The writer's own error says little ("Unknown error"): the file's says why.
    if (!w.write(image))
        return fail(!f.writeError().isEmpty() ? f.writeError() : filefault::named(path, w.errorString()));
    if (!f.commit()) return fail(f.error());
    return true;
}

QImage composeExportPicture(const viewer::GraphState& st, double workWidth, double workHeight, double headerHeight,
                            double zoom, const Curves& curves, const ExportHooks* notesHooks) {
    const QSizeF size = exportPictureSize(workWidth, workHeight, headerHeight, zoom);
    const GraphPageOptions o = currentPageOptions(GraphPageKind::Bitmap, st.plantData.dataSource);
    const PaintInput in = paintInput(st);
    // The layout may be taller than the size asked for, so the picture takes l.height, not
    // size.height().
    const GraphPageLayout l = graphPageLayout(size.width(), size.height(), o, int(in.selectedRows().size()));

    // The laboratory notes, asked for before drawing so the picture has its
    // final height from the start.
    QList<PlantNote> notes;
    int cont = 0;
    if (o.lab && notesHooks) {
        const QString ini = joinPath(plantFolder(ctx().gDataPath, st.plantData.plantId), QStringLiteral("notes.ini"));
        // cont is capped at 1e6 before rounding. The notes are read only when ask returns 6; any
        // other answer resets cont to 0, so the picture gets no extra height.
        cont = roundHalfEven(qMin(leadingValue(ReadINI(ini, QStringLiteral("notes"), QStringLiteral("cont"))), 1e6));
        if (cont > 0 && notesHooks->ask &&
            notesHooks->ask(QStringLiteral("¿Imprimir notas?"), QStringLiteral("Notas")) == 6)
            notes = readPlantNotes(ini);
        else
            cont = 0;
    }
    const bool withNotes = cont > 0;
    // The extra height follows cont, not the number of notes read. Example: cont 3 adds 2000
    // twips.
    const double extra = withNotes ? (cont + 1) * 500.0 : 0;

    // The layout may have made the picture taller than the work area gives
    // (the plot keeps half of it).
    auto pic = ImageSurface::fromTwips(l.width, l.height + extra);
    pic->setLineWidth(1);
    tellFrameMessage(drawGraphPage(*pic, in, l, graphPageTitle(st), curves, false));

    if (withNotes) {
        // The notes block starts 300 twips above the layout's bottom and runs on into the extra
        // band.
        pic->setCurrentY(l.height - 300);
        const QString indent(10, QLatin1Char(' '));
        pic->setCurrentX(500);
        pic->print(indent + QStringLiteral("NOTAS"), true);
        pic->setCurrentX(500);
        pic->print(indent + QString(54, QLatin1Char('_')), true);
        pic->print(QStringLiteral(" "), true);
        for (const PlantNote& n : notes) {
            pic->setCurrentX(500);
            pic->print(indent + noteDateText(n.date) + QStringLiteral(":   ") + n.text, true);
        }
    }
    return pic->image();
}

ExportHooks windowExportHooks(QWidget* parent) {
    ExportHooks h;
    h.choosePhase = [](const QString& items) {
        return myDialog(QStringLiteral("Phases:"), 1, QStringLiteral("Export"), items);
    };
    h.saveDialog = [parent](const QString& proposed) {
        return saveFileDialog(parent, QString(), proposed, QStringLiteral("BMP files (*.bmp)"));
    };
    h.ask = [](const QString& text, const QString& title) { return myMsg(text, 36, title); };
    h.tell = [](const QString& text) { myMsg(text, 65, QStringLiteral("Info")); };
    return h;
}

ExportOutcome ExportGraphic2(const viewer::GraphState& st, const ExportHooks& hooks, QString* savedAs) {
    const QString proposed =
        defaultExportName(st.plantData, st.view.profileName, phaseList(joinPath(appDir(), QStringLiteral("phases.ini"))), hooks.choosePhase);
    QString target = hooks.saveDialog ? hooks.saveDialog(proposed) : proposed;
    // Without an ask hook, an existing file is written over without a question.
    if (!target.isEmpty() && QFileInfo::exists(target) && hooks.ask &&
        hooks.ask(Translate("GRAPHIC", "204"), QStringLiteral("Alert")) == 7)
        target.clear();
    if (target.isEmpty()) return ExportOutcome::Cancelled;

    // A zoomexport the picture can't take is refused: the picture keeps the
    // work area's size.
    double zoom = zoomExportSetting();
    if (const QString why = zoomRefusal(zoom, ctx().gWorkAreaWidth, ctx().gWorkAreaHeight,
                                        viewer::design::kBarraTopHeight);
        !why.isEmpty()) {
        if (hooks.tell) hooks.tell(why);
        // Zoom 0 keeps the picture at the full work-area size.
        zoom = 0;
    }
    const QImage img = composeExportPicture(st, ctx().gWorkAreaWidth, ctx().gWorkAreaHeight,
                                            viewer::design::kBarraTopHeight, zoom, hooks.curves, &hooks);
    QString error;
    // A null picture or a failed write is told with the writer's error, and nothing is recorded in
    // savedAs.
    if (img.isNull() || !saveBmp(img, target, &error)) {
        if (hooks.tell) hooks.tell(withReason(Translate("GRAPHIC", "206"), error));
        return ExportOutcome::Failed;
    }
    if (savedAs) *savedAs = target;
    return ExportOutcome::Saved;
}

}  // namespace tarsel::chart
