#include "support/screenfit.h"

#include "shell/context.h"

#include <QAbstractScrollArea>
#include <QWidget>

namespace tarsel::test {
namespace {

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
        if (!c || c->isWindow() || !c->isVisibleTo(window) || c->width() <= 0 || c->height() <= 0) continue;
        const QString p = path + QLatin1Char('/') + nameOf(c);
        const QRect global(c->mapToGlobal(QPoint(0, 0)), c->size());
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
    ctx().gWorkAreaWidth = screen.width() * 15;
    ctx().gWorkAreaHeight = screen.height() * 15;
}

QStringList controlsOutside(QWidget* window, const QRect& screen) {
    QStringList out;
    const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!screen.contains(frame)) out << QStringLiteral("%1: window %2 outside the screen").arg(nameOf(window), rectText(frame));
    walk(window, window, screen, nameOf(window), out);
    return out;
}

}  // namespace tarsel::test
