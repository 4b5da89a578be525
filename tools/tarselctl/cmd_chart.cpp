// Chart commands: draw the graph's frames on a picture and print the
// geometry they leave, as the graph, the printout and the export use it.
#include "command.h"

#include "chart/frame.h"
#include "chart/surface_image.h"

#include <QFileInfo>

using namespace tarselctl;

namespace {

// Every option in the usage takes a value; the parser below reads them in option-value pairs, so
// an option at the end with no value is a usage error.
const char* kFrameUsage =
    "frame --rect x,y,w,h --axis <k>:<unit>:<min>:<max>:<inc> ... --from \"yyyy/mm/dd HH:MM\" "
    "--to \"yyyy/mm/dd HH:MM\" [--lanes <height>] [--png FILE] - draws the analog frame in the rectangle and "
    "the digital lanes under it (default 1550 twips high) on a picture and prints the geometry";

int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

// Parses exactly n comma-separated numbers, each trimmed. A wrong count or any part that isn't a
// number returns false, and `out` may then hold the parts read so far.
bool numbers(const QString& text, int n, QList<double>& out) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != n) return false;
    out.clear();
    for (const QString& p : parts) {
        bool ok = false;
        out << p.trimmed().toDouble(&ok);
        if (!ok) return false;
    }
    return true;
}

QString joined(const std::array<long, 4>& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r[0]).arg(r[1]).arg(r[2]).arg(r[3]);
}

static Registrar frame("frame", kFrameUsage, [](const QStringList& a) {
    tarsel::viewer::GraphState st;
    QList<double> rect;
    bool haveRect = false;
    double lanes = 1550;
    QString png;
    int numAxes = 0;
    // Each pass reads one option and then its value, so options may come in any order and a
    // repeated option keeps its last value.
    for (int i = 0; i < a.size(); ++i) {
        const QString& opt = a[i];
        if (i + 1 >= a.size()) return usage(QString::fromUtf8(kFrameUsage));
        const QString v = a[++i];
        if (opt == QLatin1String("--rect")) {
            // A zero or negative width or height is refused, but x and y may be any number.
            if (!numbers(v, 4, rect) || rect[2] <= 0 || rect[3] <= 0) return refused(v);
            haveRect = true;
        } else if (opt == QLatin1String("--axis")) {
            const QStringList f = v.split(QLatin1Char(':'));
            bool ok[4] = {};
            if (f.size() != 5) return refused(v);
            const int k = f[0].toInt(&ok[0]);
            const float mn = f[2].toFloat(&ok[1]), mx = f[3].toFloat(&ok[2]), inc = f[4].toFloat(&ok[3]);
            // Only the index is range-checked (0 to kMaxAxes - 1); min, max and increment are
            // taken as given, with no order between them required.
            if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || k < 0 || k >= tarsel::viewer::kMaxAxes) return refused(v);
            st.setAxisUnit(k, f[1]);
            // The three box texts are passed on as typed, next to their parsed values.
            st.setAxis(k, mn, mx, inc, {f[2], f[3], f[4]});
            // The count is the highest index plus one: "--axis 2:..." alone gives three axes,
            // where axes 0 and 1 keep the state's defaults.
            numAxes = std::max(numAxes, k + 1);
        } else if (opt == QLatin1String("--from") || opt == QLatin1String("--to")) {
            // The date is only checked here; the state stores the text as the period tag, and the
            // empty-tag test below is what makes --from and --to required.
            if (!tarsel::chart::periodTextToDate(v).isValid()) return refused(v);
            if (opt == QLatin1String("--from")) st.period.setFrom(st.period.from().withTag(v));
            else st.period.setTo(st.period.to().withTag(v));
        } else if (opt == QLatin1String("--lanes")) {
            bool ok = false;
            lanes = v.toDouble(&ok);
            if (!ok || lanes < 0) return refused(v);
        } else if (opt == QLatin1String("--png")) {
            png = v;
        } else {
            return usage(QString::fromUtf8(kFrameUsage));
        }
    }
    if (!haveRect || st.period.from().tag.isEmpty() || st.period.to().tag.isEmpty()) return usage(QString::fromUtf8(kFrameUsage));
    st.setNumAxes(numAxes);

    const double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    // The picture covers the rectangle and the lanes beneath it: --rect 100,200,5000,3000 with
    // 1550 lanes gives 5100 by 4750 twips.
    auto picture = tarsel::chart::ImageSurface::fromTwips(x + w, y + h + lanes);
    // The frame reads the state; what it drew is printed from its result.
    tarsel::chart::FrameResult drawn = tarsel::chart::plotArea(*picture, tarsel::chart::paintInput(st), x, y, w, h);
    tarsel::viewer::PlotGeometry& g = drawn.geometry;
    // With --lanes 0 no lanes are drawn and the digital geometry isn't printed.
    if (lanes > 0) tarsel::chart::plotArea2(*picture, g, x, y + h, w, lanes);
    tarsel::chart::tellFrameMessage(drawn);

    const QString fmt = QStringLiteral("yyyy/MM/dd HH:mm:ss");
    out() << "startDate=" << drawn.period.start.toString(fmt) << "\n";
    out() << "endDate=" << drawn.period.axisEnd.toString(fmt) << "\n";
    out() << "spanMinutes=" << drawn.period.spanMinutes << "\n";
    out() << "plotLeft=" << g.plotLeft << "\n";
    out() << "plotRight=" << g.plotRight << "\n";
    out() << "plotBottom=" << g.plotBottom << "\n";
    out() << "plotY2=" << g.plotY2 << "\n";
    out() << "plotWidth=" << g.plotWidth << "\n";
    out() << "plotHeight=" << g.plotHeight << "\n";
    out() << "labelCount=" << g.labelCount << "\n";
    out() << "labelSpacing=" << g.labelSpacing << "\n";
    out() << "stepMinutes=" << g.stepMinutes << "\n";
    for (int k = 0; k < tarsel::viewer::kMaxAxes; ++k) {
        // Axis 0 is always printed; any other axis only when it is below the count set from the
        // --axis options.
        if (k > 0 && st.numAxes() <= k) continue;
        out() << "axisRect" << k << "=" << joined(g.axisRect[k]) << "\n";
        out() << "axisSpan" << k << "=" << g.axisSpan[k] << "\n";
        out() << "tickCount" << k << "=" << g.tickCount[k] << "\n";
        out() << "tickSpacing" << k << "=" << g.tickSpacing[k] << "\n";
    }
    if (lanes > 0) {
        out() << "digitalOffset=" << g.digitalOffset << "\n";
        QStringList rows;
        // kDigitalRows - 1 values are printed, each with up to 8 significant digits.
        for (int i = 0; i < tarsel::viewer::kDigitalRows - 1; ++i) rows << QString::number(g.digitalRow[i], 'g', 8);
        out() << "digitalRow=" << rows.join(QLatin1Char(',')) << "\n";
    }
    if (!png.isEmpty()) {
        // The geometry is already printed when the save fails; the exit code 1 is the only sign of
        // that failure.
        if (!picture->save(png)) {
            err() << "cannot write " << png << Qt::endl;
            return 1;
        }
        out() << "png=" << QFileInfo(png).absoluteFilePath() << "\n";
    }
    return 0;
});

}  // namespace
