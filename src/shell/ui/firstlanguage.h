#pragma once
// frmFirstLanguage: on a start without a language, the user picks one of
// the sixteen languages whose file ships (the others are hidden); ">>"
// stores it and closes the window. Shown modally by the
// start-up sequence. Its captions are fixed: no language is known yet.
#include "shell/ui/tarselwindow.h"

#include <QVector>

class QPushButton;
class QRadioButton;

namespace tarsel::ui {

class FirstLanguageWindow : public TarselWindow {
    Q_OBJECT
public:
    FirstLanguageWindow();

    QRadioButton* codLanguage(int index) const { return options_.value(index); }
    int optionCount() const { return options_.size(); }
    QPushButton* btnGo() const { return btnGo_; }

    // Shows the window modally and returns when it has closed.
    static void runModal();
    // Called when the modal window is shown (tests answer from there).
    static void setShownHook(std::function<void(FirstLanguageWindow*)> hook);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void btnGo_Click();
    QVector<QRadioButton*> options_;
    QPushButton* btnGo_;
};

}  // namespace tarsel::ui
