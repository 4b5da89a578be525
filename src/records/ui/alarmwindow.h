#pragma once
// frmAlarmas: the alarm list of the plant being viewed. The main menu opens
// it; back shows the main menu again.
#include "records/alarmlist.h"
#include "records/confighistory.h"
#include "records/ui/recordwindow.h"

#include <QVector>

namespace tarsel::records::ui {

class AlarmWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit AlarmWindow(const QString& plantId);

    void LoadResources();
    void GetAlarms();
    void CalcNetworks();
    void txtNetwork_Click() { LoadResources(); }

    const AlarmList& list() const { return list_; }

    QLabel *lblConfig, *lblResource;
    QComboBox *txtNetwork, *cmbDevices;

protected:
    void runQuery() override { GetAlarms(); }
    void back() override;
    QString exportFileName() const override { return QStringLiteral("Alarms.csv"); }
    bool writeExport(const QString& path, QString* error) override;
    QStringList headers() const override { return alarmHeaders(); }
    QList<int> widths() const override { return alarmWidths(); }

private:
    // config.mdb, read again by every CalcNetworks.
    void readHistory();
    ConfigHistory history_;
    bool configErrorShown_ = false;
    QVector<QString> alarmTexts_;
    AlarmList list_;
};

}  // namespace tarsel::records::ui
