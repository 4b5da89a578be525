/*
 * Walks a window's visible child widgets depth-first and collects one line per problem.
 * controlsOutside() checks each control's rectangle against the screen and against its holder.
 * textsCut() measures each control's text with its font metrics against the room the control
 * leaves for it. Both walks skip non-widget children, separate top-level windows, hidden and
 * zero-sized widgets, and name each control by a '/'-joined path. The room estimates subtract the
 * style's margins plus fixed allowances (4 px of padding, 20 px for icons or check boxes), so
 * results are approximate, and the list is empty when nothing is found.
 */
#include "support/screenfit.h"

#include "shell/context.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace tarsel::test {
namespace {

// A widget without an object name falls back to its class name; a non-empty "text" property is
// appended, cut to 20 characters, e.g. an unnamed button "Save" reads QPushButton("Save").
QString nameOf(const QWidget* w) {
    QString n = w->objectName();
    if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
    const QString text = w->property("text").toString();
    if (!text.isEmpty()) n += QStringLiteral("(\"%1\")").arg(text.left(20));
    return n;
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void walk(QWidget* w, QWidget* window, const QRect& screen, const QString& path, QStringList& out) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        // isVisibleTo(window) counts a child as shown if it would appear once the window is shown,
        // so the walk also works before show().
        if (!c || c->isWindow() || !c->isVisibleTo(window) || c->width() <= 0 || c->height() <= 0) continue;
        const QString p = path + QLatin1Char('/') + nameOf(c);
        // The screen check uses the control's rectangle mapped to global coordinates; the holder
        // check compares its geometry, in parent coordinates, with the parent's rect.
        const QRect global(c->mapToGlobal(QPoint(0, 0)), c->size());
        // A control outside the screen is reported once, without the holder check as well.
        if (!screen.contains(global))
            out << QStringLiteral("%1: %2 outside the screen").arg(p, rectText(global));
        else if (!w->rect().contains(c->geometry()))
            out << QStringLiteral("%1: %2 outside its holder %3").arg(p, rectText(c->geometry()), rectText(w->rect()));
        // A scroll area's inside is the area's own business.
        if (!qobject_cast<QAbstractScrollArea*>(c)) walk(c, window, screen, p, out);
    }
}

}  // namespace

void useWorkArea(const QRect& screen) {
    // The work area is stored as the pixel size times 15, e.g. 800 x 600 becomes 12000 x 9000.
    ctx().gWorkAreaWidth = screen.width() * 15;
    ctx().gWorkAreaHeight = screen.height() * 15;
}

QStringList controlsOutside(QWidget* window, const QRect& screen) {
    QStringList out;
    const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The window frame itself is checked first; its children follow in the walk.
    if (!screen.contains(frame)) out << QStringLiteral("%1: window %2 outside the screen").arg(nameOf(window), rectText(frame));
    walk(window, window, screen, nameOf(window), out);
    return out;
}

namespace {

// Only a shortfall is reported; text exactly as wide as its room fits.
void cut(QStringList& out, const QString& path, const QString& text, int needs, int has) {
    if (needs > has) out << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(path, text).arg(needs).arg(has);
}

// "&&" shows a literal ampersand, so it is parked as \x01 while single access-key markers are
// removed, then restored: "Save && &Quit" becomes "Save & Quit".
QString withoutAccessKeys(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

void labelCut(const QLabel* l, const QString& path, QStringList& out) {
    // Empty labels, labels showing a pixmap and rich-text labels are not measured.
    if (l->text().isEmpty() || !l->pixmap().isNull() || l->textFormat() == Qt::RichText) return;
    const QFontMetrics fm(l->font());
    // The room is the contents rect less the margin on every side; a positive indent then narrows
    // the width, and a negative one counts as 0.
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int indent = l->indent() > 0 ? l->indent() : 0;
    if (l->wordWrap()) {
        // With word wrap, the height is measured at the room's width inside a very tall rectangle,
        // so the height needed is never clipped. Then each word must fit a line on its own,
        // because a single word cannot wrap.
        const QRect need = fm.boundingRect(QRect(0, 0, room.width() - indent, 100000), Qt::TextWordWrap, l->text());
        cut(out, path, l->text(), need.height(), room.height());
        // A word ends at a blank or where a zero-width space allows a break.
        for (const QString& word :
             l->text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+")), Qt::SkipEmptyParts))
            cut(out, path, word, fm.horizontalAdvance(word), room.width() - indent);
        return;
    }
    // Without wrap, each explicit line is measured against the width separately.
    for (const QString& line : l->text().split(QLatin1Char('\n')))
        cut(out, path, line, fm.horizontalAdvance(line), room.width() - indent);
}

void buttonCut(const QAbstractButton* b, const QString& path, QStringList& out) {
    if (b->text().isEmpty()) return;
    // Icon-only tool buttons that have an icon show no text, so they are skipped.
    if (auto* t = qobject_cast<const QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                                                       !t->icon().isNull())
        return;
    const QString text = withoutAccessKeys(b->text());
    const QFontMetrics fm(b->font());
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        // A check box or radio button's size hint includes its indicator, so the hint is compared
        // with the actual width instead of the text alone.
        cut(out, path, text, b->sizeHint().width(), b->width());
        return;
    }
    // 2 * m / 2 evaluates to m, so the room is the width less the style's button margin less 4 px;
    // e.g. width 80 and margin 6 give 70.
    int room = b->width() - 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) / 2 - 4;
    auto* tool = qobject_cast<const QToolButton*>(b);
    const bool iconShown = !b->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly);
    // A shown icon takes its width plus 4 px of spacing.
    if (iconShown) room -= b->iconSize().width() + 4;
    cut(out, path, text, fm.horizontalAdvance(text), room);
}

void comboCut(const QComboBox* c, const QString& path, QStringList& out) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    // The style's edit-field rectangle leaves out the drop-down arrow; every item is measured with
    // 4 px added, not only the current one.
    const int room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    const QFontMetrics fm(c->font());
    for (int i = 0; i < c->count(); ++i) cut(out, path, c->itemText(i), fm.horizontalAdvance(c->itemText(i)) + 4, room);
}

void lineEditCut(const QLineEdit* e, const QString& path, QStringList& out) {
    // Non-Normal echo modes are skipped, since the characters drawn are not text().
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return;
    const QMargins m = e->textMargins();
    // The room is the contents width less the text margins and 4 px.
    const int room = e->contentsRect().width() - m.left() - m.right() - 4;
    cut(out, path, e->text(), e->fontMetrics().horizontalAdvance(e->text()), room);
}

// The rows of a view: each shown cell's text inside its column.
void viewCut(const QAbstractItemView* v, const QString& path, QStringList& out) {
    const QAbstractItemModel* m = v->model();
    if (!m) return;
    const auto* table = qobject_cast<const QTableView*>(v);
    const auto* tree = qobject_cast<const QTreeView*>(v);
    const QFontMetrics fm(v->font());
    // Only the first 200 rows are measured, which bounds the time spent on large models.
    const int rows = std::min(m->rowCount(), 200);
    for (int c = 0; c < m->columnCount(); ++c) {
        if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c))) continue;
        int width = v->viewport()->width();
        if (table) width = table->columnWidth(c);
        else if (tree) width = tree->columnWidth(c) - (c == 0 ? tree->indentation() : 0);
        // A stretched last section is at least as wide as the viewport space left after the
        // section's start.
        if (tree && c == tree->header()->count() - 1 && tree->header()->stretchLastSection())
            width = std::max(width, v->viewport()->width() - tree->header()->sectionPosition(c));
        for (int r = 0; r < rows; ++r) {
            if (table && table->isRowHidden(r)) continue;
            const QModelIndex i = m->index(r, c);
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            // The focus-frame margin plus 1 comes off each side. A decoration takes the view's
            // icon width plus 4, or 20 px when no icon size is set; a check box takes 20 px.
            int room = width - 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
            if (!i.data(Qt::DecorationRole).isNull()) room -= v->iconSize().isValid() ? v->iconSize().width() + 4 : 20;
            if (i.flags() & Qt::ItemIsUserCheckable) room -= 20;
            // An item's own font role, when set, is used for measuring instead of the view's font.
            const QFont font = i.data(Qt::FontRole).isValid() ? i.data(Qt::FontRole).value<QFont>() : v->font();
            cut(out, QStringLiteral("%1[%2,%3]").arg(path).arg(r).arg(c), text,
                QFontMetrics(font).horizontalAdvance(text), room);
        }
    }
}

void walkTexts(QWidget* w, QWidget* window, const QString& path, QStringList& out) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisibleTo(window) || c->width() <= 0 || c->height() <= 0) continue;
        const QString p = path + QLatin1Char('/') + nameOf(c);
        if (auto* l = qobject_cast<QLabel*>(c)) labelCut(l, p, out);
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) buttonCut(b, p, out);
        else if (auto* cb = qobject_cast<QComboBox*>(c)) comboCut(cb, p, out);
        else if (auto* e = qobject_cast<QLineEdit*>(c)) {
            // A combo box's own line edit is skipped, because comboCut() already measured its
            // entries.
            if (!qobject_cast<QComboBox*>(e->parentWidget())) lineEditCut(e, p, out);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(c)) {
            // Header views are skipped, since they are item views too.
            if (!qobject_cast<QHeaderView*>(v)) viewCut(v, p, out);
        }
        // Unlike walk(), this recursion also enters scroll areas, so the cells and controls inside
        // them are measured.
        walkTexts(c, window, p, out);
    }
}

}  // namespace

QStringList textsCut(QWidget* window) {
    QStringList out;
    walkTexts(window, window, nameOf(window), out);
    return out;
}

}  // namespace tarsel::test
