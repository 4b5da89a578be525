#pragma once
// frmmymsg: the program's own message, input and choice box. Always on top,
// not modal: while its caller waits for the answer (in a nested event loop
// of its own) every other window, timer and event keeps running. Each call
// gets a window of its own, so nested boxes never share an answer.
#include "platform/messages.h"
#include "shell/msgboxlook.h"
#include "shell/ui/tarselwindow.h"

#include <QStringList>
#include <QTimer>

class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tarsel::ui {

class MsgBoxWindow : public TarselWindow {
    Q_OBJECT
public:
    MsgBoxWindow();
    ~MsgBoxWindow() override;

    // Each shows the box, waits for its answer and closes it.
    int runMessage(const QString& text, int style, const QString& title);
    QString runInput(const QString& text, const QString& title);
    QString runChoice(const QString& text, const QString& title, const QStringList& items);

    // Called when the box is shown and waiting (tests answer from there).
    static void setShownHook(std::function<void(MsgBoxWindow*)> hook);

    int msgResult() const { return msgResult_; }
    QLabel* titleLabel() const { return lblTITULO_; }
    QLabel* textLabel() const { return eltexto_; }
    // The text's scroll area: shown only when the text would make the box
    // taller than the screen. It holds listLabel(), the text after its
    // first line; the first line (the sentence that says what the list
    // is) stays in textLabel() above it.
    QScrollArea* textScroll() const { return textScroll_; }
    QLabel* listLabel() const { return listLabel_; }
    QLabel* icon() const { return icon_; }
    BoxIcon iconKind() const { return iconKind_; }
    QPushButton* okButton() const { return BTNOK_; }
    QPushButton* yesButton() const { return BTNSI_; }
    QPushButton* noButton() const { return BTNNO_; }
    // The button of an answer (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore,
    // 6 Yes, 7 No), or nullptr.
    QPushButton* button(int answer) const;
    QLineEdit* input() const { return TEXTOINPUT_; }
    QComboBox* combo() const { return cmbInput_; }
    const QTimer& keepOnTopTimer() const { return timer1_; }

    // Answers the box (what the buttons, Enter and a double-click do).
    void answer(int result);

    // Timer1: puts the box on top again. It takes the focus when another
    // window of the program has it (that window may cover the box).
    void keepOnTop();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void prepare(const QString& text, const QString& title, const BoxLook& look, bool moveText);
    void layoutControls(bool moveText);
    int wait();
    QPushButton* defaultButton() const;
    QWidget* focusedWindow(bool boxes) const;

    QLabel* lblTITULO_;
    QLabel* eltexto_;
    QScrollArea* textScroll_;
    QLabel* listLabel_;
    QString text_;  // the whole text as shown
    QLabel* icon_;
    BoxIcon iconKind_ = BoxIcon::None;
    QPushButton* BTNOK_;
    QPushButton* BTNSI_;
    QPushButton* BTNNO_;
    QPushButton* BTNCANCEL_;
    QPushButton* BTNABORT_;
    QPushButton* BTNRETRY_;
    QPushButton* BTNIGNORE_;
    QList<QPushButton*> shownButtons_;  // left to right
    int escapeAnswer_ = 0;
    QLineEdit* TEXTOINPUT_;
    QComboBox* cmbInput_;
    QTimer timer1_;
    QEventLoop* loop_ = nullptr;
    int msgResult_ = kNoAnswer;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// Shows every myMsg / myInput / myDialog of the GUI program in its own
// MsgBoxWindow.
class BoxPresenter : public MessagePresenter {
public:
    int message(const QString& text, int style, const QString& title) override;
    QString input(const QString& text, const QString& title) override;
    QString choice(const QString& text, const QString& title, const QStringList& items) override;
    // The platform's box, modal over the program's window that has the
    // focus (platform/ui/platformbox.h).
    int platformBox(const QString& text, int style, const QString& title) override;
};

}  // namespace tarsel::ui
