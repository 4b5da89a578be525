#pragma once
// frmLegal: the audit trail of the plant being viewed. The control panel
// opens it; back (Volver_click) shows the control panel again.
#include "records/audittrail.h"
#include "records/ui/recordwindow.h"

namespace tarsel::records::ui {

class LegalWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit LegalWindow(const QString& plantId);

    void FillCmbType();
    void GetData();
    void Volver_click();

    const AuditTrail& trail() const { return trail_; }

    QLabel *lblFilter2, *lblResource;
    QComboBox* cmbType;

protected:
    void runQuery() override { GetData(); }
    void back() override { Volver_click(); }
    QString exportFileName() const override { return QStringLiteral("Legal.csv"); }
    bool writeExport(const QString& path, QString* error) override;
    QStringList headers() const override { return auditHeaders(); }
    QList<int> widths() const override { return auditWidths(); }

private:
    AuditTrail trail_;
};

}  // namespace tarsel::records::ui
