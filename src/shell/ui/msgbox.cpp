#include "shell/ui/msgbox.h"

#include "platform/messagestyle.h"
#include "platform/ui/platformbox.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "shell/ui/pictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

namespace tarsel::ui {
namespace {

// Layout in twips (15 per pixel).
constexpr int kWidth = 6600;
constexpr int kHeight = 3000;
constexpr int kTitleHeight = 480;
constexpr int kTextLeft = 1230;
constexpr int kTextWidth = 5100;
constexpr int kTextTop = 1000;       // usual place of the text
constexpr int kTextTopMoved = 650;   // a long text moves up to make room
constexpr int kInputTop = 1770;
constexpr int kInputHeight = 390;
constexpr int kButtonTop = 2400;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 420;
constexpr int kIconSide = 44;        // pixels

std::function<void(MsgBoxWindow*)>& shownHook() {
    static std::function<void(MsgBoxWindow*)> hook;
    return hook;
}

}  // namespace

MsgBoxWindow::MsgBoxWindow() : TarselWindow(QStringLiteral("frmmymsg")) {
    // The caller owns the box and deletes it once it has the answer.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A dialog, so that the window manager keeps it above the window it
    // was shown over (its transient parent): a full-size window without
    // frame counts as full-screen for some window managers (Openbox), and
    // a focused full-screen window goes above even "stays on top" windows.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFocusPolicy(Qt::StrongFocus);
    resize(px(kWidth), px(kHeight));

    lblTITULO_ = new QLabel(QStringLiteral("Titulo"), this);
    lblTITULO_->setObjectName(QStringLiteral("lblTITULO"));
    lblTITULO_->setTextFormat(Qt::PlainText);
    lblTITULO_->setGeometry(0, 0, px(kWidth), px(kTitleHeight));
    lblTITULO_->setIndent(12);
    lblTITULO_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));

    eltexto_ = new QLabel(QStringLiteral("Mensaje"), this);
    eltexto_->setObjectName(QStringLiteral("eltexto"));
    eltexto_->setTextFormat(Qt::PlainText);
    eltexto_->setWordWrap(true);
    eltexto_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Holds the text when it is too long for the screen (a list of
    // thousands of names): the box stays on the screen and the text
    // scrolls between the title and the buttons.
    textScroll_ = new QScrollArea(this);
    textScroll_->setObjectName(QStringLiteral("textScroll"));
    textScroll_->setFrameShape(QFrame::NoFrame);
    textScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textScroll_->setWidgetResizable(false);
    // The buttons keep the keyboard: Enter answers as in any box.
    textScroll_->setFocusPolicy(Qt::NoFocus);
    textScroll_->viewport()->setAutoFillBackground(false);
    textScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    listLabel_ = new QLabel;
    listLabel_->setObjectName(QStringLiteral("textList"));
    listLabel_->setTextFormat(Qt::PlainText);
    listLabel_->setWordWrap(true);
    listLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    textScroll_->setWidget(listLabel_);
    textScroll_->hide();

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setGeometry(px(360), px(900), kIconSide, kIconSide);
    icon_->hide();

    BTNOK_ = new QPushButton(QStringLiteral("OK"), this);
    BTNOK_->setObjectName(QStringLiteral("BTNOK"));
    BTNSI_ = new QPushButton(this);
    BTNSI_->setObjectName(QStringLiteral("BTNSI"));
    BTNNO_ = new QPushButton(this);
    BTNNO_->setObjectName(QStringLiteral("BTNNO"));
    // The platform's other buttons, for the styles read as the platform
    // reads them.
    BTNCANCEL_ = new QPushButton(this);
    BTNCANCEL_->setObjectName(QStringLiteral("BTNCANCEL"));
    BTNABORT_ = new QPushButton(this);
    BTNABORT_->setObjectName(QStringLiteral("BTNABORT"));
    BTNRETRY_ = new QPushButton(this);
    BTNRETRY_->setObjectName(QStringLiteral("BTNRETRY"));
    BTNIGNORE_ = new QPushButton(this);
    BTNIGNORE_->setObjectName(QStringLiteral("BTNIGNORE"));
    for (int a : {kStyleOk, kStyleCancel, kStyleAbort, kStyleRetry, kStyleIgnore, kStyleYes, kStyleNo}) {
        QPushButton* b = button(a);
        b->hide();
        b->resize(px(kButtonWidth), px(kButtonHeight));
        connect(b, &QPushButton::clicked, this, [this, a] { answer(a); });
    }

    TEXTOINPUT_ = new QLineEdit(this);
    TEXTOINPUT_->setObjectName(QStringLiteral("TEXTOINPUT"));
    TEXTOINPUT_->hide();
    connect(TEXTOINPUT_, &QLineEdit::returnPressed, this, [this] {
        if (BTNSI_->isVisible()) answer(kAnswerYes);
    });

    cmbInput_ = new QComboBox(this);
    cmbInput_->setObjectName(QStringLiteral("cmbInput"));
    cmbInput_->setEditable(true);
    cmbInput_->setInsertPolicy(QComboBox::NoInsert);
    cmbInput_->hide();

    timer1_.setInterval(kKeepOnTopMs);
    connect(&timer1_, &QTimer::timeout, this, &MsgBoxWindow::keepOnTop);
}

QWidget* MsgBoxWindow::focusedWindow(bool boxes) const {
    // The program's own window that has the focus; not a file or printer
    // dialog (those keep their focus).
    QWidget* active = QApplication::activeWindow();
    if (!active || active == this || (!boxes && qobject_cast<MsgBoxWindow*>(active))) return nullptr;
    return qobject_cast<TarselWindow*>(active);
}

void MsgBoxWindow::keepOnTop() {
    if (!isVisible()) return;
    // Minimised with the window it belongs to: back on the screen.
    if (isMinimized()) showNormal();
    raise();
    // A window of the program other than the one the box belongs to has
    // the focus, so it may lie above the box: the box takes the focus, and
    // with it the top place.
    // Not from another box: a nested box lies above this one on purpose.
    QWidget* other = focusedWindow(false);
    if (other && (!windowHandle() || other->windowHandle() != windowHandle()->transientParent())) activateWindow();
}

MsgBoxWindow::~MsgBoxWindow() {
    if (loop_) loop_->quit();
}

QPushButton* MsgBoxWindow::button(int answer) const {
    switch (answer) {
    case kStyleOk: return BTNOK_;
    case kStyleCancel: return BTNCANCEL_;
    case kStyleAbort: return BTNABORT_;
    case kStyleRetry: return BTNRETRY_;
    case kStyleIgnore: return BTNIGNORE_;
    case kStyleYes: return BTNSI_;
    case kStyleNo: return BTNNO_;
    default: return nullptr;
    }
}

QPushButton* MsgBoxWindow::defaultButton() const {
    for (QPushButton* b : shownButtons_)
        if (b->isDefault()) return b;
    return nullptr;
}

void MsgBoxWindow::setShownHook(std::function<void(MsgBoxWindow*)> hook) { shownHook() = std::move(hook); }

void MsgBoxWindow::prepare(const QString& text, const QString& title, const BoxLook& look, bool moveText) {
    SetCharset(this);
    BTNSI_->setText(Translate(QStringLiteral("GENERAL"), QStringLiteral("9")));
    BTNNO_->setText(Translate(QStringLiteral("GENERAL"), QStringLiteral("10")));
    BTNCANCEL_->setText(Translate(QStringLiteral("GENERAL"), QStringLiteral("11")));
    BTNABORT_->setText(Translate(QStringLiteral("GENERAL"), QStringLiteral("30")));
    BTNRETRY_->setText(Translate(QStringLiteral("GENERAL"), QStringLiteral("31")));
    BTNIGNORE_->setText(Translate(QStringLiteral("GENERAL"), QStringLiteral("32")));
    text_ = keepNumbersWhole(text);
    eltexto_->setText(text_);
    lblTITULO_->setText(title);
    setWindowTitle(title);
    msgResult_ = kNoAnswer;

    iconKind_ = look.icon;
    switch (look.icon) {
    case BoxIcon::Information: icon_->setPixmap(picture(Picture::Information, kIconSide)); break;
    case BoxIcon::Critical: icon_->setPixmap(picture(Picture::Critical, kIconSide)); break;
    case BoxIcon::Question: icon_->setPixmap(picture(Picture::Question, kIconSide)); break;
    case BoxIcon::Exclamation: icon_->setPixmap(picture(Picture::Exclamation, kIconSide)); break;
    case BoxIcon::None: break;
    }
    icon_->setVisible(look.icon != BoxIcon::None);
    shownButtons_.clear();
    for (int a : {kStyleOk, kStyleCancel, kStyleAbort, kStyleRetry, kStyleIgnore, kStyleYes, kStyleNo})
        button(a)->setVisible(look.shows(a));
    for (int a : look.buttons)
        if (QPushButton* b = button(a)) shownButtons_ << b;
    escapeAnswer_ = look.escapeAnswer;
    if (QPushButton* d = button(look.defaultAnswer)) d->setDefault(true);
    layoutControls(moveText);
}

namespace {
// The room a box may take: the screen's, less what its panels hold.
QSize screenRoom() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize();
}
}  // namespace

void MsgBoxWindow::layoutControls(bool moveText) {
    const bool prompt = TEXTOINPUT_->isVisibleTo(this) || cmbInput_->isVisibleTo(this);
    const int textTop = px(moveText ? kTextTopMoved : kTextTop);
    const int textBottom = px(prompt ? kInputTop : kButtonTop) - 8;
    const int room = textBottom - textTop;
    // A word wider than the text (a long path) makes the box wider, up to
    // the screen's width; past it the word is broken where it must be.
    const QFontMetrics fm(eltexto_->font());
    const auto advance = [&fm](const QString& word) { return fm.horizontalAdvance(word); };
    const int margins = px(kWidth) - px(kTextWidth);
    const int screenWidth = screenRoom().width();
    const int textWidth = boxTextWidth(text_, px(kTextWidth), screenWidth > 0 ? screenWidth - margins : 0, advance);
    const QString shown = breakWideWords(text_, textWidth, advance);
    eltexto_->setText(shown);
    const int needed = eltexto_->heightForWidth(textWidth);
    // A text too long for the box makes the box taller, never cut; up to
    // the screen's height, past which the text scrolls, so the title, the
    // icon and the buttons stay on the screen.
    int grow = qMax(0, needed - room);
    const int screen = screenRoom().height();
    const int maxGrow = screen > 0 ? qMax(0, screen - px(kHeight)) : grow;
    if (grow > maxGrow) {
        grow = maxGrow;
        const int height = room + grow;
        // The first line (the sentence that says what the list is) stays
        // in view above the list that scrolls, unless it would take more
        // than half the room itself.
        const qsizetype cut = shown.indexOf(QLatin1Char('\n'));
        QString head = cut < 0 ? QString() : shown.left(cut);
        eltexto_->setText(head);
        int headHeight = head.isEmpty() ? 0 : eltexto_->heightForWidth(textWidth);
        if (headHeight > height / 2) {
            head.clear();
            headHeight = 0;
            eltexto_->setText(head);
        }
        eltexto_->setGeometry(px(kTextLeft), textTop, textWidth, headHeight);
        eltexto_->setVisible(!head.isEmpty());
        const int gap = head.isEmpty() ? 0 : 4;
        textScroll_->setGeometry(px(kTextLeft), textTop + headHeight + gap, textWidth, height - headHeight - gap);
        const int inner = textWidth - textScroll_->verticalScrollBar()->sizeHint().width() - 4;
        listLabel_->setText(breakWideWords(head.isEmpty() ? shown : shown.mid(cut + 1), inner, advance));
        listLabel_->resize(inner, listLabel_->heightForWidth(inner));
        textScroll_->show();
    } else {
        eltexto_->show();
        textScroll_->hide();
        eltexto_->setGeometry(px(kTextLeft), textTop, textWidth, qMax(needed, room));
    }
    TEXTOINPUT_->setGeometry(px(kTextLeft), px(kInputTop) + grow, textWidth, px(kInputHeight));
    cmbInput_->setGeometry(px(kTextLeft), px(kInputTop) + grow, textWidth, px(kInputHeight));
    const int buttonTop = px(kButtonTop) + grow;
    const int w = textWidth + margins;
    lblTITULO_->resize(w, lblTITULO_->height());
    const int bw = px(kButtonWidth);
    // The buttons in a row, centred, 16 pixels apart.
    const int n = int(shownButtons_.size());
    int left = (w - n * bw - (n - 1) * 16) / 2;
    for (QPushButton* b : shownButtons_) {
        b->move(left, buttonTop);
        left += bw + 16;
    }
    resize(w, px(kHeight) + grow);
}

int MsgBoxWindow::wait() {
    // Centred on the screen, on top of every window; never above its top.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + qMax(0, (g.height() - height()) / 2));
    }
    // The box belongs to the program's window that has the focus: the
    // window manager keeps it above that window, also when it is clicked.
    // The transient parent is only a reference: the box stays the caller's.
    winId();
    if (QWidget* owner = focusedWindow(true); owner && windowHandle()) {
        owner->winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
    show();
    raise();
    activateWindow();
    if (TEXTOINPUT_->isVisible()) TEXTOINPUT_->setFocus();
    else if (cmbInput_->isVisible()) cmbInput_->setFocus();
    else if (BTNOK_->isVisible()) BTNOK_->setFocus();
    else if (QPushButton* d = defaultButton()) d->setFocus();
    else setFocus();
    timer1_.start();

    QPointer<MsgBoxWindow> self(this);
    if (shownHook()) shownHook()(this);
    if (self && !answered(msgResult_)) {
        QEventLoop loop;
        loop_ = &loop;
        // Ends when answered, and also when the program quits.
        loop.exec();
        if (self) loop_ = nullptr;
    }
    if (!self) return kAnswerClosed;
    timer1_.stop();
    if (!answered(msgResult_)) msgResult_ = kAnswerClosed;
    if (isVisible()) close();
    return msgResult_;
}

void MsgBoxWindow::answer(int result) {
    if (answered(msgResult_)) return;  // the first answer counts
    msgResult_ = result;
    close();
    if (loop_) loop_->quit();
}

int MsgBoxWindow::runMessage(const QString& text, int style, const QString& title) {
    prepare(text, title, boxLookForStyle(style), textMovesUp(text));
    return wait();
}

QString MsgBoxWindow::runInput(const QString& text, const QString& title) {
    TEXTOINPUT_->clear();
    TEXTOINPUT_->show();
    prepare(text, title, promptLook(), false);
    const int r = wait();
    return promptResult(r, TEXTOINPUT_->text());
}

QString MsgBoxWindow::runChoice(const QString& text, const QString& title, const QStringList& items) {
    timer1_.setInterval(kDialogKeepOnTopMs);
    cmbInput_->clear();
    cmbInput_->addItems(items);
    cmbInput_->setCurrentIndex(-1);
    cmbInput_->setEditText(QString());
    cmbInput_->show();
    prepare(text, title, promptLook(), false);
    const int r = wait();
    return promptResult(r, cmbInput_->currentText());
}

void MsgBoxWindow::closeEvent(QCloseEvent* e) {
    // Closed by the window manager before any answer: answers 0.
    if (!answered(msgResult_)) {
        msgResult_ = kAnswerClosed;
        if (loop_) loop_->quit();
    }
    TarselWindow::closeEvent(e);
}

void MsgBoxWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isVisible() && shownButtons_.contains(focused))
            focused->click();
        else if (BTNOK_->isVisible())
            answer(kAnswerOk);
        else if (QPushButton* d = defaultButton())
            d->click();
        e->accept();
        return;
    }
    // Escape does nothing in the designed styles: a box is answered by a
    // button, Enter or a double-click. A style read as the platform's
    // answers Escape as the platform's box does (Cancel, or a lone OK).
    if (e->key() == Qt::Key_Escape && escapeAnswer_ != 0) answer(escapeAnswer_);
    e->accept();
}

void MsgBoxWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    answer(kAnswerClosed);
}

void MsgBoxWindow::mousePressEvent(QMouseEvent* e) {
    // Dragged by its body with any button but the right one.
    dragging_ = e->button() != Qt::RightButton;
    dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
    e->accept();
}

void MsgBoxWindow::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_ || !(e->buttons() & (Qt::LeftButton | Qt::MiddleButton))) return;
    // The window manager moves the window when it can; else we follow the
    // mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        dragging_ = false;
        return;
    }
    move(e->globalPosition().toPoint() - dragOffset_);
    e->accept();
}

void MsgBoxWindow::mouseReleaseEvent(QMouseEvent* e) {
    dragging_ = false;
    e->accept();
}

void MsgBoxWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette::kPanel);
    paintBoxWindow(p, rect(), px(kTitleHeight), 0);
}

int BoxPresenter::message(const QString& text, int style, const QString& title) {
    auto box = std::make_unique<MsgBoxWindow>();
    return box->runMessage(text, style, title);
}

QString BoxPresenter::input(const QString& text, const QString& title) {
    auto box = std::make_unique<MsgBoxWindow>();
    return box->runInput(text, title);
}

int BoxPresenter::platformBox(const QString& text, int style, const QString& title) {
    return platform::showPlatformBox(nullptr, text, style, title);
}

QString BoxPresenter::choice(const QString& text, const QString& title, const QStringList& items) {
    auto box = std::make_unique<MsgBoxWindow>();
    return box->runChoice(text, title, items);
}

}  // namespace tarsel::ui
