#pragma once
// The download window's controller as the Tarsel NT download and the
// automatic cycle see it. The controller owns one host; the host owns the
// NT download and the cycle, sets the controller's hooks (the NT download
// of the download button, the start/stop switch) and gives the cycle its
// "visit device": the Tarsel NT entry in an NT installation, the Tarsel
// 1000 entry of the controller otherwise.
#include "acquisition/autocycle/autocycle.h"
#include "acquisition/nt/ntdownload.h"
#include "acquisition/nt/ntwindow.h"

#include <memory>

namespace tarsel::download {
class DownloadController;
}

namespace tarsel::autocycle {

class ControllerHost : public nt::NtWindow, public CycleWindow {
public:
    explicit ControllerHost(download::DownloadController& controller);
    ~ControllerHost() override;
    ControllerHost(const ControllerHost&) = delete;
    ControllerHost& operator=(const ControllerHost&) = delete;

    nt::NtDownload& ntDownload() { return *nt_; }
    AutoCycle& cycle() { return *cycle_; }
    // The countdown length and tick interval the controller loaded.
    void configureCycle();
    // One device of the cycle.
    QString visitDevice(const QString& address, const QString& port, int row);

    // ---- nt::NtWindow ----------------------------------------------------------
    bool& isAuto() override;
    bool& stopDownload() override;
    bool& isDownloading() override;
    bool& deviceConnected() override;
    qint64& blockStep() override;
    QString& downloadType() override;
    QString& clockWarning() override;
    void PintaBotones() override;
    void ShowSystemIsNotConnected() override;
    bool AddPlant(const QString& plantKey, bool& isAutoRun) override;
    void RestoreDownloadScreen() override;
    void setText(Text control, const QString& text) override;
    void setNoConnectLine(bool shown) override;
    void setDownloadButton(bool visible, bool enabled) override;
    void setGridCell(int row, int column, const QString& text) override;

    // ---- CycleWindow -------------------------------------------------------------
    QString gridCell(int row, int column) const override;
    void Refresh_table() override;
    void setCountdown(const QString& text) override;
    void showCountdown(bool shown) override;
    void showRunning(bool running) override;
    void setInfo(const QString& text) override;
    void setRealTimeInfo(const QString& text) override;

private:
    download::DownloadController& c_;
    std::unique_ptr<nt::NtDownload> nt_;
    std::unique_ptr<AutoCycle> cycle_;
};

}  // namespace tarsel::autocycle
