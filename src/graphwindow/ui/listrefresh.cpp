/*
 * Lets the current graph window run its own code around every probe-list rebuild. One process-wide
 * `Refresh` record holds the owner and its two callbacks. `installListRefresh` wraps each of the
 * three `LoadHooks` entries so that a call runs `before`, then the wrapped hook, then `show`. Each
 * callback runs only while the owner's `QPointer` is non-null.
 */
#include "graphwindow/ui/listrefresh.h"

#include <QPointer>

namespace tarsel::viewer::ui {
namespace {

struct Refresh {
    QPointer<QObject> owner;
    std::function<void()> show, before;
};

Refresh& refresh() {
    static Refresh r;
    return r;
}

void showList() {
    Refresh& r = refresh();
    if (r.owner && r.show) r.show();
}

void beforeList() {
    Refresh& r = refresh();
    if (r.owner && r.before) r.before();
}

}  // namespace

void installListRefresh(LoadHooks& hooks) {
    static bool installed = false;
    // The static guard keeps a second call from wrapping the hooks again, which would run the
    // callbacks twice per rebuild.
    if (installed) return;
    installed = true;
    for (auto* hook : {&hooks.GUIProbes, &hooks.CalcNetworks, &hooks.CalcNetworksMinaro}) {
        auto inner = *hook;
        *hook = [inner](GraphState& s) {
            beforeList();
            if (inner) inner(s);
            showList();
        };
    }
}

void setListRefresh(QObject* owner, std::function<void()> show, std::function<void()> before) {
    refresh() = {owner, std::move(show), std::move(before)};
}

}  // namespace tarsel::viewer::ui
