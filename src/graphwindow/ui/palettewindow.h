#pragma once
// The colour palette `LaPaleta`: 84 fixed swatches `paleta(0..83)` in a
// frame over the window (24 show outside the laboratory variant). It opens
// for one probe row next to that row's swatch, kept inside the window at
// the bottom; a click on a swatch reports the row and the swatch and
// closes it.
#include <QObject>
#include <array>

class QFrame;
class QLabel;

namespace tarsel::viewer::ui {

class PaletteWindow : public QObject {
    Q_OBJECT
public:
    explicit PaletteWindow(QFrame* frame, QObject* parent = nullptr);

    // The frame's height for the variant (the rest of the swatches cut).
    void setLaboratory(bool laboratory);
    // Opens for probe row `row` at (left, top) in the window's twips; the
    // bottom edge stays inside the window.
    void open(int row, double leftTwips, double topTwips);
    void close();
    bool isOpen() const;
    // LaPaleta Tag: the row whose colour is being chosen (-1 when closed).
    int row() const { return row_; }

    QLabel* paleta(int index) const { return index >= 0 && index < 84 ? swatches_[index] : nullptr; }
    QFrame* frame() const { return frame_; }

signals:
    // paleta_Click: swatch `swatch` chosen for row `row`.
    void picked(int row, int swatch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* frame_;
    std::array<QLabel*, 84> swatches_{};
    int row_ = -1;
};

}  // namespace tarsel::viewer::ui
