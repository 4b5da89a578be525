// tarselctl graph: what the graph window paints on Area and Area2 for a
// window of a given size, as one picture (Area above Area2), with the
// frame's geometry, the axes, the rows read and segments drawn per probe
// and the PF range of the drawn rows.
#include "graphwindow/graphcontroller.h"
#include "command.h"
#include "graphplant.h"

#include "chart/graphpaint.h"
#include "chart/surface_image.h"
#include "platform/userfile.h"
#include "records/period.h"
#include "viewer/graphstate.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

using namespace tarselctl;

namespace {

const char* kGraphUse =
    "graph <plant> --from \"yyyy/mm/dd HH:MM\" --to ... [--data <root>] [--period \"yyyy/mm/dd HH:MM:SS\"] "
    "[--profile NAME] [--select TAG,...] [--pf FROM:TO] [--energy-period 0|1|24] [--size WxH] --png FILE"
    " - paints what the graph window of WxH pixels (default 800x600) paints on Area and Area2 into one picture"
    " (with the view profile NAME chosen first; --select then keeps the named probes in the profile's colours);"
    " prints the frame, one line per axis and per selected probe, and the PF range";

bool windowSize(const QString& text, int& w, int& h) {
    const QStringList wh = text.split('x');
    bool okW = false, okH = false;
    if (wh.size() == 2) {
        w = wh[0].toInt(&okW);
        h = wh[1].toInt(&okH);
    }
    return okW && okH && w >= 200 && h >= 200 && w <= 10000 && h <= 10000;
}

static Registrar graph("graph", kGraphUse, [](const QStringList& a) {
    if (a.isEmpty() || a[0].startsWith("--")) return usage(kGraphUse);
    QHash<QString, QString> opt;
    static const QStringList allowed = kViewerOptions + QStringList{"--profile", "--size", "--png"};
    if (!namedOptions(a, 1, allowed, opt)) return usage(kGraphUse);
    for (const char* limit : {"--from", "--to"})
        if (!tarsel::records::tagDate(opt.value(limit))) return usage(kGraphUse);
    if (opt.value("--png").isEmpty()) return usage(kGraphUse);
    int width = 800, height = 600;
    if (opt.contains("--size") && !windowSize(opt["--size"], width, height)) return usage(kGraphUse);
    int code = 1;
    if (openPlant(a[0], opt, &code).isEmpty()) return code;
    tarsel::viewer::GraphState state;
    if (!loadGraph(opt, state, &code)) return code;
    tarsel::viewer::GraphState* st = &state;

    // The window's repaint on pictures of its surfaces' sizes; its messages
    // (probes whose file is missing, a failed read) go to stderr.
    const tarsel::chart::AreaSizes sizes = tarsel::chart::windowAreaSizes(width, height, st->plantData.dataSource);
    tarsel::chart::GraphPaintInput in = tarsel::chart::screenPaintInput(*st);
    bool told = false;  // a probe that could not be drawn ends the command non-zero
    in.message = [&told](const QString& t) {
        err() << "message: " << t << Qt::endl;
        told = true;
    };
    const tarsel::chart::GraphPictures painted = tarsel::chart::paintPictures(
        *st, QSize(sizes.areaWidth, sizes.areaHeight), QSize(sizes.area2Width, sizes.area2Height), in);
    tarsel::chart::ImageSurface& area = *painted.area;
    tarsel::chart::ImageSurface& area2 = *painted.area2;
    const tarsel::chart::GraphPaintResult& r = painted.result;
    // As the window's repaint: what it drew is the state's.
    tarsel::chart::applyPaintResult(*st, r);

    QImage picture(std::max(area.image().width(), area2.image().width()),
                   area.image().height() + area2.image().height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.drawImage(0, 0, area.image());
        p.drawImage(0, area.image().height(), area2.image());
    }
    // Written whole or not at all.
    tarsel::userfile::UserFile file(opt["--png"]);
    if (!file.begin() || !picture.save(file.device(), "PNG") || !file.commit()) {
        const QString why = !file.writeError().isEmpty() ? file.writeError() : file.error();
        err() << "cannot write " << opt["--png"] << (why.isEmpty() ? QString() : ": " + why) << Qt::endl;
        return 1;
    }

    const tarsel::viewer::PlotGeometry& g = st->plot;
    const QString fmt = QStringLiteral("yyyy/MM/dd HH:mm:ss");
    out() << "area " << area.image().width() << "x" << area.image().height() << " area2 "
          << area2.image().width() << "x" << area2.image().height() << "\n";
    out() << "frame from=" << st->period.startDate().toString(fmt) << " to=" << st->period.endDate().toString(fmt)
          << " left=" << g.plotLeft << " right=" << g.plotRight << " top=" << g.axisRect[0][2]
          << " bottom=" << g.plotBottom << " (twips)\n";
    for (int k = 0; k < std::max(1, st->numAxes()) && k < 4; ++k)
        out() << "axis " << k << " unit=" << st->axisUnit()[k] << " min=" << st->axisMin(k) << " max=" << st->axisMax(k)
              << "\n";
    for (const auto& p : r.series.probes) {
        const QString tag = p.row >= 0 && p.row < int(st->probes.size()) ? st->probes[size_t(p.row)].tag : QString();
        out() << "probe " << tag << " rows=" << p.rows << " segments=" << p.segments << "\n";
    }
    out() << "pf " << r.series.pf.lowest << " " << r.series.pf.highest << "\n";
    out() << "png=" << QFileInfo(opt["--png"]).absoluteFilePath() << "\n";
    return r.series.error.isEmpty() && !told ? 0 : 1;
});

}  // namespace
