#pragma once
// frmControlPanel: the CSV separators of every export, the language of the
// user interface, and the way to the audit trail of the current plant.
#include "shell/ui/fullwindow.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarsel::ui {

class ControlPanelWindow : public FullWindow {
    Q_OBJECT
public:
    // Form_Load runs here.
    ControlPanelWindow();

    // Button indexes: 1, 2 and 3 carry the Tag "NO" and do nothing.
    static constexpr int kBack = 0, kExportConfig = 4, kLanguage = 5, kLegal = 6, kCount = 7;

    void MiBtn_Click(int index) override;
    void btnSave_Click();
    void btnCancel_Click();
    void btnGetDefaultCSV_Click();
    void LoadExportConfig();
    void LegalParam();

    QGroupBox* frameExport = nullptr;
    QLineEdit* txtSepDec = nullptr;
    QLineEdit* txtSepMil = nullptr;
    QLineEdit* txtSepList = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnGetDefaultCSV = nullptr;
    QComboBox* cmbLanguages = nullptr;
    QWidget* frame = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ApplyChosenLanguage();
    void buildFrame();
    void buildExportFrame();
};

// The audit-trail window until its own part of the program registers it:
// its back button returns to the control panel.
void registerAuditTrailPlaceholder();

}  // namespace tarsel::ui
