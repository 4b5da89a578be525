/*
 * Builds the block map panel and paints its buttons. Command8_Click reads the ring variables,
 * writes their summary into the details label, and lets scanBlockMap call PintaBloque once per
 * block. PintaBloque takes each button's place from layout_, which hands out successive twips
 * rectangles, and appends a button when the index reaches the end of imgBlock. Button 0 exists
 * from construction. removeExtraButtons deletes all the others before a new scan or a layout test.
 */
#include "devicelink/ui/blockmappanel.h"

#include "platform/messages.h"
#include "shell/language.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarsel {
namespace {

// Integer division truncates: 4800 twips give 320 px, and 20 twips give 1 px.
int px(int twips) { return twips / BlockMapPanel::kTwipsPerPixel; }

void placeButton(QToolButton* b, const TwipsRect& r) { b->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height)); }

}  // namespace

BlockMapPanel::BlockMapPanel(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("Frame2"));
    auto* layout = new QVBoxLayout(this);
    frameBlocks = new QFrame(this);
    frameBlocks->setObjectName(QStringLiteral("frameBlocks"));
    frameBlocks->setFrameShape(QFrame::Box);
    frameBlocks->setMinimumSize(px(4800), px(2400));
    Command8 = new QPushButton(QStringLiteral("Lee/Analiza Bloques"), this);
    Command8->setObjectName(QStringLiteral("Command8"));
    Command3 = new QPushButton(QStringLiteral("Blocks"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->hide();
    ownDetails_ = new QLabel(this);
    ownDetails_->setTextFormat(Qt::PlainText);
    ownDetails_->setFont(QFont(QStringLiteral("monospace")));
    // details_ is a QPointer, so a label set from outside that is later deleted reads as null and
    // the summary is skipped.
    details_ = ownDetails_;
    layout->addWidget(frameBlocks, 1);
    layout->addWidget(ownDetails_);
    layout->addWidget(Command8);
    layout->addWidget(Command3);

    // imgBlock(0) exists from the start, unpainted and hidden until a scan.
    imgBlock << makeButton();
    placeButton(imgBlock[0], BlockButtonLayout::kFirst);
    imgBlock[0]->hide();

    connect(Command8, &QPushButton::clicked, this, &BlockMapPanel::Command8_Click);
    connect(Command3, &QPushButton::clicked, this, &BlockMapPanel::Command3_Click);
}

void BlockMapPanel::setDetailsLabel(QLabel* label) {
    // A null label restores the panel's own label. The own label is hidden whenever another label
    // receives the summary.
    details_ = label ? label : ownDetails_;
    ownDetails_->setVisible(details_ == ownDetails_);
}

QToolButton* BlockMapPanel::makeButton() {
    auto* b = new QToolButton(frameBlocks);
    b->setObjectName(QStringLiteral("imgBlock"));
    b->setAutoFillBackground(true);
    b->setAutoRaise(false);
    return b;
}

void BlockMapPanel::removeExtraButtons() {
    while (imgBlock.size() > 1) delete imgBlock.takeLast();
}

void BlockMapPanel::PintaBloque(int index, const QString& state, const QString& tooltip) {
    // index may equal the list size, which appends a new button, but may not go past it. Blocks
    // must therefore arrive in order without gaps.
    if (index < 0 || index > imgBlock.size()) return;
    // With no layout, or at index 0, the layout restarts from the frame's current width in twips.
    // It then skips index rectangles so that rectangle `index` comes next. For example, index 3
    // skips three rectangles and the button gets the fourth.
    if (index == 0 || !layout_) {
        layout_.emplace(frameBlocks->width() * kTwipsPerPixel);
        for (int i = 0; i < index; ++i) layout_->next();
    }
    const TwipsRect r = layout_->next();
    if (index == imgBlock.size()) imgBlock << makeButton();
    QToolButton* b = imgBlock[index];
    placeButton(b, r);
    b->setToolTip(tooltip);
    b->show();
    QColor colour;
    if (state == QLatin1String("FULL")) colour = QColor(255, 0, 0);
    else if (state == QLatin1String("EMPTY")) colour = QColor(0, 0, 255);
    // Any state other than FULL or EMPTY leaves the style sheet alone, so the button keeps its
    // earlier colour.
    if (colour.isValid()) b->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #303030;").arg(colour.name()));
}

void BlockMapPanel::Command8_Click() {
    // scanning_ refuses a second scan while the reads of this one let clicks through.
    if (scanning_) return;
    scanning_ = true;
    QPointer<BlockMapPanel> self(this);
    QStringList missing;
    const std::optional<RingVariables> ring = readRingVariables(&missing);
    // The read can run events. If the panel was deleted meanwhile, nothing of it is touched,
    // including scanning_.
    if (!self) return;
    if (!ring) {
        scanning_ = false;
        myMsg(Translate("DEVICE", "6") + QLatin1Char(' ') + missing.join(QStringLiteral(", ")), 16,
              QStringLiteral("Tarsel 1000"));
        return;
    }
    if (details_) details_->setText(ringSummary(*ring));
    // A scan shows the ring as it is now: buttons of an earlier, longer
    // scan are removed.
    removeExtraButtons();
    // Resetting the layout makes the first PintaBloque start from the frame's current width.
    layout_.reset();
    scanBlockMap(*ring, [&](int index, const BlockState& s) {
        // Once the panel is gone, the callback paints nothing and returns false.
        if (!self) return false;
        PintaBloque(index, s.full ? QStringLiteral("FULL") : QStringLiteral("EMPTY"), s.tooltip);
        return true;
    });
    if (self) scanning_ = false;
}

void BlockMapPanel::Command3_Click() {
    removeExtraButtons();
    layout_.emplace(frameBlocks->width() * kTwipsPerPixel);
    // Buttons 1 to 50 follow button 0's rectangle, giving 51 buttons in all.
    layout_->next();  // imgBlock(0) keeps its place
    for (int index = 1; index <= 50; ++index) {
        imgBlock << makeButton();
        placeButton(imgBlock.last(), layout_->next());
        imgBlock.last()->show();
    }
}

}  // namespace tarsel
