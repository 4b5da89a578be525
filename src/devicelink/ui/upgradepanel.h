#pragma once
// The firmware upgrade part of the control panel window: the control that
// starts the upgrade (enabled only by config.ini [CONFIG] allowupgrade =
// "1"), the progress labels lblInfo, lblInfo2, myPosH, myPosL, the bar
// downloadBar1 and the final status. The sequence itself is
// devicelink/services/firmware.h.
#include "devicelink/services/firmware.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tarsel {

class UpgradePanel : public QWidget {
    Q_OBJECT
public:
    explicit UpgradePanel(QWidget* parent = nullptr);

    // Runs UpgradeDevice (refused when not allowed or already running).
    UpgradeResult startUpgrade();

    QPushButton* upgradeButton() const { return lblUpgrade; }
    QLabel* info() const { return lblInfo; }
    QLabel* info2() const { return lblInfo2; }
    QLabel* positionHigh() const { return myPosH; }
    QLabel* positionLow() const { return myPosL; }
    QProgressBar* bar() const { return downloadBar1; }
    QLabel* result() const { return lblResult; }

    // What the sequence shows (through a view that drops the calls once
    // the panel is gone).
    void setInfo(const QString& text);
    void setInfo2(const QString& text);
    void setPosition(int high, int low);
    void setProgress(double fraction);
    void setResult(bool ok, const QString& text);

private:
    QPushButton* lblUpgrade = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblInfo2 = nullptr;
    QLabel* myPosH = nullptr;
    QLabel* myPosL = nullptr;
    QProgressBar* downloadBar1 = nullptr;
    QLabel* lblResult = nullptr;
};

}  // namespace tarsel
