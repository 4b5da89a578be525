#pragma once
// frmGrafico, the graph and table window, as far as the shell needs it
// now: one instance for the whole run, its load step (plant from the
// command line, the small /GX size without header), the view switches and
// a working back button. Drawing, tables and statistics come later.
#include "shell/ui/placeholderwindow.h"
#include "shell/windowapis.h"

namespace tarsel::viewer {

class GraphWindow : public ui::PlaceholderWindow, public GraphWindowApi {
    Q_OBJECT
public:
    GraphWindow();

    void CopyDataMdb() override;
    void VerTabla() override;
    void VerGrafico() override;
    void embedInto(qint32 parentHandle) override;

    // "GRAPHIC" or "TABLE".
    const QString& viewMode() const { return viewMode_; }

protected:
    void back() override;
    void showEvent(QShowEvent* e) override;

private:
    void setViewMode(const QString& mode);
    QString viewMode_ = QStringLiteral("GRAPHIC");
};

// Registers frmGrafico in the window model.
void registerViewerWindows();

}  // namespace tarsel::viewer
