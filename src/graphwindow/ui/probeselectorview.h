#pragma once
// The probe selector panel: shows the rows of the graph window's state in
// the selector's controls (the window builds OuterPict, InnerPict, vbar,
// row 0 and the search box; this adds the rows above 0 as copies of row 0),
// applies the scroll set-up (after every rebuild and whenever the window
// onto the list or the list changes size) and runs the search box's Enter. The list
// itself is built by the non-widget probe model (viewer/probeselector.h).
#include "viewer/graphstate.h"
#include "viewer/probesources.h"

#include <QObject>
#include <QFont>
#include <QPointer>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace tarsel::viewer::ui {

struct SelectorControls {
    QWidget* OuterPict = nullptr;
    QWidget* InnerPict = nullptr;
    QScrollBar* vbar = nullptr;
    QLabel *lblSonda0 = nullptr, *lblTipo0 = nullptr, *lblColor0 = nullptr;
    QLineEdit* txtSearch = nullptr;        // may be null
    QWidget* frameRegenerando = nullptr;  // may be null
    QWidget* noticeArea = nullptr;        // the notice is centred over it (may be null)
};

// The part of the window's state the selector shows: the probe list (its
// rows and how many of them form the current list).
struct SelectorState {
    const ProbeList& probes;
    static SelectorState of(const GraphState& s) { return {s.probes}; }
};

class ProbeSelectorView : public QObject {
    Q_OBJECT
public:
    ProbeSelectorView(const SelectorState& state, const SelectorControls& controls, QObject* parent = nullptr);

    // Shows rows 0..probes.size()-1 as the state holds them (names, type
    // texts and colours, tooltips, visibility, tops in millimetres); label
    // elements above the state's rows are removed. Then SetScrollBar.
    void showRows();
    // SetScrollBar: sizes the inner panel and shows or hides the bar.
    void SetScrollBar();
    // The notice frameRegenerando, shown (and painted at once) while a
    // Minaro list is rebuilt or searched, centred over the notice area
    // (the graph's place), as the repaint shows it.
    void showRegenerating(bool on);

    // The labels of row i (nullptr when not loaded).
    QLabel* lblSonda(int i) const;
    QLabel* lblTipo(int i) const;
    QLabel* lblColor(int i) const;
    int loadedRows() const { return int(rows_.size()); }

    // What Enter in the search box runs with the box's text: the window's
    // own list rebuild for it (GUIProbes with the selection taken back, the
    // digital lanes; the rows come back to showRows). Nothing is rebuilt
    // while it is empty.
    std::function<void(const QString&)> search;

    enum class RowPart { None, Name, Type, Swatch };

signals:
    // A press of any button on a part of row `row`, with the keys held.
    void rowPressed(int row, RowPart part, Qt::MouseButton button, Qt::KeyboardModifiers keys);
    // A left click on row `row` (its swatch, name or type): selects or
    // deselects the probe.
    void swatchClicked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QPointer<QLabel> sonda, tipo, color;
    };
    void ensureRows(int count);
    void searchEntered();

    SelectorState s_;
    SelectorControls c_;
    std::vector<Row> rows_;
    QFont unitFont_;  // the unit column's design font; a unit too wide for it is shown smaller
    bool settingUp_ = false;
};

}  // namespace tarsel::viewer::ui
