#pragma once
// What the alarm list and the audit trail share: the full-size window with
// back, minimise and export buttons, the title, the white filter panel
// `info` with the period controls and the refresh button, the record grid
// `flxData`, the working notice `frameRegenerando`, and the CSV export.
// Each window adds its own filters, query and export file.
#include "records/ui/periodcontrols.h"
#include "records/ui/recordmodel.h"
#include "shell/print/printgrid.h"
#include "shell/ui/fullwindow.h"

#include <QTableView>
#include <QToolButton>

namespace tarsel::records::ui {

class RecordWindow : public tarsel::ui::FullWindow {
    Q_OBJECT
public:
    enum Button { kBack = 0, kMinimise = 1, kExport = 2, kPrint = 3 };

    // `gridTop` in twips; `typing`: the period boxes take typed text. The
    // grid takes the window's width right of the filter panel. `plantId` is
    // the plant the opener shows the records of.
    RecordWindow(const QString& name, int gridTop, bool typing, const QString& plantId);

    void MiBtn_Click(int index) override;
    // Button 2: asks for the file (desktop/<default name>) and writes it.
    void ExportTable();
    // Button 3: the printer choice, then the list in column bands.
    void PrintTable();
    // The grid's five columns: titles, and widths that share the grid's
    // width (the designed widths where the texts fit them).
    void FormatTable();
    // The refresh button: the window's query, then FormatTable.
    void btnRefreshAll_Click();

    PeriodControls* period() const { return period_; }
    RecordModel* model() const { return model_; }

    QLabel* lblHeader;
    QLabel *lblTopBack, *lblTopMinimize, *lblTopExport, *lblTopPrint;
    QWidget* info;
    QLabel* lblFilter;
    QToolButton* btnRefreshAll;
    QLabel* lblActualiza;
    QTableView* flxData;
    QLabel* frameRegenerando;

protected:
    // GetAlarms / GetData.
    virtual void runQuery() = 0;
    virtual void back() = 0;
    virtual QString exportFileName() const = 0;
    virtual bool writeExport(const QString& path, QString* error) = 0;
    virtual QStringList headers() const = 0;
    virtual QList<int> widths() const = 0;

    // A database file of the window's plant under gDataPath; "" for a
    // refused plant key, which no database opens.
    QString plantFile(const QString& name) const;
    // Shows the working notice and lets queued events run twice; false
    // when the window went away meanwhile.
    bool showWorking();
    void hideWorking();
    // The rows of a query into the grid, then the notice hidden and, when
    // the read failed, `failure` and the reason told.
    void showRows(QList<QStringList> rows, const QString& failure, const QString& reason);
    // A failed read: the message with the reason.
    void reportReadError(const QString& text, const QString& reason);

    void resizeEvent(QResizeEvent* e) override;
    // The refresh button and its caption, in the filter panel at `top`
    // (twips), below the window's last filter.
    void placeRefresh(int top);
    // After a filter list was filled: the filter panel widens (up to a
    // share of the window) until every entry of its lists is read whole
    // in a readable font (10 px), and the panel's boxes then share one
    // font, the largest (the panel's at most) in which every box shows its
    // entries whole.
    void fitFilters();

private:
    // The title, the filter panel and the grid in the window's size.
    void layoutContent();
    // The column widths for the grid's present width.
    void fitColumns();
    // What a printed page's header names: the window's plant.
    print::PageTitle pageTitle() const;

    QString plantId_;
    PeriodControls* period_;
    RecordModel* model_;
    int gridTop_;
    int infoWidth_;
    QList<int> neededWidths_;
};

}  // namespace tarsel::records::ui
