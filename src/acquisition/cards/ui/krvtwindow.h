#pragma once
// frmDownloadKRVT: the window of the KRVT data card. It finds the USB data
// card among the card roots, registers the card's plant, lists the card's
// files and imports every *.REC file of it. The import and the card
// procedures live in acquisition/cards; this window shows them.
#include "acquisition/cards/krvtcard.h"
#include "shell/ui/fullwindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarsel::cards::ui {

class KrvtWindow : public tarsel::ui::FullWindow {
    Q_OBJECT
public:
    // Form_Load runs here.
    KrvtWindow();

    // The button bar: back, connect, download caption, detect, minimise.
    static constexpr int kBack = 0, kConnect = 1, kDownload = 2, kDetect = 3, kMinimise = 4, kCount = 5;

    void MiBtn_Click(int index) override;
    void btnDownload_Click();
    void btnIncremental_Click();

    void DetectUSB();
    static bool isHalvex(const QString& root) { return cards::isHalvex(root); }
    static bool DriveOk(const QString& root, const QString& pattern) { return cards::DriveOk(root, pattern); }
    // AddPlant of this window (asks the name of a new plant only).
    void AddPlant(const QString& plantKey);
    // "" when a connect is already under way, else the plant key "KRVT".
    QString ConectarTarsel();
    // Lists the card's files in the details text; always false.
    bool InformacionTarsel();
    void RestoreDownloadScreen();
    // Imports every file of `folder` matching `pattern`.
    void ExtractData(const QString& folder, const QString& pattern);

    bool isDownloading() const { return isDownloading_; }
    bool cardConnected() const { return cardConnected_; }

    QWidget* Frame1 = nullptr;
    QLabel* lblTopBack = nullptr;
    QLabel* lblTopConnect = nullptr;
    QLabel* lblTopDownload = nullptr;
    QLabel* lblTopDetect = nullptr;
    QLabel* lblTopMinimize = nullptr;
    QLabel* lblStatusTitle = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblPlanta = nullptr;
    QLabel* lblDrive = nullptr;
    QLabel* lblRef = nullptr;
    QLabel* downloadBar1 = nullptr;
    QLabel* lblCicleNumber = nullptr;
    QLabel* lblStepNumber = nullptr;
    QLabel* lblBlockNumber = nullptr;
    QLabel* lblVirBlockNumber = nullptr;
    QPlainTextEdit* lblDetallesAvanzado = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnIncremental = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class View;
    void buildFrame();
    void setProgress(qint64 done, qint64 total);

    bool isDownloading_ = false;
    bool cardConnected_ = false;
};

// Registers frmDownloadKRVT in the window model (in place of its stand-in).
void registerKrvtWindow();

}  // namespace tarsel::cards::ui
