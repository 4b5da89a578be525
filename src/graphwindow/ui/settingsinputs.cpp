/*
 * Adds the settings panel's small inputs to frameConfig at construction and routes every change to
 * a controller command. The reference boxes, grid switches, offset boxes and Image3 are created
 * and placed here, and existing captions are narrowed or shifted to make room. A single event
 * filter handles presses on the switches, on Image3 and on the axis labels, and it filters keys
 * typed in the axis and offset boxes. showState writes the view's values back onto the controls
 * through `view_`, a read-only reference into the controller's state.
 */
#include "graphwindow/ui/settingsinputs.h"

#include "platform/messages.h"
#include "shell/context.h"
#include "viewer/axissettings.h"
#include "viewer/graphmouse.h"
#include "viewer/graphstate.h"
#include "viewer/settingsinput.h"
#include "graphwindow/ui/controlarrays.h"
#include "shell/ui/fittext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace tarsel::viewer::ui {
namespace {

// Passed to fitLabelRows as the smallest pixel size a caption may shrink to.
constexpr int kMinCaptionPixels = 8;

// Reparents, names and places a new widget and returns it, so it can be built inline; the parent
// then owns it.
template <class T>
T* make(T* w, QWidget* parent, const QString& name, const QRect& r) {
    w->setParent(parent);
    w->setObjectName(name);
    w->setGeometry(r);
    return w;
}

// Moves a caption right to make room for a control before it.
void shiftCaption(QFrame* f, const char* name, int by, int width) {
    // Does nothing when no caption of that name exists.
    if (auto* l = f->findChild<QLabel*>(QString::fromLatin1(name))) l->setGeometry(l->x() + by, l->y(), width, l->height());
}

bool isLab() { return ctx().gType == QLatin1String("LAB"); }

}  // namespace

SettingsInputs::SettingsInputs(GraphControls& c, GraphController& controller, QObject* parent)
    : QObject(parent), controller_(controller), view_(std::as_const(controller).state().view), c_(c) {
    QFrame* f = c.frameConfig;
    // Reference values beside their check boxes.
    auto ref = [&](const char* name, const char* caption, int x) {
        // The caption is cut off 4 px before its box, e.g. lblRef1 at x 10 gets width 112 - 10 - 4
        // = 98.
        if (auto* l = f->findChild<QLabel*>(QString::fromLatin1(caption))) l->resize(x - l->x() - 4, l->height());
        auto* box = make(new QLineEdit, f, QString::fromLatin1(name), QRect(x, 212, 52, 22));
        box->setMaxLength(12);
        // textEdited fires only for the user's typing, so showState's setText does not mark the
        // settings as changed; textChanged below fires for both.
        connect(box, &QLineEdit::textEdited, this, [this] { controller_.markSettingsChanged(); });
        return box;
    };
    Ref1 = ref("Ref1", "lblRef1", 112);
    Ref2 = ref("Ref2", "lblref2", 274);
    auto refValue = [this](int k, const QString& text) {
        // A blank box sends 0, the same value that saving treats as no reference.
        controller_.setRefValue(k, text.trimmed().isEmpty() ? 0.f : float(localeNumber(text)));
    };
    connect(Ref1, &QLineEdit::textChanged, this, [refValue](const QString& t) { refValue(0, t); });
    connect(Ref2, &QLineEdit::textChanged, this, [refValue](const QString& t) { refValue(1, t); });

    // Grid switches: a framed caption "X" (on) or "" (off) before their labels.
    auto grid = [&](const char* name, const char* caption) {
        QLabel* label = f->findChild<QLabel*>(QString::fromLatin1(caption));
        // Without the caption, the switch sits at the frame's top left corner.
        const QPoint at = label ? label->pos() : QPoint();
        auto* g = make(new QLabel, f, QString::fromLatin1(name), QRect(at.x(), at.y(), 18, 18));
        g->setFrameShape(QFrame::Box);
        g->setAlignment(Qt::AlignCenter);
        g->setTextFormat(Qt::PlainText);
        g->setCursor(Qt::PointingHandCursor);
        g->installEventFilter(this);
        // The caption moves 21 px right and loses 21 px of width, so its right edge stays put; the
        // 18 px switch leaves a 3 px gap.
        shiftCaption(f, caption, 21, label ? label->width() - 21 : 0);
        return g;
    };
    txtAxisXGrid = grid("txtAxisXGrid", "lblAxisXGrid");
    txtAxisYgrid = grid("txtAxisYgrid", "lblAxisYGrid");

    // Axis boxes: keys checked as numbers; every key marks the view modified.
    for (int k = 0; k < 4; ++k)
        for (QLineEdit* box : {c.txtAxisYMin[k], c.txtAxisYMax[k], c.txtAxisYInc[k]}) box->installEventFilter(this);

    // Laboratory offsets, one per axis, in the unit column's right half.
    if (auto* um = f->findChild<QLabel*>(QStringLiteral("lblAxisUM"))) um->resize(40, um->height());
    // The offset column at x 372: the offset boxes stack every 26 px from y 106 (box 3 at 184),
    // all hidden until lblAxisY_Click shows them.
    lbldif = make(new QLabel, f, QStringLiteral("lbldif"), QRect(372, 84, 40, 18));
    lbldif->setText(QStringLiteral("+/-"));
    lbldif->hide();
    for (int k = 0; k < 4; ++k) {
        if (auto* unit = f->findChild<QLabel*>(element("lblAxisUnit", k))) unit->resize(40, unit->height());
        txtRestar[k] = make(new QLineEdit, f, element("txtRestar", k), QRect(372, 106 + k * 26, 40, 22));
        txtRestar[k]->installEventFilter(this);
        txtRestar[k]->hide();
        connect(txtRestar[k], &QLineEdit::textChanged, this, [this, k](const QString& t) {
            // Parsed with commaNumber; a comma typed here is first replaced by offsetKey in the
            // filter.
            controller_.setAxisOffset(k, t.trimmed().isEmpty() ? 0.f : float(commaNumber(t)));
        });
        if (auto* l = f->findChild<QLabel*>(element("lblAxisY", k))) {
            // The press branch of the filter recognises these labels by their "lblAxisY(" name
            // prefix.
            l->installEventFilter(this);
        }
    }

    // The X-axis image before the axes' caption.
    Image3 = make(new QLabel, f, QStringLiteral("Image3"), QRect(8, 56, 18, 18));
    Image3->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16));
    Image3->installEventFilter(this);
    // The axes' caption moves 22 px right, past Image3, and is given a width of 58.
    shiftCaption(f, "lblTitleAxis", 22, 58);
}

void SettingsInputs::showState() {
    const ViewSettings& v = view_;
    auto refText = [](float v) { return v != 0 ? localeText(v) : QString(); };
    // Only a value that differs: a box being typed in keeps its text.
    if (localeNumber(Ref1->text()) != v.refValue[0]) Ref1->setText(refText(v.refValue[0]));
    if (localeNumber(Ref2->text()) != v.refValue[1]) Ref2->setText(refText(v.refValue[1]));
    txtAxisXGrid->setText(v.xGrid ? QStringLiteral("X") : QString());
    txtAxisYgrid->setText(v.yGrid ? QStringLiteral("X") : QString());
}

void SettingsInputs::gridClick(QLabel* grid) {
    // The state follows the text the switch now shows.
    grid->setText(toggledGrid(grid->text()));
    const bool on = grid->text() == QLatin1String("X");
    controller_.setGrid(grid == txtAxisXGrid, on);
}

void SettingsInputs::lblAxisY_Click() {
    if (!isLab()) return;
    // All four boxes and lbldif follow the state of box 0: if it is hidden, all are shown;
    // otherwise all are hidden.
    const bool show = txtRestar[0]->isHidden();
    for (QLineEdit* box : txtRestar) box->setVisible(show);
    lbldif->setVisible(show);
}

void SettingsInputs::Image3_MouseDown(int shift) {
    // Only shift value 2 (Ctrl) asks; any other press does nothing.
    if (!isLab() || shift != 2) return;
    const QString answer = myInput(QStringLiteral("Iniciar ejes en:"), 0, QStringLiteral("Renumeración de ejes"));
    const auto origin = axisOriginAnswer(answer, ctx().gSepDec);
    // An answer that axisOriginAnswer rejects leaves the origin unchanged.
    if (!origin) {
        myMsg(QStringLiteral("Error on: Image3_mousedown"), 16, QString());
        return;
    }
    controller_.setXAxisOrigin(*origin);
}

bool SettingsInputs::eventFilter(QObject* watched, QEvent* event) {
    // Presses on the switches, Image3 and the axis labels are consumed; presses on other watched
    // objects pass on.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (watched == txtAxisXGrid || watched == txtAxisYgrid) {
            gridClick(static_cast<QLabel*>(watched));
            return true;
        }
        if (watched == Image3) {
            Image3_MouseDown(shiftOf(m->modifiers()));
            return true;
        }
        if (watched->objectName().startsWith(QLatin1String("lblAxisY("))) {
            lblAxisY_Click();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Keys without exactly one character of text (arrows, Backspace) are never filtered.
    if (!box || key->text().size() != 1) return false;
    const QChar typed = key->text().at(0);
    for (int k = 0; k < 4; ++k) {
        // The comma is swallowed and offsetKey's character is inserted in its place.
        if (box == txtRestar[k] && typed == QLatin1Char(',')) {
            box->insert(QString(offsetKey(typed)));
            return true;
        }
        if (box == c_.txtAxisYMin[k] || box == c_.txtAxisYMax[k] || box == c_.txtAxisYInc[k]) {
            controller_.markSettingsChanged();
            // The view is marked changed even for a key that is then refused; returning true drops
            // the key.
            return !axisKeyAccepted(box->text(), typed);
        }
    }
    return false;
}

void SettingsInputs::fitCaptions() {
    // Captions of one row ("Rejilla X" beside "Rejilla Y") share one size;
    // bold and plain captions are fitted apart.
    QList<QLabel*> captions[2];
    // Empty, pixmap, word-wrapped and unit labels are not fitted; only the frame's direct children
    // are considered.
    for (QLabel* l : c_.frameConfig->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap() ||
            l->objectName().startsWith(QLatin1String("lblAxisUnit")))
            continue;
        captions[l->font().bold() ? 1 : 0] << l;
    }
    for (int bold : {0, 1}) {
        // Each group starts from the frame's font rather than a caption's current, possibly
        // already shrunk, font.
        QFont base = c_.frameConfig->font();
        base.setBold(bold == 1);
        tarsel::ui::fitLabelRows(captions[bold], base, kMinCaptionPixels);
    }
}

}  // namespace tarsel::viewer::ui
