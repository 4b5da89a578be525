#pragma once
// Checks that a window fits a small screen: every visible control of the
// window lies inside the screen and inside the control that holds it (a
// control cut by its holder cannot be reached). Scroll areas count as one
// control: what they scroll is theirs to show.
#include <QRect>
#include <QStringList>

class QWidget;

namespace tarsel::test {

// The offscreen screen of the tests: 800 x 600 pixels.
inline const QRect kSmallScreen(0, 0, 800, 600);

// Sets the program's work area (the size full windows take) to `screen`.
void useWorkArea(const QRect& screen);

// One line per control outside `screen` or outside its holder:
// "<path of object names>: <rect> outside <what>". Empty when all fit.
QStringList controlsOutside(QWidget* window, const QRect& screen = kSmallScreen);

}  // namespace tarsel::test

namespace tarsel::test {

// One line per visible control of `window` whose text is cut:
// "<path of object names>: \"<text>\" needs <n> px, has <m>". Looked at:
// labels (each line; wrapped labels by height), buttons and check boxes,
// line edits, every entry of a combo box, and the rows of list, tree and
// table views (their first 200 rows). Empty when every text fits.
QStringList textsCut(QWidget* window);

}  // namespace tarsel::test
