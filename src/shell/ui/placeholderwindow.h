#pragma once
// Stand-in for a window that a later part of the program supplies: a
// full-size window with its proper title, the current plant, and working
// back and minimise buttons. The real window replaces it by registering the
// same name in the window model.
#include "shell/ui/fullwindow.h"

#include <functional>

namespace tarsel::ui {

class PlaceholderWindow : public FullWindow {
    Q_OBJECT
public:
    // `title` is evaluated at each load, so it follows the language.
    PlaceholderWindow(const QString& name, std::function<QString()> title);

    QString title() const;
    QLabel* headerLabel() const { return header_; }
    void MiBtn_Click(int index) override;

protected:
    // Back (button 0): the main menu again, then unload.
    virtual void back();
    void refresh();
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    QWidget* frame_;
    QLabel* header_;

private:
    std::function<QString()> title_;
    QLabel* lblSerial_;
    QLabel* lblCurrentPlant_;
    QLabel* lblCurrentName_;
};

// Registers stand-ins for the windows the main menu opens and no part of
// the program has registered yet: plant registry, download window, KRVT
// card window, alarm list, control panel.
void registerPlaceholderWindows();

}  // namespace tarsel::ui
