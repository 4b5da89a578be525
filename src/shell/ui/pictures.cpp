/*
 * Draws every picture as vectors on a 100 x 100 canvas that picture() scales to the pixmap's size,
 * so any size stays sharp; a size that isn't square stretches the canvas, because the width and
 * height are scaled separately. picture() sets up one antialiased painter over a transparent
 * pixmap and hands it to one draw function per kind. The badge icons share circleBadge and glyph,
 * and glyph leaves its font and pen on the painter. paintBoxWindow draws in real pixels, with no
 * scaling, for the small windows' title bar and border.
 */
#include "shell/ui/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tarsel::ui {
namespace {

// Every picture is drawn on a 100 x 100 canvas scaled to the size asked.
void circleBadge(QPainter& p, const QColor& c) {
    // The gradient's centre sits up and to the left of the circle's centre (50, 50), which lights
    // that side. Its radius of 70 reaches past the far edge, so the darkest colour only lands near
    // the lower right.
    QRadialGradient g(QPointF(38, 34), 70);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c);
    p.setBrush(g);
    p.setPen(QPen(c.darker(130), 3));
    // The 6-unit inset keeps the 3-unit pen inside the canvas: the outer edge of the stroke is at
    // 6 - 1.5 = 4.5.
    p.drawEllipse(QRectF(6, 6, 88, 88));
}

void glyph(QPainter& p, const QString& text, int pointSize, const QColor& c, const QRectF& r = {0, 0, 100, 100}) {
    QFont f = p.font();
    f.setBold(true);
    // The size goes to setPixelSize, so it is measured in canvas units and scales with the
    // painter. For example, 62 on a 32-pixel picture gives about 62 * 0.32 ≈ 20 pixels.
    f.setPixelSize(pointSize);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

void drawInformation(QPainter& p) {
    circleBadge(p, QColor(34, 110, 200));
    glyph(p, QStringLiteral("i"), 62, Qt::white);
}

void drawCritical(QPainter& p) {
    circleBadge(p, QColor(200, 40, 40));
    p.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap));
    // The cross runs from 33 to 67 on both axes, so it stays well inside the 88-unit badge.
    p.drawLine(QPointF(33, 33), QPointF(67, 67));
    p.drawLine(QPointF(67, 33), QPointF(33, 67));
}

void drawQuestion(QPainter& p) {
    circleBadge(p, QColor(40, 130, 90));
    glyph(p, QStringLiteral("?"), 64, Qt::white);
}

// A yellow warning triangle with "!".
void drawExclamation(QPainter& p) {
    QPainterPath tri;
    tri.moveTo(50, 6);
    tri.lineTo(95, 90);
    tri.lineTo(5, 90);
    tri.closeSubpath();
    p.setBrush(QColor(240, 190, 30));
    p.setPen(QPen(QColor(170, 120, 10), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tri);
    // The text box runs from y 24 to 90, so the "!" is centred at y 57, low in the triangle where
    // it is wider.
    glyph(p, QStringLiteral("!"), 58, QColor(40, 30, 10), QRectF(0, 24, 100, 66));
}

void drawExit(QPainter& p) {
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The angles are in sixteenths of a degree. The arc starts at 120° and sweeps 300° to end at
    // 60°, which leaves a 60° gap at the top for the stroke drawn next.
    p.drawArc(QRectF(18, 20, 64, 64), 120 * 16, 300 * 16);
    // This stroke at x 50 passes through the arc's top gap and stops at y 48, just above the
    // centre.
    p.drawLine(QPointF(50, 10), QPointF(50, 48));
}

void drawMinimise(QPainter& p) {
    p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 74), QPointF(78, 74));
    // This new pen is thinner (5) for the window outline; the bar under it kept the 8-wide pen.
    p.setPen(QPen(Qt::white, 5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(18, 18, 64, 44), 6, 6);
}

void drawHelp(QPainter& p) {
    p.setPen(QPen(Qt::white, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(12, 12, 76, 76));
    glyph(p, QStringLiteral("?"), 56, Qt::white);
}

void drawBack(QPainter& p) {
    p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(44, 22);
    path.lineTo(16, 50);
    path.lineTo(44, 78);
    p.drawPath(path);
    p.drawLine(QPointF(18, 50), QPointF(84, 50));
}

void drawPlantList(QPainter& p) {
    // a factory with a list sheet
    p.setPen(QPen(palette::kBar, 3));
    p.setBrush(QColor(210, 222, 236));
    // The outline is a sawtooth roof: three teeth, each rising 12 units between x 8 and 68, closed
    // along the bottom at y 86.
    QPainterPath roof;
    roof.moveTo(8, 86);
    roof.lineTo(8, 46);
    roof.lineTo(28, 34);
    roof.lineTo(28, 46);
    roof.lineTo(48, 34);
    roof.lineTo(48, 46);
    roof.lineTo(68, 34);
    roof.lineTo(68, 86);
    roof.closeSubpath();
    p.drawPath(roof);
    p.setBrush(palette::kAccent);
    // The accent-coloured chimney stands to the right of the building, from y 16 down to the same
    // base line at 86.
    p.drawRect(QRectF(72, 16, 12, 70));
    p.setBrush(Qt::white);
    // Three windows, 10 wide, at x 16, 33 and 50.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(16 + i * 17, 60, 10, 12));
}

void drawComputer(QPainter& p, const QRectF& r) {
    p.setPen(QPen(palette::kBar, 3));
    p.setBrush(QColor(210, 222, 236));
    // The monitor takes the top 70% of r. For r = (6, 8, 50, 50) it spans y 8 to 43, and the
    // screen inside is inset by 5 on each side.
    p.drawRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height() * 0.7), 4, 4);
    p.setBrush(QColor(90, 150, 210));
    p.drawRect(QRectF(r.x() + 5, r.y() + 5, r.width() - 10, r.height() * 0.7 - 10));
    p.setBrush(QColor(210, 222, 236));
    // The stand is 40% of the width, centred, at 78% of the height. For r = (6, 8, 50, 50) that is
    // x 21 to 41 and y 47 to 53.
    p.drawRect(QRectF(r.center().x() - r.width() * 0.2, r.y() + r.height() * 0.78, r.width() * 0.4, r.height() * 0.12));
}

void drawDownload(QPainter& p) {
    drawComputer(p, QRectF(6, 8, 50, 50));
    // The second computer is drawn later, so it covers the part of the first one that it overlaps.
    drawComputer(p, QRectF(44, 40, 50, 50));
    p.setPen(QPen(palette::kAccent, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(20, 66), QPointF(20, 84));
    p.drawLine(QPointF(12, 76), QPointF(20, 86));
    // The two head strokes meet at (20, 86), two units below the shaft's end, and make a downward
    // arrow under the first computer.
    p.drawLine(QPointF(28, 76), QPointF(20, 86));
}

void drawGraph(QPainter& p) {
    p.setPen(QPen(palette::kBar, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 10, 84, 80));
    p.setPen(QPen(QColor(200, 40, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF a[] = {{14, 70}, {30, 52}, {44, 60}, {60, 30}, {74, 42}, {88, 22}};
    // The count of 6 must match the size of each array; a larger count would read past the end.
    p.drawPolyline(a, 6);
    p.setPen(QPen(QColor(34, 110, 200), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF b[] = {{14, 82}, {30, 76}, {44, 80}, {60, 66}, {74, 70}, {88, 58}};
    p.drawPolyline(b, 6);
}

void drawTable(QPainter& p) {
    p.setPen(QPen(palette::kBar, 3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 12, 84, 76));
    p.setBrush(QColor(90, 150, 210));
    p.drawRect(QRectF(8, 12, 84, 16));
    // The lines fall at y 28, 43, 58 and 73. The loop stops before 88, so it doesn't draw over the
    // frame's bottom edge.
    for (int y = 28; y < 88; y += 15) p.drawLine(QPointF(8, y), QPointF(92, y));
    p.drawLine(QPointF(36, 12), QPointF(36, 88));
    // The two lines at x 36 and 64 split the table into three columns, each 28 units wide.
    p.drawLine(QPointF(64, 12), QPointF(64, 88));
}

void drawAlarms(QPainter& p) {
    p.setPen(QPen(QColor(150, 90, 0), 3));
    // The gradient runs from y 10 to 80 in canvas units, so it follows the bell from its top to
    // its rim.
    QLinearGradient g(0, 10, 0, 80);
    g.setColorAt(0, QColor(255, 214, 90));
    g.setColorAt(1, QColor(232, 150, 20));
    p.setBrush(g);
    QPainterPath bell;
    bell.moveTo(50, 10);
    bell.cubicTo(76, 10, 76, 40, 78, 58);
    bell.lineTo(88, 74);
    bell.lineTo(12, 74);
    bell.lineTo(22, 58);
    bell.cubicTo(24, 40, 24, 10, 50, 10);
    p.drawPath(bell);
    // The clapper hangs under the rim at y 74, centred on x 50.
    p.drawEllipse(QRectF(42, 74, 16, 14));
}

void drawControlPanel(QPainter& p) {
    p.setPen(QPen(palette::kBar, 3));
    p.setBrush(QColor(150, 160, 175));
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // The loop walks 16 points, one every π/8 (22.5°). Even points use the outer radius 44 and
        // odd points the inner 34, so the straight edges between them form 8 teeth.
        const double a = i * M_PI / teeth;
        const double r = (i % 2 == 0) ? 44 : 34;
        const QPointF pt(50 + r * std::cos(a), 50 + r * std::sin(a));
        if (i == 0) gear.moveTo(pt);
        else gear.lineTo(pt);
    }
    gear.closeSubpath();
    p.drawPath(gear);
    p.setBrush(Qt::white);
    // The white hub is 28 units wide, centred at (50, 50).
    p.drawEllipse(QRectF(36, 36, 28, 28));
}

void drawStatus(QPainter& p, const QColor& c) {
    circleBadge(p, c);
}

void drawProduct(QPainter& p, const QString& name, const QString& line, const QColor& colour) {
    // Canvas 100 x 100 holds a recorder front with the product name.
    p.setPen(QPen(QColor(90, 98, 110), 2));
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, QColor(250, 251, 253));
    g.setColorAt(1, QColor(214, 220, 228));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(10, 8, 80, 84), 8, 8);
    p.setBrush(QColor(30, 40, 52));
    p.drawRoundedRect(QRectF(18, 18, 64, 30), 3, 3);
    p.setPen(QColor(120, 230, 140));
    QFont f = p.font();
    // The size is set here because glyph has not yet run at this point; the display text is 9
    // units high and not bold.
    f.setPixelSize(9);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(20, 20, 60, 12), Qt::AlignCenter, QStringLiteral("-18.5\u00b0C"));
    p.drawText(QRectF(20, 32, 60, 12), Qt::AlignCenter, QStringLiteral("12:00"));
    // glyph makes the name and the second line bold. The name takes the caller's colour; the
    // second line always takes the grey of the frame.
    glyph(p, name, 14, colour, QRectF(10, 54, 80, 18));
    glyph(p, line, 8, QColor(90, 98, 110), QRectF(10, 72, 80, 12));
}

}  // namespace

void paintBoxWindow(QPainter& p, const QRect& rect, int barHeight, int wordmarkSize) {
    // The gradient runs from left to right, across the whole width.
    QLinearGradient bar(0, 0, rect.width(), 0);
    bar.setColorAt(0, palette::kBar);
    bar.setColorAt(1, palette::kBarLight);
    p.fillRect(QRect(0, 0, rect.width(), barHeight), bar);
    // The 3-pixel accent line is drawn directly under the bar, starting at y = barHeight.
    p.fillRect(QRect(0, barHeight, rect.width(), 3), palette::kAccent);
    // The wordmark is drawn only for a size above zero; zero or less leaves the bar empty.
    if (wordmarkSize > 0) {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(wordmarkSize);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text box is inset by 16 pixels on both sides and centred vertically in the bar.
        p.drawText(QRect(16, 0, rect.width() - 32, barHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("TARSEL"));
    }
    p.setPen(palette::kPanelBorder.darker(120));
    p.setBrush(Qt::NoBrush);
    // The rectangle shrinks by one pixel because a 1-pixel pen outline covers width + 1 pixels;
    // this way the right and bottom lines fall inside the widget.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

QPixmap picture(Picture kind, QSize size) {
    QPixmap pm(size);
    // The transparent fill lets the background show around shapes that don't cover the whole
    // square.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // For a 48-pixel picture the scale is 0.48, so canvas point (50, 50) lands on pixel (24, 24).
    p.scale(size.width() / 100.0, size.height() / 100.0);
    switch (kind) {
    case Picture::Information: drawInformation(p); break;
    case Picture::Critical: drawCritical(p); break;
    case Picture::Question: drawQuestion(p); break;
    case Picture::Exclamation: drawExclamation(p); break;
    case Picture::Exit: drawExit(p); break;
    case Picture::Minimise: drawMinimise(p); break;
    case Picture::Help: drawHelp(p); break;
    case Picture::Back: drawBack(p); break;
    case Picture::PlantList: drawPlantList(p); break;
    case Picture::Download: drawDownload(p); break;
    case Picture::Graph: drawGraph(p); break;
    case Picture::Table: drawTable(p); break;
    case Picture::Alarms: drawAlarms(p); break;
    case Picture::ControlPanel: drawControlPanel(p); break;
    case Picture::StatusGreen: drawStatus(p, QColor(40, 170, 60)); break;
    case Picture::StatusRed: drawStatus(p, QColor(200, 40, 40)); break;
    case Picture::ProductTarsel: drawProduct(p, QStringLiteral("TARSEL"), QStringLiteral("Series"), palette::kAccent); break;
    case Picture::ProductKRVT: drawProduct(p, QStringLiteral("KRVT"), QStringLiteral("Data card"), QColor(34, 110, 200)); break;
    case Picture::ProductMinaro: drawProduct(p, QStringLiteral("MINARO"), QStringLiteral("Orvana"), QColor(40, 130, 90)); break;
    case Picture::ProductMinaro600: drawProduct(p, QStringLiteral("MINARO"), QStringLiteral("600"), QColor(40, 130, 90)); break;
    }
    return pm;
}

}  // namespace tarsel::ui
