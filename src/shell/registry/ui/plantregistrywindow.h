#pragma once
// frmPlantas, the plant registry: the list of known plants (of the plant
// list file, or of a supervision product in its modes), the details of the
// chosen plant, and the buttons back, save, delete, search (mode "MINARO")
// and export.
#include "shell/ui/fullwindow.h"

#include <array>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace tarsel::ui {

class PlantRegistryWindow : public FullWindow {
    Q_OBJECT
public:
    // Form_Load runs here.
    PlantRegistryWindow();

    // Button indexes.
    static constexpr int kBack = 0, kSave = 1, kDelete = 2, kSearch = 3, kExport = 4;

    void LoadPlants();
    void SavePlant();
    void DeletePlant();
    void ExportPlantList();
    void List1_Click(QListWidgetItem* item);
    void MiBtn_Click(int index) override;

    // The entry texts of the list, in list order.
    QStringList entries() const;

    QListWidget* List1 = nullptr;
    QLineEdit* TXTBusca = nullptr;
    QLineEdit* txtSerial = nullptr;
    QLineEdit* txtName = nullptr;
    QPlainTextEdit* txtOther = nullptr;
    std::array<QLineEdit*, 8> txtSonda{};
    QWidget* Frame1 = nullptr;
    QWidget* Frame2 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildFrames();
    void setDetailsEditable();
    void clearDetails();
};

}  // namespace tarsel::ui
