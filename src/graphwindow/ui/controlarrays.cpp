/*
 * Shared helpers for the graph window's control arrays: names of the form name(i), twip,
 * millimetre and pixel conversions, 0xBBGGRR colours set on a label's palette, and hidden copies
 * of a design label or text box.
 */
#include "graphwindow/ui/controlarrays.h"

#include "shell/ui/tarselwindow.h"
#include "viewer/windowlayout.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace tarsel::viewer::ui {

QString element(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// Rounds to the nearest whole pixel, halves away from zero; millimetres go through twips, so both
// scales round once, at the end.
int pxOfTwips(double twips) { return int(std::lround(twips / tarsel::ui::kTwipsPerPixel)); }
int pxOfMm(double mm) { return pxOfTwips(mm * kTwipsPerMm); }
double twipsOfPx(int px) { return double(px) * tarsel::ui::kTwipsPerPixel; }
double mmOfPx(int px) { return twipsOfPx(px) / kTwipsPerMm; }

// The low byte is red and the high byte blue: 0x0000FF gives pure red.
QColor colourOf(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

void setBackground(QLabel* l, quint32 bgr) {
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colourOf(bgr));
    l->setPalette(p);
}

void setForeground(QLabel* l, quint32 bgr) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colourOf(bgr));
    l->setPalette(p);
}

QLabel* copyOf(QLabel* design, const QString& name) {
    // Look and size are copied, position is not, so the caller moves the copy. A text box's text
    // is copied, a label's is not.
    auto* l = new QLabel(design->parentWidget());
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(design->font());
    l->setFrameShape(design->frameShape());
    l->setAlignment(design->alignment());
    l->setAutoFillBackground(design->autoFillBackground());
    l->setPalette(design->palette());
    l->setCursor(design->cursor());
    l->resize(design->size());
    l->hide();
    return l;
}

QLineEdit* copyOf(QLineEdit* design, const QString& name) {
    auto* e = new QLineEdit(design->parentWidget());
    e->setObjectName(name);
    e->setFont(design->font());
    e->setEnabled(design->isEnabled());
    e->setReadOnly(design->isReadOnly());
    e->setText(design->text());
    e->resize(design->size());
    e->hide();
    return e;
}

}  // namespace tarsel::viewer::ui
