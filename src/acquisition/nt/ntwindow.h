#pragma once
// The download window as the Tarsel NT connect and download see it: the
// form-level state they share with the window's other procedures, the
// procedures of the window they call, and the controls they write. The
// download window's controller implements it (ntcontrollerwindow.cpp);
// tests may implement it over a plain record.
#include <QString>

namespace tarsel::nt {

class NtWindow {
public:
    virtual ~NtWindow() = default;

    // ---- form-level state ------------------------------------------------
    virtual bool& isAuto() = 0;
    virtual bool& stopDownload() = 0;
    virtual bool& isDownloading() = 0;
    virtual bool& deviceConnected() = 0;
    virtual qint64& blockStep() = 0;
    virtual QString& downloadType() = 0;
    virtual QString& clockWarning() = 0;

    // ---- the window's procedures ------------------------------------------
    virtual void PintaBotones() = 0;
    virtual void ShowSystemIsNotConnected() = 0;
    // Registers gDownloadPlantId and makes its folder and databases; false
    // (reported by the window) when a step failed.
    virtual bool AddPlant(const QString& plantKey, bool& isAutoRun) = 0;
    // The end of a download: progress full, labels reset, download button
    // back, isDownloading cleared.
    virtual void RestoreDownloadScreen() = 0;

    // ---- controls ------------------------------------------------------------
    enum class Text { Status, Plant, Details, VirBlockNumber, StepNumber };
    virtual void setText(Text control, const QString& text) = 0;
    // lineNoConect
    virtual void setNoConnectLine(bool shown) = 0;
    // btnIncremental
    virtual void setDownloadButton(bool visible, bool enabled) = 0;
    // A cell of the device grid FlexRealTime (row 1 = the first device).
    virtual void setGridCell(int row, int column, const QString& text) = 0;
};

}  // namespace tarsel::nt
