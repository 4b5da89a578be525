#pragma once
// frmAcceso, the main menu: the current plant and the main functions as
// picture buttons. Built afresh each time a window returns to it.
#include "shell/mainmenu_logic.h"
#include "shell/ui/fullwindow.h"

#include <QTimer>

namespace tarsel::ui {

class MainMenuWindow : public FullWindow {
    Q_OBJECT
public:
    // Form_Load runs here.
    MainMenuWindow();

    QWidget* frameTarsel() const { return frameTarsel_; }
    QWidget* menu2() const { return menu2_; }
    QLabel* lblCurrentPlant() const { return lblCurrentPlant_; }
    QLabel* lblCurrentName() const { return lblCurrentName_; }
    QLabel* icoGreen() const { return icoGreen_; }
    QLabel* icoRed() const { return icoRed_; }
    ProductPicture productPicture() const { return look_.picture; }
    const QTimer& timer1() const { return timer1_; }
    // The caption of a main function button (lblPlantList ...), or nullptr.
    QLabel* caption(int index) const;

    void MiBtn_Click(int index) override;
    void Timer1_Timer();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Function {
        int index;
        QLabel* picture;
        QLabel* caption;
    };
    void buildFrameTarsel();
    void buildMenu2();
    void layoutPanels();
    void openView(bool table);
    void openManual();
    void setFunctionVisible(int index, bool visible);

    MenuLook look_;
    QWidget* frameTarsel_ = nullptr;
    QWidget* menu2_ = nullptr;
    QLabel* lblSerial_ = nullptr;
    QLabel* lblCurrentPlant_ = nullptr;
    QLabel* lblCurrentName_ = nullptr;
    QLabel* lblHeader_ = nullptr;
    QLabel* product_ = nullptr;
    QLabel* icoGreen_ = nullptr;
    QLabel* icoRed_ = nullptr;
    QLabel* imgHelp_ = nullptr;
    QLabel* lblHelp_ = nullptr;
    QList<Function> functions_;
    QTimer timer1_;
};

// Registers the main menu and the stand-ins of the windows it opens.
void registerShellWindows();

}  // namespace tarsel::ui
