#pragma once
// Frame2: the block map panel of the download window. Command8 reads the
// ring and paints one small button per block (red: a block header record
// starts in its first 128 bytes; blue: it does not) inside frameBlocks;
// Command3 (hidden) lays out 50 blank buttons to try the layout. The
// reading and judging is done by devicelink/services/blockmap.h.
#include "devicelink/services/blockmap.h"

#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPointer>

class QFrame;
class QPushButton;
class QToolButton;

namespace tarsel {

class BlockMapPanel : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kTwipsPerPixel = 15;

    explicit BlockMapPanel(QWidget* parent = nullptr);

    // The details box that gets the ring summary (the download window's
    // lblDetallesAvanzado); the panel's own label when not set.
    void setDetailsLabel(QLabel* label);

    void Command8_Click();
    void Command3_Click();
    // Places button `index` (0: the first one), sets its tooltip, shows it
    // and colours it by state ("FULL" red, "EMPTY" blue, else unchanged).
    void PintaBloque(int index, const QString& state, const QString& tooltip);

    QPushButton* scanButton() const { return Command8; }
    QPushButton* layoutButton() const { return Command3; }
    QFrame* blocksArea() const { return frameBlocks; }
    const QList<QToolButton*>& blockButtons() const { return imgBlock; }
    QLabel* detailsLabel() const { return details_; }

private:
    QToolButton* makeButton();
    void removeExtraButtons();

    QFrame* frameBlocks = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* ownDetails_ = nullptr;
    QPointer<QLabel> details_;
    QList<QToolButton*> imgBlock;
    std::optional<BlockButtonLayout> layout_;
    bool scanning_ = false;
};

}  // namespace tarsel
