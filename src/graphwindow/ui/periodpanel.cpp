/*
 * Connects the graph window's period, refresh and view-settings widgets to `GraphController`. The
 * constructor adds the widgets the design lacks: the ".." picker buttons, the blinking dot, the
 * check boxes and two settings boxes. It sends every click, user edit and timer tick to a
 * controller call. The `show*` methods run the other way: they read `state()` into the widgets,
 * usually setting a value only when it differs. `axesShown_` remembers the axis texts last shown,
 * so a partial refresh keeps what the user typed since.
 */
#include "graphwindow/ui/periodpanel.h"

#include <QSignalBlocker>
#include <tuple>
#include <utility>

#include "platform/messages.h"
#include "shell/language.h"
#include "viewer/axissettings.h"
#include "viewer/continuity.h"
#include "viewer/defaultperiod.h"
#include "viewer/period.h"

#include <QMouseEvent>
#include <QPointer>

namespace tarsel::viewer::ui {
namespace {

// Returns the same pointer with its type, so creation, naming and placement fit in one expression.
template <class T>
T* make(T* w, const QString& name, const QRect& r) {
    w->setObjectName(name);
    w->setGeometry(r);
    return w;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text, const QRect& r) {
    auto* l = make(new QLabel(parent), name, r);
    // Plain text, so a translated caption shows any markup characters literally.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

// The colour's low byte is red. Worked example: 0x123456 gives "background: #563412;".
QString colourSheet(quint32 bgr) {
    return QStringLiteral("background: #%1%2%3;")
        .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

}  // namespace

PeriodPanel::PeriodPanel(QWidget* window, GraphControls& c, GraphController& controller)
    : QObject(window), controller_(controller), window_(window), c_(c) {
    // The ".." buttons at the right end of the period boxes.
    auto dots = [&](QLineEdit* box, const char* name) {
        // The geometry is taken before the resize, so the button goes over the box's old right
        // end. It is 21 px wide from `r.right() - 20`, ending exactly at `r.right()`.
        const QRect r = box->geometry();
        box->resize(r.width() - 22, r.height());
        auto* b = make(new QToolButton(box->parentWidget()), QString::fromLatin1(name),
                       QRect(r.right() - 20, r.top(), 21, r.height()));
        b->setText(QStringLiteral(".."));
        return b;
    };
    btnFrom = dots(c.txtFrom, "btnFrom");
    btnTo = dots(c.txtTo, "btnTo");
    connect(btnFrom, &QToolButton::clicked, this, [this] { btnFrom_Click(); });
    connect(btnTo, &QToolButton::clicked, this, [this] { btnTo_Click(); });
    calendar = c.frameCalendar;
    // When the calendar accepts, `btnOkCalendar_Click` passes the picked values to the controller.
    connect(calendar, &tarsel::ui::DatePicker::accepted, this, [this] { btnOkCalendar_Click(); });

    // `activated` fires only on a user choice, so `showState` setting the index does not apply a
    // quick selection again.
    connect(c.cmbQuickSel, &QComboBox::activated, this, [this](int i) { cmbQuickSel_Click(c_.cmbQuickSel->itemText(i)); });
    // The configuration period box: an entry chosen rebuilds the probe list
    // for that configuration (GUIProbes, which shows the list again).
    connect(c.txtNetwork, &QComboBox::activated, this,
            [this](int i) { controller_.chooseNetwork(c_.txtNetwork->itemText(i)); });
    connect(c.btnRefreshAll, &QToolButton::clicked, this, [this] { btnRefreshAll_Click(); });
    connect(c.btnRefresh, &QToolButton::clicked, this, [this] { btnRefresh_Click(); });
    // The filter catches the right button, which `clicked` does not report.
    c.btnRefresh->installEventFilter(this);
    for (int i = 0; i < 4; ++i) connect(c.btnRange[i], &QToolButton::clicked, this, [this, i] { btnRange_Click(i); });
    const QRect last = c.btnRange[3]->geometry();
    ShapeRepeated = make(new QFrame(c.btnRange[3]->parentWidget()), QStringLiteral("ShapeRepeated"),
                         QRect(last.right() + 4, last.top() + 6, 10, 10));
    ShapeRepeated->setStyleSheet(QStringLiteral("background: #d02020; border-radius: 5px;"));
    ShapeRepeated->hide();

    timer_refresh = new QTimer(this);
    timer_refresh->setInterval(kAutoRefreshMs);
    connect(timer_refresh, &QTimer::timeout, this, [this] {
        controller_.timerTick();  // a tick during a reload is skipped
    });
    blinkTimer_ = new QTimer(this);
    // Worked example: `blink` sets 6 ticks, and each 300 ms tick toggles the dot. It stops after
    // 1.8 s, back in the visibility it started with.
    blinkTimer_->setInterval(300);
    connect(blinkTimer_, &QTimer::timeout, this, [this] {
        ShapeRepeated->setVisible(!ShapeRepeated->isVisible());
        if (--blinksLeft_ <= 0) blinkTimer_->stop();
    });

    // The view settings panel: the boxes and check boxes it lacks so far.
    QFrame* f = c.frameConfig;
    txtTitulo = f->findChild<QLineEdit*>(QStringLiteral("txtTitulo"));
    // The box takes the label's spot, and the label moves 20 px right. Its width is trimmed so its
    // right edge stays at least 8 px inside the frame. If there is no such label, the box keeps an
    // empty rectangle.
    auto check = [&](const char* name, const char* beside) {
        auto* b = make(new QCheckBox(f), QString::fromLatin1(name), QRect());
        if (auto* label = f->findChild<QLabel*>(QString::fromLatin1(beside))) {
            b->setGeometry(label->x(), label->y(), 18, 18);
            label->setGeometry(label->x() + 20, label->y(), std::min(label->width(), f->width() - label->x() - 28),
                               label->height());
        }
        // `clicked`, not `toggled`, so `setChecked` in `showAxisTexts` does not mark the settings
        // changed.
        connect(b, &QCheckBox::clicked, this, [this] { controller_.markSettingsChanged(); });
        return b;
    };
    chkDataPoints = check("chkDataPoints", "lblShowDataPoints");
    chkRef1 = check("chkRef1", "lblRef1");
    chkRef2 = check("chkRef2", "lblref2");
    caption(f, QStringLiteral("lblAxisXDif"), Translate(QStringLiteral("GRAPHIC"), QStringLiteral("320")), QRect(8, 246, 90, 18));
    txtAxisXDif = make(new QLineEdit(f), QStringLiteral("txtAxisXDif"), QRect(100, 244, 50, 22));
    caption(f, QStringLiteral("lblOrderby"), Translate(QStringLiteral("GRAPHIC"), QStringLiteral("321")), QRect(158, 246, 90, 18));
    txtOrderby = make(new QLineEdit(f), QStringLiteral("txtOrderby"), QRect(250, 244, 40, 22));
    for (QLineEdit* box : {txtAxisXDif, txtOrderby}) box->setMaxLength(6);
    auto modified = [this] { controller_.markSettingsChanged(); };
    // `textEdited` ignores `setText`, so only user typing marks the settings changed.
    if (txtTitulo) connect(txtTitulo, &QLineEdit::textEdited, this, modified);
    for (int k = 0; k < 4; ++k)
        for (QLineEdit* box : {c.txtAxisYMin[k], c.txtAxisYMax[k], c.txtAxisYInc[k]})
            connect(box, &QLineEdit::textEdited, this, modified);
    if (auto* close = f->findChild<QPushButton*>(QStringLiteral("btnCerrar")))
        connect(close, &QPushButton::clicked, this, [this] { btnCerrar_Click(); });
}

void PeriodPanel::showRangesFound() {
    // The panel may be destroyed while the message is up; the `QPointer` skips `blink` in that
    // case.
    QPointer<PeriodPanel> self(this);
    myMsg(continuityNoticeText(), 65, QString::fromLatin1(kContinuityTitle));
    if (self) blink();
}

bool PeriodPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only the right button is taken here; a left press goes on to `clicked`. Ctrl held passes 2
    // as `shift`.
    if (watched == c_.btnRefresh && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            btnRefresh_MouseDown(2, m->modifiers().testFlag(Qt::ControlModifier) ? 2 : 0);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PeriodPanel::showState() {
    const GraphState& s = state();
    for (auto [box, text] : {std::pair{c_.txtFrom, s.period.from().text}, std::pair{c_.txtTo, s.period.to().text}}) {
        if (box->text() != text) box->setText(text);
        // The cursor goes to 0 so the start of a long date stays visible.
        box->setCursorPosition(0);
    }
    // No quick selection applied (as at a first opening) shows an empty box,
    // not the list's first entry over a period it did not make. A text that
    // is not in the list (the command line's untranslated "2-Ultimo dia")
    // shows the entry of the same digit, which is what was applied.
    if (c_.cmbQuickSel->currentText() != s.period.quickSel()) {
        int i = s.period.quickSel().isEmpty() ? -1 : c_.cmbQuickSel->findText(s.period.quickSel());
        for (int k = 0; i < 0 && !s.period.quickSel().isEmpty() && k < c_.cmbQuickSel->count(); ++k)
            if (c_.cmbQuickSel->itemText(k).startsWith(s.period.quickSel().front())) i = k;
        // An index of -1 leaves the combo with no current item, which shows the empty box.
        c_.cmbQuickSel->setCurrentIndex(i);
    }
    // Shown at every change of the period, also while a reload paints: a
    // value already shown is not set again.
    const QString sheet = colourSheet(s.period.refreshPending() ? kPendingColour : kUpToDateColour);
    if (c_.btnRefreshAll->styleSheet() != sheet) c_.btnRefreshAll->setStyleSheet(sheet);
    // Redraw and range buttons wait while a refresh is pending.
    c_.btnRefresh->setEnabled(!s.period.refreshPending());
    c_.btnRefresh->setText(refreshCaption(s));
    // `placeRefreshButtons` reads this style, so it must run after the style is set.
    c_.btnRefresh->setToolButtonStyle(s.period.autoRefresh() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    for (int i = 0; i < 4; ++i) {
        c_.btnRange[i]->setVisible(s.period.rangeVisible()[i]);
        c_.btnRange[i]->setEnabled(!s.period.refreshPending());
    }
    placeRefreshButtons();
}

void PeriodPanel::showConfigPeriods() {
    const ConfigPeriodList& list = state().configPeriods;
    // Keeps the clear, refill and index change from emitting the combo's signals.
    const QSignalBlocker quiet(c_.txtNetwork);
    QStringList shown;
    for (int i = 0; i < c_.txtNetwork->count(); ++i) shown << c_.txtNetwork->itemText(i);
    if (shown != list.entries()) {
        c_.txtNetwork->clear();
        c_.txtNetwork->addItems(list.entries());
    }
    // If the chosen entry is absent, `findText` gives -1 and no item is current.
    c_.txtNetwork->setCurrentIndex(c_.txtNetwork->findText(list.chosen()));
}

void PeriodPanel::placeRefreshButtons() {
    // During the automatic reload the redraw button shows its caption,
    // whole: it grows, and the buttons right of it move along.
    constexpr int kIconButton = 26, kGap = 4, kRangeLeft = 78, kRangePitch = 23, kCaptionPixels = 10;
    // Worked example: a 60 px caption makes the button 70 px wide. `btnRefreshAll` moves 4 px
    // right of it, and the range buttons start at the larger of 78 and 4 px past `btnRefreshAll`,
    // then every 23 px. Icon-only, the button is 26 px.
    QToolButton* redraw = c_.btnRefresh;
    int width = kIconButton;
    if (redraw->toolButtonStyle() == Qt::ToolButtonTextOnly && !redraw->text().isEmpty()) {
        QFont small = redraw->font();
        small.setPixelSize(kCaptionPixels);
        redraw->setFont(small);
        width = std::max(kIconButton, redraw->fontMetrics().horizontalAdvance(redraw->text()) + 10);
    } else {
        // Restores the parent's font, so the small caption font does not stay after auto refresh
        // ends.
        redraw->setFont(redraw->parentWidget()->font());
    }
    redraw->resize(width, redraw->height());
    c_.btnRefreshAll->move(redraw->geometry().right() + 1 + kGap, redraw->y());
    const int rangeLeft = std::max(kRangeLeft, c_.btnRefreshAll->geometry().right() + 1 + kGap);
    for (int i = 0; i < 4; ++i) c_.btnRange[i]->move(rangeLeft + i * kRangePitch, redraw->y());
}

// With `all` false, a box changes only when the state's text differs from what it last showed.
// With `all` true, every box is rewritten.
void PeriodPanel::showAxes(bool all) {
    const GraphState& s = state();
    for (int k = 0; k < kMaxAxes; ++k) {
        const AxisTexts& t = s.axisTexts(k);
        AxisTexts& was = axesShown_[size_t(k)];
        for (auto [box, text, shown] : {std::tuple{c_.txtAxisYMin[k], t.min, &was.min},
                                        std::tuple{c_.txtAxisYMax[k], t.max, &was.max},
                                        std::tuple{c_.txtAxisYInc[k], t.inc, &was.inc}}) {
            if (!all && text == *shown) continue;  // what the user typed since stays
            if (box->text() != text) box->setText(text);
            *shown = text;
        }
    }
}

void PeriodPanel::showAxisTexts() {
    const GraphState& s = state();
    showAxes(true);
    if (txtTitulo) txtTitulo->setText(s.view.graphTitle);
    txtAxisXDif->setText(QString::number(s.view.xStepMinutes));
    txtOrderby->setText(QString::number(s.plantData.orderBy));
    chkDataPoints->setChecked(s.view.showDataPoints);
    chkRef1->setChecked(s.view.refOn[0]);
    chkRef2->setChecked(s.view.refOn[1]);
}

std::array<AxisTexts, kMaxAxes> PeriodPanel::typedAxisTexts() const {
    std::array<AxisTexts, kMaxAxes> typed;
    // One entry per axis, in min, max and increment order, read as typed, without any check.
    for (int k = 0; k < kMaxAxes; ++k)
        typed[size_t(k)] = {c_.txtAxisYMin[k]->text(), c_.txtAxisYMax[k]->text(), c_.txtAxisYInc[k]->text()};
    return typed;
}

void PeriodPanel::takeAxisTexts() {
    // All boxes read first: each text taken tells the axes' listener, which
    // shows the state's texts in every box.
    controller_.takeAxisTexts(typedAxisTexts());
}

void PeriodPanel::openPicker(bool end) {
    if (!c_.txtFrom->isEnabled()) return;  // zoom mode holds the period
    const period::PickerValues start = controller_.openPicker(end);
    // The calendar is placed beside the button of the end being edited.
    calendar->open(start, end, calendar->placeFor(c_.info, end ? btnTo : btnFrom));
}

void PeriodPanel::btnOkCalendar_Click() {
    controller_.pickDate(calendar->editingEnd(), calendar->values());
}

void PeriodPanel::cmbQuickSel_Click(const QString& text) {
    controller_.applyQuickSelection(text);
}

void PeriodPanel::btnRefreshAll_Click() {
    controller_.pressReload();
}

void PeriodPanel::btnRefresh_Click() {
    controller_.pressRedraw();
}

void PeriodPanel::btnRefresh_MouseDown(int button, int shift) {
    // If the controller refuses the switch, the timer is left as it was. Otherwise it follows the
    // state's `autoRefresh` flag.
    if (!controller_.switchAutoRefresh(button, shift)) return;
    if (state().period.autoRefresh()) timer_refresh->start();
    else timer_refresh->stop();
}

void PeriodPanel::btnRange_Click(int index) {
    controller_.pressRange(index);
}

void PeriodPanel::btnCerrar_Click() {
    const GraphState& s = state();
    // The values are sent as typed. The title falls back to the state's title when the design has
    // no `txtTitulo` box.
    controller_.closeSettingsPanel(SettingsPanelValues{
        typedAxisTexts(), chkDataPoints->isChecked(), {chkRef1->isChecked(), chkRef2->isChecked()},
        {txtTitulo ? txtTitulo->text() : s.view.graphTitle, txtAxisXDif->text(), txtOrderby->text()}});
    c_.frameConfig->hide();
}

void PeriodPanel::blink() {
    // An even count leaves the dot as it was before blinking.
    blinksLeft_ = 6;
    blinkTimer_->start();
}

}  // namespace tarsel::viewer::ui
