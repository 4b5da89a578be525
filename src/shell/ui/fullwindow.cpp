/*
 * Supplies the full-size window frame and small helpers for labels, tooltips, fonts and panels.
 * FullWindow creates the top bar, the side panel and a ButtonBar over the window, and sends bar
 * clicks to the virtual MiBtn_Click. On every resize it lays out both bars again and moves the top
 * buttons. addTopButton records a picture and caption in barraTop together with the bar index.
 * placeTopButtons puts each slot's picture, caption and matching MiBtn at the same x. The window
 * paints its own gradient background and the side bar's accent strip.
 */
#include "shell/ui/fullwindow.h"

#include "platform/ui/clearstrips.h"
#include "shell/context.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>

namespace tarsel::ui {
namespace {
constexpr int kLateralWidth = 165;  // twips
constexpr int kTopPicture = 36;     // pixels
}  // namespace

QRect workAreaPixels() {
    const AppContext& c = ctx();
    // Context values of 0 or below mean not set; then the primary screen's available geometry is
    // used, and with no screen a fixed 1024 by 768.
    if (c.gWorkAreaWidth > 0 && c.gWorkAreaHeight > 0)
        return QRect(0, 0, px(c.gWorkAreaWidth), px(c.gWorkAreaHeight));
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name) {
    auto* l = new QLabel(text, parent);
    // Plain text format, so markup in outside text is shown as written.
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) return {};
    // convertFromPlainText escapes markup; WhiteSpacePre keeps spaces and line breaks as they
    // stand.
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

QFont arialFont(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

TopBar::TopBar(QWidget* parent, bool wordmark) : QWidget(parent), wordmark_(wordmark) {
    setObjectName(QStringLiteral("barraTop"));
    // Its buttons' captions stay in view while a file dialog is open.
    platform::markClearStrip(this);
}

void TopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, palette::kBarLight);
    g.setColorAt(1, palette::kBar);
    p.fillRect(rect(), g);
    // A 3-pixel accent line along the bottom edge, drawn even without the wordmark.
    p.fillRect(QRect(0, height() - 3, width(), 3), palette::kAccent);
    if (!wordmark_) return;
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(26);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(f);
    // Both texts end 24 pixels from the right: the name is centred in the area above the bottom 22
    // pixels, the subtitle in an 18-pixel band starting 30 pixels above the bottom.
    const QRect text(0, 0, width() - 24, height() - 22);
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("TARSEL"));
    f.setPixelSize(11);
    f.setBold(false);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(f);
    p.setPen(QColor(200, 214, 230));
    p.drawText(QRect(0, height() - 30, width() - 24, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("DATA MANAGER"));
}

FullWindow::FullWindow(const QString& name, int buttonCount, ButtonBarRules rules) : TarselWindow(name) {
    setAutoFillBackground(true);
    barraTop_ = new TopBar(this);
    lateral_ = new QWidget(this);
    lateral_->setObjectName(QStringLiteral("Lateral"));
    bar_ = new ButtonBar(this, buttonCount, rules);
    // Moves over the top bar also clear the highlight, besides the moves over the window that the
    // ButtonBar constructor already watches.
    bar_->clearOnMouseMove(barraTop_);
    connect(bar_, &ButtonBar::clicked, this, [this](int index) { MiBtn_Click(index); });
}

void FullWindow::fitWorkArea() {
    setGeometry(workAreaPixels());
}

void FullWindow::resizeEvent(QResizeEvent* e) {
    TarselWindow::resizeEvent(e);
    barraTop_->setGeometry(0, 0, width(), px(kTopBarHeight));
    // The side bar starts just under the top bar and takes the remaining height, clamped at 0.
    const int below = barraTop_->geometry().bottom() + 1;
    lateral_->setGeometry(0, below, px(kLateralWidth), qMax(0, height() - below));
    placeTopButtons();
}

void FullWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, px(kTopBarHeight), 0, height());
    g.setColorAt(0, QColor(232, 237, 243));
    g.setColorAt(1, QColor(208, 216, 226));
    p.fillRect(rect(), g);
    QLinearGradient side(0, 0, px(kLateralWidth), 0);
    side.setColorAt(0, palette::kAccent);
    side.setColorAt(1, palette::kAccent.lighter(125));
    p.fillRect(QRect(0, px(kTopBarHeight), px(kLateralWidth), height()), side);
}

FullWindow::TopButton FullWindow::addTopButton(int index, Picture pic, const QString& caption, int slot) {
    TopButton b;
    b.picture = new QLabel(barraTop_);
    b.picture->setPixmap(picture(pic, kTopPicture));
    b.picture->setAlignment(Qt::AlignCenter);
    b.caption = plainLabel(caption, barraTop_);
    b.caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    b.caption->setStyleSheet(QStringLiteral("color: white;"));
    topButtons_ << Slot{index, slot, b};
    placeTopButtons();
    return b;
}

void FullWindow::placeTopButtons() {
    const int w = px(kTopButtonWidth);
    for (const Slot& s : topButtons_) {
        // Non-negative slots count from the left edge, negative ones from the right: with w of 80
        // and a width of 1000, slot 1 starts at 92 and slot -1 at 908.
        const int x = s.slot >= 0 ? 12 + s.slot * w : width() - 12 - (-s.slot) * w;
        s.parts.picture->setGeometry(x, 6, w, kTopPicture + 4);
        s.parts.caption->setGeometry(x, kTopPicture + 12, w, 20);
        // button returns null for an index outside the bar, and such a top button is drawn with no
        // hot area.
        if (ui::MiBtn* hot = bar_->button(s.index)) {
            hot->setGeometry(x, 2, w, px(kTopBarHeight) - 6);
            // Raised above the picture and caption so the hot area gets the mouse.
            hot->raise();
        }
    }
}

QWidget* makeFrame(QWidget* parent, const QString& name) {
    auto* f = new QWidget(parent);
    f->setObjectName(name);
    // Without this attribute a plain QWidget does not paint its style sheet background.
    f->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps this panel style from passing to child widgets.
    f->setStyleSheet(QStringLiteral("#%1 { background: #f4f6f9; border: 1px solid #c4ccd6; border-radius: 8px; }")
                         .arg(name));
    return f;
}

}  // namespace tarsel::ui
