#pragma once
// What the graph window's element arrays share: a new element is a copy of
// its design element 0 (same parent, size, font, frame, colours), colours
// come as 0xBBGGRR numbers, and positions convert between the design's
// twips and millimetres and the screen's pixels.
#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;

namespace tarsel::viewer::ui {

// The name of element i of a control array: "name(i)".
QString element(const char* name, int i);

int pxOfTwips(double twips);
int pxOfMm(double mm);
double twipsOfPx(int px);
double mmOfPx(int px);

QColor colourOf(quint32 bgr);
void setBackground(QLabel* l, quint32 bgr);
void setForeground(QLabel* l, quint32 bgr);

// A hidden copy of a design label / text box, named `name`.
QLabel* copyOf(QLabel* design, const QString& name);
QLineEdit* copyOf(QLineEdit* design, const QString& name);

}  // namespace tarsel::viewer::ui
