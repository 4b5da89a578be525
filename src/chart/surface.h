#pragma once
// The drawing surface every part of the graph draws on: the screen's plot
// and lane pictures, a printer or PDF file, the exported picture, and a
// recording surface for tests. Coordinates and sizes are twips (1440 per
// inch); each implementation maps them to its device by hand. Fonts keep
// their point size on every device. Colours are 0xBBGGRR numbers (red in
// the low byte).
//
// The surface keeps the state the drawing code relies on: font name, size
// and bold; fore colour; the print position (CurrentX/CurrentY); line style
// (solid or dotted) and line width in device pixels (1 or 2 on a screen, 7
// on a printer). What a call sets stays set.
//
// Printing a text puts its top-left corner at the print position; with a
// line end the position goes to x 0 and one line of the font down, without
// one it moves right by the text's width. A line, a box or a circle leaves
// the print position at its end point (the circle's centre).
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

namespace tarsel::chart {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerPixel = 15.0;  // the screen and the export picture (96 dpi)

// Colour numbers used by the chart.
inline constexpr quint32 kBlack = 0x000000;
inline constexpr quint32 kWhite = 0xFFFFFF;
inline constexpr quint32 kRed = 0x0000FF;
inline constexpr quint32 kBlue = 0xFF0000;
inline constexpr quint32 kGreen = 0x00FF00;
inline constexpr quint32 kYellow = 0x00FFFF;
inline constexpr quint32 kGridGrey = 0x8C8C8C;  // red, green and blue 140
// System colours (top bit set) that the windows use.
inline constexpr quint32 kSysWindowBackground = 0x80000005;
inline constexpr quint32 kSysWindowText = 0x80000008;
inline constexpr quint32 kSysButtonFace = 0x8000000F;

// 0xBBGGRR (or a system colour) as a QColor.
QColor toQColor(quint32 colour);
// The installed family for a font name of the design: "Arial", "Arial
// Narrow" and "Small Fonts" resolve to the metric-compatible Liberation
// fonts; other names are kept.
QString resolveFontFamily(const QString& name);

enum class DashStyle { Solid, Dotted };

struct SurfaceFont {
    QString name = QStringLiteral("Arial");
    double size = 8.25;  // points
    bool bold = false;
    bool operator==(const SurfaceFont&) const = default;
};

// The QFont for `f`; antialiasing is off when `aliased` (so a pixel has the
// exact colour of its text).
QFont makeQFont(const SurfaceFont& f, bool aliased);

// One call on a surface as the recording surface keeps it.
struct SurfaceCall {
    enum Kind {
        FontName, FontSize, FontBold, ForeColor, CurrentX, CurrentY,
        Print, Line, Box, FilledBox, Circle, Dash, LineWidth, Clear, NewPage
    };
    Kind kind = Print;
    // Line, Box, FilledBox: the two corners. Circle: centre (x1, y1) and
    // radius x2. Print: where the text's top-left corner went (x1, y1).
    // CurrentX / CurrentY: the value in x1.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    quint32 colour = 0;     // drawings and ForeColor; Print: the text colour
    QString text;           // Print: the text; FontName: the name
    double value = 0;       // FontSize, LineWidth; FontBold and Dash: 0 / 1 (1 = dotted)
    bool lineEnd = false;   // Print
    // The state in force for a drawing.
    SurfaceFont font;
    int lineWidth = 1;
    DashStyle dash = DashStyle::Solid;

    // One readable line, e.g. "line 500,5100 9400,5100 #000000 solid w1".
    QString toString() const;
};

class Surface {
public:
    virtual ~Surface() = default;

    // The drawable size in twips.
    virtual double scaleWidth() const = 0;
    virtual double scaleHeight() const = 0;

    // ---- font and colour ------------------------------------------------
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    const SurfaceFont& font() const { return font_; }
    void setForeColor(quint32 colour);
    quint32 foreColor() const { return fore_; }

    // ---- print position and text --------------------------------------------
    void setCurrentX(double x);
    void setCurrentY(double y);
    double currentX() const { return x_; }
    double currentY() const { return y_; }
    // Prints `text` in the fore colour at the print position (see above).
    void print(const QString& text, bool lineEnd = true);
    // Advance width of `text` and the height of one line, current font.
    double textWidth(const QString& text) const { return measureWidth(font_, text); }
    double textHeight() const { return measureHeight(font_); }

    // ---- lines and shapes ---------------------------------------------------
    void setDashStyle(DashStyle dash);
    DashStyle dashStyle() const { return dash_; }
    // Line width in device pixels (at least 1).
    void setLineWidth(int pixels);
    int lineWidth() const { return width_; }
    // A line in the fore colour, or in `colour`.
    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, quint32 colour);
    // A box outline / a filled box between two corners.
    void box(double x1, double y1, double x2, double y2, quint32 colour);
    void filledBox(double x1, double y1, double x2, double y2, quint32 colour);
    // A circle outline of radius `r` twips.
    void circle(double cx, double cy, double r, quint32 colour);

    // ---- clip --------------------------------------------------------------------
    // While a clip rectangle (twips) is set, lines are cut to it, boxes to
    // their part inside it and circles whose centre lies outside are left
    // out; texts are not clipped. What is recorded is what is drawn.
    void setClip(const std::optional<QRectF>& rect) { clip_ = rect; }
    const std::optional<QRectF>& clip() const { return clip_; }

    // ---- whole surface ----------------------------------------------------------
    // Fills the surface with `background`; the print position goes to 0, 0.
    void clear(quint32 background = kWhite);
    // Ends the page (a printer); other surfaces only record it.
    void newPage();

protected:
    struct Pen {
        quint32 colour = 0;
        int width = 1;
        DashStyle dash = DashStyle::Solid;
    };
    // Every call, before it is carried out (the recording surface keeps them).
    virtual void note(const SurfaceCall&) {}
    virtual void paintText(const SurfaceFont& f, quint32 colour, double x, double y, const QString& text) = 0;
    virtual void paintLine(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
    virtual void paintBox(double x1, double y1, double x2, double y2, const Pen& pen, bool filled) = 0;
    virtual void paintCircle(double cx, double cy, double r, const Pen& pen) = 0;
    virtual void paintClear(quint32 background) = 0;
    virtual void paintNewPage() {}
    virtual double measureWidth(const SurfaceFont& f, const QString& text) const = 0;
    virtual double measureHeight(const SurfaceFont& f) const = 0;

private:
    SurfaceCall call(SurfaceCall::Kind kind) const;
    void shape(SurfaceCall::Kind kind, double x1, double y1, double x2, double y2, quint32 colour);

    SurfaceFont font_;
    quint32 fore_ = kBlack;
    double x_ = 0, y_ = 0;
    DashStyle dash_ = DashStyle::Solid;
    int width_ = 1;
    std::optional<QRectF> clip_;
};

// The part of the segment (x1, y1)-(x2, y2) inside `r`, in place; false
// when none of it is.
bool clipSegment(const QRectF& r, double& x1, double& y1, double& x2, double& y2);

// Sets a clip rectangle on a surface for its lifetime; the previous clip
// comes back after. An empty optional lifts the clip.
class ClipScope {
public:
    ClipScope(Surface& s, const std::optional<QRectF>& rect) : s_(s), saved_(s.clip()) { s.setClip(rect); }
    ~ClipScope() { s_.setClip(saved_); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    Surface& s_;
    std::optional<QRectF> saved_;
};

}  // namespace tarsel::chart
