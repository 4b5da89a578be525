#pragma once
// The small input rules of the view settings panel, without widgets: which
// keys the axis boxes take, the offset boxes' decimal point, the grid
// switches' captions and the answer of the X-axis numbering question.
#include <QChar>
#include <QString>
#include <optional>

namespace tarsel::viewer {

// txtAxisYMax/Min/Inc_KeyPress: whether `key` may be typed into a box that
// holds `boxText` (the numeric-key rule of the shell). Keys without a
// character (arrows, Delete) always pass.
bool axisKeyAccepted(const QString& boxText, QChar key);

// txtRestar_KeyPress: a typed "," enters ".".
QChar offsetKey(QChar key);

// txtAxisXGrid_Click / txtAxisYgrid_Click: "X" (grid on) becomes "" and any
// other caption "X".
QString toggledGrid(const QString& caption);

// Image3_MouseDown: the X-axis origin of the answer to "Iniciar ejes en:".
// Empty (also Cancel) gives 999 (no origin); a number is made whole
// (halves to even); nullopt when the answer is no number or does not fit
// the 16-bit range (the origin then stays).
std::optional<int> axisOriginAnswer(const QString& answer, const QString& decimalSeparator);

}  // namespace tarsel::viewer
