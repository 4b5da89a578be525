/*
 * Builds the upgrade panel and runs the firmware sequence against it. startUpgrade disables the
 * button, clears the result and gives FirmwareUpgrade a PanelView. That view forwards each
 * progress call to the panel's setters only while the panel still exists. After UpgradeDevice
 * returns, the button's state follows upgradeAllowed again. The setters write plain-text labels
 * and a bar that maps a fraction onto 0..1000.
 */
#include "devicelink/ui/upgradepanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace tarsel {
namespace {

QLabel* plainLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Plain text keeps progress and result texts from being read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The sequence's view of the panel: the sequence waits cooperatively, so
// the panel may be closed meanwhile.
class PanelView : public UpgradeView {
public:
    // The view does not own the panel. The QPointer nulls itself when the panel is deleted, and
    // each call then does nothing.
    explicit PanelView(UpgradePanel* panel) : panel_(panel) {}
    void setInfo(const QString& text) override {
        if (panel_) panel_->setInfo(text);
    }
    void setInfo2(const QString& text) override {
        if (panel_) panel_->setInfo2(text);
    }
    void setPosition(int high, int low) override {
        if (panel_) panel_->setPosition(high, low);
    }
    void setProgress(double fraction) override {
        if (panel_) panel_->setProgress(fraction);
    }
    void setResult(bool ok, const QString& text) override {
        if (panel_) panel_->setResult(ok, text);
    }

private:
    QPointer<UpgradePanel> panel_;
};

}  // namespace

UpgradePanel::UpgradePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("upgradePanel"));
    auto* grid = new QGridLayout(this);
    lblUpgrade = new QPushButton(QStringLiteral("Upgrade Device"), this);
    lblUpgrade->setObjectName(QStringLiteral("lblUpgrade"));
    // At construction the button is enabled only when upgradeAllowed says so.
    lblUpgrade->setEnabled(upgradeAllowed());
    lblInfo = plainLabel(QStringLiteral("lblInfo"), this);
    lblInfo2 = plainLabel(QStringLiteral("lblInfo2"), this);
    myPosH = plainLabel(QStringLiteral("myPosH"), this);
    myPosL = plainLabel(QStringLiteral("myPosL"), this);
    lblResult = plainLabel(QStringLiteral("lblResult"), this);
    lblResult->setWordWrap(true);
    downloadBar1 = new QProgressBar(this);
    downloadBar1->setObjectName(QStringLiteral("downloadBar1"));
    // A range of 0..1000 gives steps of a tenth of a percent. The bar stays hidden until the first
    // setProgress.
    downloadBar1->setRange(0, 1000);
    downloadBar1->setTextVisible(false);
    downloadBar1->hide();
    grid->addWidget(lblUpgrade, 0, 0, 1, 2);
    grid->addWidget(lblInfo, 1, 0, 1, 2);
    grid->addWidget(lblInfo2, 2, 0, 1, 2);
    grid->addWidget(myPosH, 3, 0);
    grid->addWidget(myPosL, 3, 1);
    grid->addWidget(downloadBar1, 4, 0, 1, 2);
    grid->addWidget(lblResult, 5, 0, 1, 2);
    // A click discards the UpgradeResult; only direct callers of startUpgrade see it.
    connect(lblUpgrade, &QPushButton::clicked, this, [this] { startUpgrade(); });
}

UpgradeResult UpgradePanel::startUpgrade() {
    // The button stays disabled for the whole sequence, so clicks delivered during its waits
    // cannot start it again.
    lblUpgrade->setEnabled(false);
    lblResult->clear();
    QPointer<UpgradePanel> self(this);
    // The view and the sequence live on the stack for this call only.
    PanelView view(this);
    FirmwareUpgrade upgrade(view);
    const UpgradeResult result = upgrade.UpgradeDevice();
    // If the panel was deleted during the sequence, the button is left alone, but the result is
    // still returned.
    if (self) lblUpgrade->setEnabled(upgradeAllowed());
    return result;
}

void UpgradePanel::setInfo(const QString& text) { lblInfo->setText(text); }
void UpgradePanel::setInfo2(const QString& text) { lblInfo2->setText(text); }

void UpgradePanel::setPosition(int high, int low) {
    myPosH->setText(QString::number(high));
    myPosL->setText(QString::number(low));
}

void UpgradePanel::setProgress(double fraction) {
    // The fraction is clamped and truncated: 0.4567 gives 456, -0.2 gives 0, and 1.3 gives 1000.
    downloadBar1->setValue(static_cast<int>(qBound(0.0, fraction, 1.0) * 1000));
    downloadBar1->show();
}

void UpgradePanel::setResult(bool ok, const QString& text) {
    // An empty style sheet restores the default colour after success; a failure is shown in red.
    lblResult->setStyleSheet(ok ? QString() : QStringLiteral("color: #c00000;"));
    lblResult->setText(text);
}

}  // namespace tarsel
