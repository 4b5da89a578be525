/*
 * Runs the graph window's repaint. PintaGrafico clears both surfaces, builds the paint input with
 * its axis units, draws the analog frame and then the lane strip on that frame's geometry, and
 * paints the curves, legend and notes. It then reports the frame's message followed by the series
 * messages. paintPictures runs the same repaint on new image surfaces, and screenPaintInput and
 * windowAreaSizes gather its inputs from the program context. PaintGuard runs jobs one at a time
 * through shared state, so a job that destroys the guard stops the queue once that job returns.
 */
#include "chart/graphpaint.h"

#include "chart/seriessource.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/language.h"
#include "viewer/windowlayout.h"

#include <cmath>

namespace tarsel::chart {

QString missingFilesText(const QStringList& names) {
    QString text = Translate(QStringLiteral("GRAPHIC"), QStringLiteral("920"));
    const QString list = names.join(QStringLiteral(", "));
    // With a "%1" in the translated text the list goes in its place; otherwise it follows a blank,
    // e.g. names {"T1","T2"} give "<text> T1, T2".
    return text.contains(QLatin1String("%1")) ? text.arg(list) : text + QLatin1Char(' ') + list;
}

QString unreadableFilesText(const QString& faults) {
    return Translate(QStringLiteral("GRAPHIC"), QStringLiteral("921")) + QLatin1Char('\n') + faults;
}

QString lockedPlantText(const QString& fault) {
    return Translate(QStringLiteral("GRAPHIC"), QStringLiteral("307")) + QLatin1Char('\n') + fault;
}

QStringList seriesMessages(const SeriesReport& report) {
    QStringList out;
    if (!report.missingFiles.isEmpty()) out << missingFilesText(report.missingFiles);
    // The files that could not be read, each with its fault, under a
    // sentence that says what happened: a plant that could not be locked
    // was not read at all.
    if (report.plantRefused) out << lockedPlantText(report.error);
    else if (!report.error.isEmpty()) out << unreadableFilesText(report.error);
    return out;
}

GraphPaintResult PintaGrafico(const viewer::GraphState& st, Surface& area, Surface& area2, const GraphPaintInput& in) {
    GraphPaintResult res;
    area.clear(kWhite);
    area2.clear(kWhite);
    PaintInput input = paintInput(st);
    assignUnits(input);
    res.units = {input.numAxes, input.axisUnit};
    res.valuePanel = AjustaVentanaValores(input.numAxes, in.laboratory);
    // This must come before plotArea2 and the painters: the lane strip takes its ends from the
    // plotLeft and plotRight that plotArea writes into g.
    res.frame = plotArea(area, input, 0, 0, area.scaleWidth(), area.scaleHeight(), true);
    viewer::PlotGeometry& g = res.frame.geometry;
    plotArea2(area2, g, 0, 0, area2.scaleWidth(), area2.scaleHeight());
    DrawPass pass{area, area2, g, false};
    res.series = PintaTemperaturas(pass, input, in.series);
    // The window went away during a wait: nothing more is drawn or kept.
    if (res.series.abandoned) return res;
    res.messages << seriesMessages(res.series);
    res.legend = PintaLeyenda(st);
    if (!in.notesFile.isEmpty()) res.notes = PintaNotas(area, input.period, g, in.notesFile);
    // The frame's message comes first, before the new picture is shown.
    tellFrameMessage(res.frame);
    for (const QString& m : res.messages) {
        // Each message goes to the caller's callback when one is set, otherwise to the same myMsg
        // call that tellFrameMessage uses.
        if (in.message)
            in.message(m);
        else
            myMsg(m, 64, QString());
    }
    return res;
}

GraphPictures paintPictures(const viewer::GraphState& st, QSize area, QSize area2, const GraphPaintInput& in) {
    GraphPictures p;
    p.area = std::make_unique<ImageSurface>(area.width(), area.height());
    p.area2 = std::make_unique<ImageSurface>(area2.width(), area2.height());
    p.result = PintaGrafico(st, *p.area, *p.area2, in);
    return p;
}

GraphPaintInput screenPaintInput(const viewer::GraphState& st) {
    const AppContext& c = ctx();
    GraphPaintInput in;
    in.series = sampleSeriesInput(st, viewer::SampleSettings::fromState(st));
    in.notesFile = notesFile(c.gDataPath, st.plantData.plantId);
    in.laboratory = c.gType == QLatin1String("LAB");
    return in;
}

AreaSizes windowAreaSizes(int windowWidth, int windowHeight, viewer::DataSource source) {
    const AppContext& c = ctx();
    const viewer::WindowLayout L = viewer::ScreenAdjust(
        {double(windowWidth) * kTwipsPerPixel, double(windowHeight) * kTwipsPerPixel, c.gType, source, c.gNoHeader});
    // Twips are turned back into pixels rounded to the nearest whole pixel; a negative size
    // becomes 0.
    auto px = [](double twips) { return std::max(0, int(std::lround(twips / kTwipsPerPixel))); };
    return {px(L.Area.width), px(L.Area.height), px(L.Area2.width), px(L.Area2.height)};
}

void PaintGuard::run(const QString& key, std::function<void()> job) {
    State& s = *state_;
    // While busy, a job whose key is already queued replaces that entry and keeps its place in the
    // queue; a new key goes to the back.
    if (s.busy) {
        for (auto& q : s.queue)
            if (q.first == key) {
                q.second = std::move(job);
                return;
            }
        s.queue.emplace_back(key, std::move(job));
        return;
    }
    // Held here, so the state outlives a guard destroyed by a job.
    const std::shared_ptr<State> keep = state_;
    s.busy = true;
    // Release clears busy however run() leaves, including when a job throws; the reference stays
    // valid because keep holds the state.
    struct Release {
        bool& b;
        ~Release() { b = false; }
    } release{s.busy};
    job();
    // gone is set by the guard's destructor, so queued jobs are dropped once the window closes;
    // jobs queued by a running job are picked up by this same loop.
    while (!s.gone && !s.queue.empty()) {
        auto next = std::move(s.queue.front().second);
        s.queue.pop_front();
        next();
    }
}

}  // namespace tarsel::chart
