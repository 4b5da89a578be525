/*
 * Implements the Surface base class. Every public call builds a SurfaceCall snapshot of the
 * current font, line width and dash style and hands it to note(). The call then updates the kept
 * state or delegates to the concrete surface's paint hooks. Lines, boxes and circles share one
 * path, shape(), which applies the clip rectangle and moves the print position. The file also
 * holds the colour conversion, the font family mapping and the segment clipper that shape() uses.
 */
#include "chart/surface.h"

#include <algorithm>

namespace tarsel::chart {

// System colours are recognised by the top bit alone; only three have fixed values and any other
// system number comes out black. Plain numbers read red from the low byte, then green and blue, so
// kRed 0x0000FF gives (255, 0, 0) and bits 24 to 30 are ignored.
QColor toQColor(quint32 colour) {
    if (colour & 0x80000000u) {
        switch (colour) {
        case kSysWindowBackground: return QColor(255, 255, 255);
        case kSysButtonFace: return QColor(240, 240, 240);
        case kSysWindowText:
        default: return QColor(0, 0, 0);
        }
    }
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QString resolveFontFamily(const QString& name) {
    // Matching ignores case and surrounding spaces, but an unmatched name is returned exactly as
    // given.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("arial") || n == QLatin1String("small fonts") || n == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    if (n == QLatin1String("arial narrow")) return QStringLiteral("Liberation Sans Narrow");
    if (n == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
    if (n == QLatin1String("courier new")) return QStringLiteral("Liberation Mono");
    return name;
}

QFont makeQFont(const SurfaceFont& f, bool aliased) {
    QFont font(resolveFontFamily(f.name));
    // A size of zero or below becomes 1 point, so QFont always receives a positive size.
    font.setPointSizeF(f.size > 0 ? f.size : 1);
    font.setBold(f.bold);
    if (aliased) font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QString SurfaceCall::toString() const {
    auto pt = [](double x, double y) { return QStringLiteral("%1,%2").arg(x).arg(y); };
    // Colours are padded to six hex digits, so 0xFF prints as six digits ending in ff.
    auto col = [](quint32 c) { return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')); };
    auto pen = [&] {
        return QStringLiteral("%1 %2 w%3").arg(col(colour), dash == DashStyle::Dotted ? "dotted" : "solid").arg(lineWidth);
    };
    switch (kind) {
    case FontName: return QStringLiteral("fontname %1").arg(text);
    case FontSize: return QStringLiteral("fontsize %1").arg(value);
    case FontBold: return QStringLiteral("fontbold %1").arg(value);
    case ForeColor: return QStringLiteral("forecolor %1").arg(col(colour));
    case CurrentX: return QStringLiteral("currentx %1").arg(x1);
    case CurrentY: return QStringLiteral("currenty %1").arg(x1);
    case Print:
        // Position, text, colour, font name and size, then " bold" when bold and " ;" when the
        // print has no line end.
        return QStringLiteral("print %1 \"%2\" %3 %4 %5%6%7")
            .arg(pt(x1, y1), text, col(colour), font.name)
            .arg(font.size)
            .arg(font.bold ? " bold" : "", lineEnd ? "" : " ;");
    case Line: return QStringLiteral("line %1 %2 %3").arg(pt(x1, y1), pt(x2, y2), pen());
    case Box: return QStringLiteral("box %1 %2 %3").arg(pt(x1, y1), pt(x2, y2), pen());
    case FilledBox: return QStringLiteral("fill %1 %2 %3").arg(pt(x1, y1), pt(x2, y2), col(colour));
    // The radius is taken from x2.
    case Circle: return QStringLiteral("circle %1 r%2 %3").arg(pt(x1, y1)).arg(x2).arg(pen());
    case Dash: return QStringLiteral("dash %1").arg(value != 0 ? "dotted" : "solid");
    case LineWidth: return QStringLiteral("linewidth %1").arg(value);
    case Clear: return QStringLiteral("clear %1").arg(col(colour));
    case NewPage: return QStringLiteral("newpage");
    }
    return QString();
}

// Every setter calls note() before it changes its field, so the font, width and dash recorded with
// a setter are the ones in force before it.
SurfaceCall Surface::call(SurfaceCall::Kind kind) const {
    SurfaceCall c;
    c.kind = kind;
    c.font = font_;
    c.lineWidth = width_;
    c.dash = dash_;
    return c;
}

void Surface::setFontName(const QString& name) {
    SurfaceCall c = call(SurfaceCall::FontName);
    c.text = name;
    note(c);
    font_.name = name;
}

void Surface::setFontSize(double points) {
    SurfaceCall c = call(SurfaceCall::FontSize);
    c.value = points;
    note(c);
    font_.size = points;
}

void Surface::setFontBold(bool bold) {
    SurfaceCall c = call(SurfaceCall::FontBold);
    c.value = bold ? 1 : 0;
    note(c);
    font_.bold = bold;
}

void Surface::setForeColor(quint32 colour) {
    SurfaceCall c = call(SurfaceCall::ForeColor);
    c.colour = colour;
    note(c);
    fore_ = colour;
}

void Surface::setCurrentX(double x) {
    SurfaceCall c = call(SurfaceCall::CurrentX);
    c.x1 = x;
    note(c);
    x_ = x;
}

void Surface::setCurrentY(double y) {
    SurfaceCall c = call(SurfaceCall::CurrentY);
    c.x1 = y;
    note(c);
    y_ = y;
}

// Empty text paints nothing but still moves the position. The recorded x1, y1 is the position
// before the move.
void Surface::print(const QString& text, bool lineEnd) {
    SurfaceCall c = call(SurfaceCall::Print);
    c.x1 = x_;
    c.y1 = y_;
    c.text = text;
    c.colour = fore_;
    c.lineEnd = lineEnd;
    note(c);
    if (!text.isEmpty()) paintText(font_, fore_, x_, y_, text);
    if (lineEnd) {
        x_ = 0;
        // The line step is the current font's height as measured by the concrete surface's device.
        y_ += measureHeight(font_);
    } else {
        x_ += measureWidth(font_, text);
    }
}

void Surface::setDashStyle(DashStyle dash) {
    SurfaceCall c = call(SurfaceCall::Dash);
    c.value = dash == DashStyle::Dotted ? 1 : 0;
    note(c);
    dash_ = dash;
}

void Surface::setLineWidth(int pixels) {
    // Widths below 1 are raised before they are recorded, so the recording shows the value
    // actually used.
    pixels = std::max(1, pixels);
    SurfaceCall c = call(SurfaceCall::LineWidth);
    c.value = pixels;
    note(c);
    width_ = pixels;
}

bool clipSegment(const QRectF& r, double& x1, double& y1, double& x2, double& y2) {
    // Liang-Barsky.
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - r.left(), r.right() - x1, y1 - r.top(), r.bottom() - y1};
    for (int i = 0; i < 4; ++i) {
        // A zero-length segment has every p zero; it is kept exactly when the point lies inside.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // The start is saved because x1 and y1 are overwritten before x2 and y2 are computed from it.
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

void Surface::shape(SurfaceCall::Kind kind, double x1, double y1, double x2, double y2, quint32 colour) {
    // The print position moves as if the whole shape had been drawn.
    const double endX = kind == SurfaceCall::Circle ? x1 : x2, endY = kind == SurfaceCall::Circle ? y1 : y2;
    if (clip_) {
        const QRectF& r = *clip_;
        bool keep = true;
        switch (kind) {
        case SurfaceCall::Line: keep = clipSegment(r, x1, y1, x2, y2); break;
        case SurfaceCall::Box:
        case SurfaceCall::FilledBox:
            // A box is kept when it overlaps the rectangle, touching included; its corners are
            // then clamped, so only the inside part is drawn.
            keep = std::max(x1, x2) >= r.left() && std::min(x1, x2) <= r.right() && std::max(y1, y2) >= r.top() &&
                   std::min(y1, y2) <= r.bottom();
            x1 = std::clamp(x1, r.left(), r.right());
            x2 = std::clamp(x2, r.left(), r.right());
            y1 = std::clamp(y1, r.top(), r.bottom());
            y2 = std::clamp(y2, r.top(), r.bottom());
            break;
        // A circle is not cut: it is dropped unless its centre lies inside, and if kept it is
        // drawn whole.
        case SurfaceCall::Circle: keep = r.contains(x1, y1); break;
        default: break;
        }
        // A dropped shape is neither recorded nor painted; only the print position moves.
        if (!keep) {
            x_ = endX;
            y_ = endY;
            return;
        }
    }
    // The recorded coordinates are the clipped ones, matching what is painted.
    SurfaceCall c = call(kind);
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.colour = colour;
    note(c);
    // The pen colour is the argument, not the fore colour; line() without a colour passes fore_.
    const Pen pen{colour, width_, dash_};
    switch (kind) {
    case SurfaceCall::Line: paintLine(x1, y1, x2, y2, pen); break;
    case SurfaceCall::Box: paintBox(x1, y1, x2, y2, pen, false); break;
    case SurfaceCall::FilledBox: paintBox(x1, y1, x2, y2, pen, true); break;
    case SurfaceCall::Circle: paintCircle(x1, y1, x2, pen); break;
    default: break;
    }
    x_ = endX;
    y_ = endY;
}

void Surface::line(double x1, double y1, double x2, double y2) { shape(SurfaceCall::Line, x1, y1, x2, y2, fore_); }

void Surface::line(double x1, double y1, double x2, double y2, quint32 colour) {
    shape(SurfaceCall::Line, x1, y1, x2, y2, colour);
}

void Surface::box(double x1, double y1, double x2, double y2, quint32 colour) {
    shape(SurfaceCall::Box, x1, y1, x2, y2, colour);
}

void Surface::filledBox(double x1, double y1, double x2, double y2, quint32 colour) {
    shape(SurfaceCall::FilledBox, x1, y1, x2, y2, colour);
}

void Surface::circle(double cx, double cy, double r, quint32 colour) {
    // y2 is unused for a circle; shape() leaves the print position at the centre.
    shape(SurfaceCall::Circle, cx, cy, r, 0, colour);
}

// Font, colour, pen and clip are kept; only the picture and the print position are reset.
void Surface::clear(quint32 background) {
    SurfaceCall c = call(SurfaceCall::Clear);
    c.colour = background;
    note(c);
    paintClear(background);
    x_ = 0;
    y_ = 0;
}

void Surface::newPage() {
    note(call(SurfaceCall::NewPage));
    paintNewPage();
    x_ = 0;
    y_ = 0;
}

}  // namespace tarsel::chart
