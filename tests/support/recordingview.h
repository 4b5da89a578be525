#pragma once
// A graph view for tests: it records what the controller told it, in
// order, and with each showPeriod() the period the state held then. Put in
// front of a window (`next`), it hands every call on to it but those it
// holds back (`held`, by name): a window test counts repaints that way
// without painting.
#include "graphwindow/graphcontroller.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <utility>

namespace tarsel::test {

// The period as the boxes show it: texts and tags of both boxes, the quick
// selection, the pending reload.
QString shownPeriod(const viewer::GraphState& s);
// The axes as the settings panel's boxes show them: each axis's texts.
QString shownAxes(const viewer::GraphState& s);

class RecordingView : public viewer::GraphView {
public:
    explicit RecordingView(const viewer::GraphState& state, viewer::GraphView* next = nullptr)
        : state_(state), next_(next) {}

    QStringList calls;          // every call, by name ("showPeriod", "selectionChanged energy", ...)
    QStringList periodsShown;   // shownPeriod() at each showPeriod()
    QStringList axesShown;      // shownAxes() at each showAxes()
    QSet<QString> held;         // calls not handed on to `next`
    bool palette = false;       // paletteOpen() without `next` and paletteState
    std::function<bool()> paletteState;
    std::function<void(bool energy)> onSelectionChanged;
    std::function<void(const QString& call)> onCall;  // at each call, before it is handed on

    int count(const QString& call) const { return int(calls.count(call)); }
    void clear() {
        calls.clear();
        periodsShown.clear();
        axesShown.clear();
    }

    // A repaint held back (or with no window behind) is done at once: what
    // follows it runs.
    void repaintGraph(std::function<void()> then) override {
        calls << QStringLiteral("repaintGraph");
        if (onCall) onCall(QStringLiteral("repaintGraph"));
        if (next_ && !held.contains(QStringLiteral("repaintGraph"))) next_->repaintGraph(std::move(then));
        else if (then) then();
    }
    void listRebuilding() override { on("listRebuilding", &GraphView::listRebuilding); }
    void listRebuilt() override { on("listRebuilt", &GraphView::listRebuilt); }
    void showSelection() override { on("showSelection", &GraphView::showSelection); }
    void showPeriod() override {
        periodsShown << shownPeriod(state_);
        on("showPeriod", &GraphView::showPeriod);
    }
    void showAxes() override {
        axesShown << shownAxes(state_);
        on("showAxes", &GraphView::showAxes);
    }
    void showConfigPeriods() override { on("showConfigPeriods", &GraphView::showConfigPeriods); }
    void showStatsShown() override { on("showStatsShown", &GraphView::showStatsShown); }
    void showViewSettings() override { on("showViewSettings", &GraphView::showViewSettings); }
    void showRangesFound() override { on("showRangesFound", &GraphView::showRangesFound); }
    bool paletteOpen() const override {
        if (paletteState) return paletteState();
        return next_ ? next_->paletteOpen() : palette;
    }
    void selectionChanged(bool energyButtons) override {
        const QString name = energyButtons ? QStringLiteral("selectionChanged energy") : QStringLiteral("selectionChanged");
        calls << name;
        if (onSelectionChanged) onSelectionChanged(energyButtons);
        if (next_ && !held.contains(QStringLiteral("selectionChanged"))) next_->selectionChanged(energyButtons);
    }
    void LoadProfiles() override { on("LoadProfiles", &GraphView::LoadProfiles); }
    void btnLeyenda_Click() override { on("btnLeyenda_Click", &GraphView::btnLeyenda_Click); }
    void pintaLeyendaCOOR() override { on("pintaLeyendaCOOR", &GraphView::pintaLeyendaCOOR); }
    void clearReadouts() override { on("clearReadouts", &GraphView::clearReadouts); }
    void PintaComponentes() override { on("PintaComponentes", &GraphView::PintaComponentes); }
    void Statistics() override { on("Statistics", &GraphView::Statistics); }
    void ExportTable() override { on("ExportTable", &GraphView::ExportTable); }
    void ExportGraphic() override { on("ExportGraphic", &GraphView::ExportGraphic); }
    void Imprimir() override { on("Imprimir", &GraphView::Imprimir); }

private:
    void on(const char* name, void (GraphView::*step)()) {
        const QString n = QString::fromLatin1(name);
        calls << n;
        if (onCall) onCall(n);
        if (next_ && !held.contains(n)) (next_->*step)();
    }
    const viewer::GraphState& state_;
    viewer::GraphView* next_;
};

// The controller's state for a test to arrange directly, as a fixture
// does: the program writes it only through the controller's commands (its
// state() is read-only). The state is the controller's own member, never a
// const object.
inline viewer::GraphState& stateOf(viewer::GraphController& c) {
    return const_cast<viewer::GraphState&>(std::as_const(c).state());
}

// A controller under test, its state as `state`.
struct ControllerUnderTest {
    viewer::GraphController controller;
    viewer::GraphState& state = stateOf(controller);
};

// Puts `view` in front of the controller's view for its life; the view
// before (`back`, the window) is attached again at the end.
class ViewInFront {
public:
    ViewInFront(viewer::GraphController& c, viewer::GraphView& view, viewer::GraphView* back) : c_(c), back_(back) {
        c_.attach(&view);
    }
    ~ViewInFront() { c_.attach(back_); }
    ViewInFront(const ViewInFront&) = delete;
    ViewInFront& operator=(const ViewInFront&) = delete;

private:
    viewer::GraphController& c_;
    viewer::GraphView* back_;
};

}  // namespace tarsel::test
