#pragma once
// FrameCal: the probe calibration panel of the download window. Eight boxes
// for the offsets of the probes, READ, WRITE (enabled by the first complete
// read) and the decimal-point button. The reading and writing is done by
// devicelink/services/calibration.h.
#include <QGroupBox>
#include <array>

class QLineEdit;
class QPushButton;
class QLabel;

namespace tarsel {

class CalibrationPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CalibrationPanel(QWidget* parent = nullptr);

    QLineEdit* box(int index) const { return CAL[index]; }
    QPushButton* readButton() const { return btnCalRead; }
    QPushButton* writeButton() const { return BTNCALWRITE; }
    QPushButton* symbolButton() const { return btnSymbol; }

    void btnCalRead_Click();
    void BTNCALWRITE_Click();
    void btnSymbol_Click();

private:
    std::array<QLineEdit*, 8> CAL{};
    QPushButton* btnCalRead = nullptr;
    QPushButton* BTNCALWRITE = nullptr;
    QPushButton* btnSymbol = nullptr;
    QLabel* warning_ = nullptr;
    bool working_ = false;
};

}  // namespace tarsel
