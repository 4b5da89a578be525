#include "platform/ui/platformbox.h"

#include "platform/boxtext.h"
#include "platform/messagestyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace tarsel::platform {
namespace {

QMessageBox::StandardButton standardButton(int answer) {
    switch (answer) {
    case kStyleOk: return QMessageBox::Ok;
    case kStyleCancel: return QMessageBox::Cancel;
    case kStyleAbort: return QMessageBox::Abort;
    case kStyleRetry: return QMessageBox::Retry;
    case kStyleIgnore: return QMessageBox::Ignore;
    case kStyleYes: return QMessageBox::Yes;
    case kStyleNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon boxIcon(StyleIcon i) {
    switch (i) {
    case StyleIcon::Critical: return QMessageBox::Critical;
    case StyleIcon::Question: return QMessageBox::Question;
    case StyleIcon::Exclamation: return QMessageBox::Warning;
    case StyleIcon::Information: return QMessageBox::Information;
    case StyleIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Swallows Escape: the styles without Cancel or a lone OK are answered by
// a button only.
class NoEscape : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    }
};

// The text cut to what the screen holds below the title bar and above the
// buttons (the box would grow past the screen's edge otherwise). Lines are
// measured as the box wraps them at its narrowest.
QString screenFitText(const QMessageBox& box, const QString& text) {
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!screen) return text;
    const QRect area = screen->availableGeometry();
    const QFontMetrics fm(box.font());
    // Title bar, margins and the row of buttons.
    const int room = area.height() - 8 * fm.lineSpacing() - 80;
    const int width = qMax(200, qMin(area.width() / 2, 500) - 120);
    return fitBoxText(
        text, room,
        [&fm, width](const QString& line) {
            return fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, line.isEmpty() ? QStringLiteral(" ") : line)
                .height();
        },
        moreLinesText);
}

}  // namespace

int showPlatformBox(QWidget* parent, const QString& text, int style, const QString& title) {
    const DecodedStyle d = decodeStyle(style);
    if (!parent) parent = QApplication::activeWindow();
    QMessageBox box(boxIcon(d.icon), title, text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("platformBox"));
    box.setTextFormat(Qt::PlainText);
    box.setText(screenFitText(box, text));
    // Modal to the whole program, as the platform's box is: a click on the
    // window under it does nothing until it is answered.
    box.setWindowModality(Qt::ApplicationModal);
    for (int a : d.buttons) {
        QPushButton* b = box.addButton(standardButton(a));
        if (a == d.defaultAnswer) box.setDefaultButton(b);
        if (a == d.escapeAnswer) box.setEscapeButton(b);
    }
    // Escape does nothing where the style has no answer for it.
    NoEscape noEscape;
    if (d.escapeAnswer == 0) box.installEventFilter(&noEscape);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (int a : d.buttons)
        if (clicked && clicked == box.button(standardButton(a))) return a;
    // Closed without a button (the window manager): as Escape, a box with
    // Cancel answers Cancel and a lone OK answers OK; any other answers 0.
    return d.escapeAnswer;
}

}  // namespace tarsel::platform
