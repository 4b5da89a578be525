#pragma once
// A full-size window of the program: it fills the work area, has a top bar
// `barraTop` with its picture buttons and captions, a side bar `Lateral`
// below it, and a button bar `MiBtn` whose clicks go to MiBtn_Click.
#include "shell/ui/buttonbar.h"
#include "shell/ui/pictures.h"
#include "shell/ui/tarselwindow.h"

#include <QLabel>

namespace tarsel::ui {

// The work area in pixels: from the context (gWorkAreaWidth and
// gWorkAreaHeight, twips) once start-up has set it, else the screen's.
QRect workAreaPixels();

// A rounded light panel (a frame of the window) named `name`.
QWidget* makeFrame(QWidget* parent, const QString& name);

// The top bar: a gradient with the product name at its right.
// The product's name at the right is left out where the bar's buttons need
// the whole width (`wordmark` false). File dialogs stand clear of it.
class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(QWidget* parent, bool wordmark = true);
protected:
    void paintEvent(QPaintEvent* e) override;
private:
    bool wordmark_;
};

class FullWindow : public TarselWindow {
    Q_OBJECT
public:
    FullWindow(const QString& name, int buttonCount, ButtonBarRules rules);

    ButtonBar& buttons() { return *bar_; }
    QWidget* barraTop() const { return barraTop_; }
    QWidget* lateral() const { return lateral_; }

    // PintaBtn(Index), public as in every window with a button bar.
    void PintaBtn(int index) { bar_->pintaBtn(index); }

    static constexpr int kTopBarHeight = 1140;   // twips
    static constexpr int kTopButtonWidth = 1200; // twips

    // A top-bar button: its picture, the caption under it and MiBtn(index)
    // over both, in slot `slot` from the left (negative: from the right).
    struct TopButton {
        QLabel* picture = nullptr;
        QLabel* caption = nullptr;
    };
    TopButton addTopButton(int index, Picture pic, const QString& caption, int slot);
    // The click on button `index` of the bar.
    virtual void MiBtn_Click(int index) = 0;

protected:
    // Sizes the window to the work area, lays out the two bars.
    void fitWorkArea();
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void placeTopButtons();
    struct Slot {
        int index;
        int slot;
        TopButton parts;
    };
    QList<Slot> topButtons_;
    ButtonBar* bar_;
    TopBar* barraTop_;
    QWidget* lateral_;
};

// A label with plain text (outside texts never render as rich text).
QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name = QString());
// A tooltip text that shows outside text exactly as it stands: markup in
// it is escaped, never rendered ("" stays "", no tooltip).
QString plainToolTip(const QString& text);
// The design's Arial in `points`, bold or not.
QFont arialFont(double points, bool bold);

}  // namespace tarsel::ui
