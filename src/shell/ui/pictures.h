#pragma once
// The pictures of the program's windows, drawn at the size asked for so
// they stay sharp at any scale: the message box icons, the buttons of the
// menus and the product pictures.
#include <QPixmap>

class QPainter;

namespace tarsel::ui {

enum class Picture {
    Information,
    Critical,
    Question,
    Exclamation,
    Exit,
    Minimise,
    Help,
    Back,
    PlantList,
    Download,
    Graph,
    Table,
    Alarms,
    ControlPanel,
    StatusGreen,
    StatusRed,
    ProductTarsel,
    ProductKRVT,
    ProductMinaro,
    ProductMinaro600,
};

QPixmap picture(Picture kind, QSize size);

// The look of the small windows (message box, start-up and first-run
// windows): a title bar of `barHeight` pixels with the accent line under
// it, optionally the product's name in it, and a thin border.
void paintBoxWindow(QPainter& p, const QRect& rect, int barHeight, int wordmarkSize);
inline QPixmap picture(Picture kind, int side) { return picture(kind, QSize(side, side)); }

// Colours shared by the windows.
namespace palette {
inline const QColor kBar(18, 52, 86);         // top bar
inline const QColor kBarLight(38, 92, 140);
inline const QColor kAccent(232, 120, 28);    // product orange
inline const QColor kPanel(244, 246, 249);
inline const QColor kPanelBorder(196, 204, 214);
inline const QColor kText(30, 38, 48);
}  // namespace palette

}  // namespace tarsel::ui
