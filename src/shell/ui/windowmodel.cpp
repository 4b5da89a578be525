/*
 * Keeps a registry of window factories by name and a table of loaded windows held by QPointer, so
 * a deleted window reads as null. Each tracked window's visibility change or destruction schedules
 * a zero-delay check. When that check finds no visible window and no Hold alive, endProgram
 * unloads everything and calls the end handler or leaves the event loop. transfer shows the target
 * before unloading the caller, and showMainMenu unloads the menu first so it is rebuilt each time.
 */
#include "shell/ui/windowmodel.h"

#include "platform/trace.h"
#include "shell/ui/tarselwindow.h"

#include <QCoreApplication>

namespace tarsel {

WindowModel::WindowModel() {
    // The check runs after the current event: a transition shows its
    // target and unloads its caller within one handler, in either order.
    checkTimer_.setSingleShot(true);
    checkTimer_.setInterval(0);
    connect(&checkTimer_, &QTimer::timeout, this, &WindowModel::checkVisible);
}

WindowModel& WindowModel::instance() {
    static WindowModel* m = new WindowModel;  // lives for the whole process
    return *m;
}

void WindowModel::registerWindow(const QString& name, Factory factory) {
    factories_.insert(name, std::move(factory));
}

void WindowModel::registerDefault(const QString& name, Factory factory) {
    if (!factories_.contains(name)) factories_.insert(name, std::move(factory));
}

bool WindowModel::isRegistered(const QString& name) const { return factories_.contains(name); }

ui::TarselWindow* WindowModel::loaded(const QString& name) const {
    auto it = windows_.constFind(name);
    // A window still unloading counts as not loaded, so load() builds a fresh one under the same
    // name while the old one waits for deleteLater.
    if (it == windows_.constEnd() || !*it || (*it)->unloading()) return nullptr;
    return it->data();
}

ui::TarselWindow* WindowModel::load(const QString& name) {
    if (ui::TarselWindow* w = loaded(name)) return w;
    auto f = factories_.constFind(name);
    // Once the program has ended no new window is made; a factory may also return nullptr, which
    // is passed on untracked.
    if (f == factories_.constEnd() || ended_) return nullptr;
    ui::TarselWindow* w = (*f)();
    if (w) track(w);
    return w;
}

ui::TarselWindow* WindowModel::show(const QString& name) {
    ui::TarselWindow* w = load(name);
    if (!w) return nullptr;
    // A kept window minimised before it was hidden comes back in its
    // normal state: shown iconic, the program would seem to open nothing.
    if (w->windowState() & Qt::WindowMinimized) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void WindowModel::unload(const QString& name) {
    ui::TarselWindow* w = loaded(name);
    // The entry goes even when the window is already unloading or deleted, so the name's next load
    // builds anew.
    windows_.remove(name);
    if (!w) return;
    // Its signals stop reaching the model; the single check scheduled below covers this unload.
    w->disconnect(this);
    w->unload();
    scheduleCheck();
}

void WindowModel::adopt(ui::TarselWindow* window) {
    if (window) track(window);
}

void WindowModel::track(ui::TarselWindow* w) {
    // Inserting replaces any older entry of the same name, such as a window still being deleted.
    windows_.insert(w->windowName(), w);
    connect(w, &ui::TarselWindow::visibilityChanged, this, &WindowModel::scheduleCheck);
    connect(w, &QObject::destroyed, this, &WindowModel::scheduleCheck);
}

ui::TarselWindow* WindowModel::showMainMenu() {
    unload(window::kMainMenu);
    return show(window::kMainMenu);
}

ui::TarselWindow* WindowModel::transfer(ui::TarselWindow* from, const QString& target) {
    ui::TarselWindow* w = target == window::kMainMenu ? showMainMenu() : show(target);
    // from stays when no target was made, and when show returned from itself (its own name, still
    // loaded).
    if (from && w && from != w) from->unload();
    return w;
}

bool WindowModel::anyVisible() const {
    for (const auto& w : windows_)
        if (w && !w->unloading() && w->isVisible()) return true;
    return false;
}

QStringList WindowModel::loadedNames() const {
    QStringList names;
    for (auto it = windows_.constBegin(); it != windows_.constEnd(); ++it)
        if (*it && !(*it)->unloading()) names << it.key();
    names.sort();
    return names;
}

void WindowModel::endProgram(const QString& reason, int exitCode) {
    if (ended_) return;
    ended_ = true;
    exitCode_ = exitCode;
    // The table is emptied before any window closes, so loaded() and anyVisible() see nothing
    // while the windows go and the handler runs.
    const auto windows = windows_;
    windows_.clear();
    for (const auto& w : windows) {
        if (!w) continue;
        w->disconnect(this);
        w->unload();
    }
    if (endHandler_) {
        // A set handler takes the place of both the trace line and the exit.
        endHandler_(reason, exitCode);
        return;
    }
    trace::programEnd(reason, exitCode);
    QCoreApplication::exit(exitCode);
}

void WindowModel::setEndHandler(EndHandler handler) { endHandler_ = std::move(handler); }

void WindowModel::release() {
    // A release without a hold cannot drive the count below zero. At zero a check is scheduled:
    // when the start-up Hold ends with no window shown, the program then ends.
    if (holds_ > 0) --holds_;
    if (holds_ == 0) scheduleCheck();
}

void WindowModel::scheduleCheck() {
    // After the end no check is needed; while one is pending, further requests fold into it.
    if (ended_ || checkTimer_.isActive()) return;
    checkTimer_.start();
}

void WindowModel::checkVisible() {
    if (ended_ || holds_ > 0) return;
    if (!anyVisible()) endProgram(QStringLiteral("no window left"), 0);
}

void WindowModel::reset() {
    for (const auto& w : windows_) {
        if (!w) continue;
        w->disconnect(this);
        // Deleted at once rather than later, after disconnecting, so no destroyed signal schedules
        // a check on the cleared model.
        delete w.data();
    }
    windows_.clear();
    factories_.clear();
    endHandler_ = nullptr;
    holds_ = 0;
    checkTimer_.stop();
    ended_ = false;
    exitCode_ = 0;
}

}  // namespace tarsel
