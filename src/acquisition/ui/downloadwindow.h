#pragma once
// frmDescargas, the download window: a thin view over DownloadController.
// It lays out the manual panel (Frame1), the automatic panel with the
// device grid (Frame4), the configuration panel (Frame3 and frame5), and
// hosts the calibration panel (FrameCal) and the block map (Frame2); every
// click goes to the controller and every change of the controller is shown
// again. In an automatic-mode installation the back button hides the window
// and the controller keeps running.
#include "acquisition/download/downloadcontroller.h"
#include "shell/ui/fullwindow.h"
#include "shell/windowapis.h"

#include <QLabel>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tarsel {
class BlockMapPanel;
class CalibrationPanel;
}  // namespace tarsel

namespace tarsel::ui {

// A label that reports clicks with the keyboard modifiers held.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent);
signals:
    void pressed(Qt::KeyboardModifiers modifiers);
protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class DownloadWindow : public FullWindow, public AutoDownloadApi {
    Q_OBJECT
public:
    static constexpr int kBack = 0, kConnect = 1, kDownload = 2, kDetect = 3, kSd = 4, kMinimise = 5, kConfig = 6;

    // Form_Load runs here.
    DownloadWindow();
    ~DownloadWindow() override;

    download::DownloadController& controller() { return *ctl_; }
    std::shared_ptr<download::DownloadController> sharedController() const { return ctl_; }

    void MiBtn_Click(int index) override;
    // The plant label pressed with these modifiers (Shift, Ctrl, Alt).
    void lblPlanta_MouseDown(Qt::KeyboardModifiers modifiers);

    // AutoDownloadApi: the automatic cycle's timer (the main menu).
    bool readingsActive() const override;
    void ActivarDesactivarLecturas(bool active) override;

    // Controls, by their names (tests read them).
    QWidget* Frame1 = nullptr;
    QWidget* Frame3 = nullptr;
    QWidget* frame5 = nullptr;
    QWidget* Frame4 = nullptr;
    CalibrationPanel* FrameCal = nullptr;
    BlockMapPanel* Frame2 = nullptr;
    QLabel* lblStatus = nullptr;
    ClickLabel* lblPlanta = nullptr;
    ClickLabel* lblPuerto = nullptr;
    QLabel* lblCOM = nullptr;
    QLabel* lblDetallesAvanzado = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* lineNoConect = nullptr;
    QLabel* lblRef = nullptr;
    QWidget* downloadBar1 = nullptr;
    QLabel* lblStepNumber = nullptr;
    QLabel* lblCicleNumber = nullptr;
    QLabel* lblBlockNumber = nullptr;
    QLabel* lblVirBlockNumber = nullptr;
    QPushButton* btnIncremental = nullptr;
    QPushButton* btnDetenerDescarga = nullptr;
    QPushButton* btnSDCardDownload = nullptr;
    QPushButton* btnDetenerDescargaSD = nullptr;
    QPushButton* btnStartStop = nullptr;
    QLabel* icoGreen = nullptr;
    QLabel* icoRed = nullptr;
    QLabel* lblFalta = nullptr;
    QLabel* lblDescargadeDatos = nullptr;
    QLabel* lblInfoRealTime = nullptr;
    QLabel* txtInfoAuto = nullptr;
    QTableWidget* FlexRealTime = nullptr;
    std::array<QLineEdit*, download::kEditorRows> txtFAA{}, txtDEA{}, txtProxRev{}, txtSerial{};
    std::array<QPushButton*, download::kEditorRows> btnRemovePlant{};
    QComboBox* cmbComPort = nullptr;
    QComboBox* cmbBaudRate = nullptr;
    QPushButton* btnSaveConfigAuto = nullptr;
    QPushButton* btnCancelConfigAuto = nullptr;
    std::array<QLabel*, 2> puntero{};

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame1();
    void buildFrame4();
    void buildConfigPanel();
    void layoutPanels();
    void placeFrame4Controls();
    // Shows the controller's state.
    void render();
    void renderGrid();
    void renderEditor();
    void readEditor();

    std::shared_ptr<download::DownloadController> ctl_;
    TopButton topConfig_;
    bool rendering_ = false;
    int editorRevision_ = -1;
    int gridRevision_ = -1;
    int picture_ = -1;
    int gridWidth_ = 0;  // the device grid's columns, in pixels
};

// Puts the download window in place of the shell's stand-in.
void registerDownloadWindows();

}  // namespace tarsel::ui
