/*
 * Provides the KRVT download window: a button bar, a centred frame of labels, a progress bar, two
 * buttons, and the handlers that pass card detection, connection, plant registration and
 * extraction to the KRVT card procedures. Each handler builds a View on the stack, which forwards
 * status, details, plant, drive and progress to the widgets through a guarded pointer. Handlers
 * test a QPointer after a procedure, since a message box may let the window be destroyed
 * meanwhile. While a connection runs, isDownloading_ blocks every bar button but minimise. Only a
 * successful ConectarTarsel sets cardConnected_, which gates btnIncremental_Click and keeps
 * btnDownload_Click from detecting again.
 */
#include "acquisition/cards/ui/krvtwindow.h"

#include "acquisition/cards/krvtimport.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "shell/ui/windowmodel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace tarsel::cards::ui {
namespace {

using tarsel::ui::Picture;
using tarsel::ui::plainLabel;
using tarsel::ui::px;

// The frame size is in twips; px turns it into pixels.
constexpr int kFrameWidth = 9600;   // twips
constexpr int kFrameHeight = 6900;
constexpr int kMargin = 24;         // pixels

}  // namespace

// The window as the card procedures see it. It holds the window by a
// guarded pointer: a message box of a procedure may outlive the window.
class KrvtWindow::View : public KrvtView {
public:
    explicit View(KrvtWindow* w) : w_(w) {}
    void setStatus(const QString& t) override {
        if (w_) w_->lblStatus->setText(t);
    }
    void setDetails(const QString& t) override {
        if (w_) w_->lblDetallesAvanzado->setPlainText(t);
    }
    void setPlant(const QString& t) override {
        if (w_) w_->lblPlanta->setText(t);
    }
    void setProgress(qint64 done, qint64 total) override {
        if (w_) w_->setProgress(done, total);
    }
    void setDrive(const QString& t) override {
        if (w_) w_->lblDrive->setText(t);
    }

private:
    QPointer<KrvtWindow> w_;
};

KrvtWindow::KrvtWindow()
    : FullWindow(window::kDownloadKrvt, kCount, ButtonBarRules{}) {
    setWindowTitle(tr_("MAIN", "2") + QStringLiteral(" KRVT"));
    // Captions of the button bar.
    const struct {
        int index;
        Picture pic;
        const char* key[2];
        const char* name;
        QLabel** label;
        int slot;
    } top[] = {{kBack, Picture::Back, {"GENERAL", "1"}, "lblTopBack", &lblTopBack, 0},
               {kConnect, Picture::StatusGreen, {"DOWNLOAD", "4"}, "lblTopConnect", &lblTopConnect, 1},
               {kDownload, Picture::Download, {"DOWNLOAD", "6"}, "lblTopDownload", &lblTopDownload, 2},
               {kDetect, Picture::ProductKRVT, {"DOWNLOAD", "5"}, "lblTopDetect", &lblTopDetect, 3},
               {kMinimise, Picture::Minimise, {"GENERAL", "4"}, "lblTopMinimize", &lblTopMinimize, 4}};
    // Each caption label is stored in its member and named, so the window can reach it later.
    for (const auto& t : top) {
        *t.label = addTopButton(t.index, t.pic, tr_(t.key[0], t.key[1]), t.slot).caption;
        (*t.label)->setObjectName(QString::fromLatin1(t.name));
    }
    buildFrame();
    fitWorkArea();
    SetCharset(this);
    PintaBtn(kNoButton);

    // The link settings of the window's device services.
    loadKrvtLinkSettings();
    // The drive label starts with the last drive found.
    lblDrive->setText(ctx().gLastDrive);
    buttons().button(kConnect)->setToolTip(QStringLiteral("Port: %1 Baud: %2").arg(ctx().gPort).arg(ctx().gBaud));
    cardConnected_ = false;
}

void KrvtWindow::buildFrame() {
    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(
        QStringLiteral("#Frame1 { background: #f4f6f9; border: 1px solid #c4ccd6; border-radius: 8px; }"));
    // inner is the frame width minus both margins; every row is laid out inside it.
    const int w = px(kFrameWidth), inner = w - 2 * kMargin;
    Frame1->resize(w, px(kFrameHeight));
    buttons().clearOnMouseMove(Frame1);

    lblPlanta = plainLabel(QStringLiteral("-"), Frame1, QStringLiteral("lblPlanta"));
    lblPlanta->setAttribute(Qt::WA_TranslucentBackground);
    lblPlanta->setStyleSheet(QStringLiteral("color: #123456; font-size: 22px; font-weight: bold; background: transparent;"));
    lblPlanta->setGeometry(kMargin, 16, inner - 180, 34);
    lblDrive = plainLabel(QStringLiteral("-"), Frame1, QStringLiteral("lblDrive"));
    lblDrive->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDrive->setStyleSheet(QStringLiteral("color: #5a6270;"));
    lblDrive->setGeometry(w - kMargin - 180, 16, 180, 34);

    lblStatusTitle = plainLabel(tr_("DOWNLOAD", "9"), Frame1, QStringLiteral("lblStatusTitle"));
    lblStatusTitle->setStyleSheet(QStringLiteral("color: #5a6270; font-weight: bold;"));
    lblStatusTitle->setGeometry(kMargin, 62, 120, 22);
    lblStatus = plainLabel(QString(), Frame1, QStringLiteral("lblStatus"));
    lblStatus->setGeometry(kMargin + 124, 62, inner - 124, 22);

    lblRef = new QLabel(Frame1);
    lblRef->setObjectName(QStringLiteral("lblRef"));
    lblRef->setStyleSheet(QStringLiteral("background: #dfe4ea; border: 1px solid #c4ccd6;"));
    lblRef->setGeometry(kMargin, 94, inner, 16);
    downloadBar1 = new QLabel(Frame1);
    downloadBar1->setObjectName(QStringLiteral("downloadBar1"));
    downloadBar1->setStyleSheet(QStringLiteral("background: #e8781c;"));
    // The bar sits on lblRef with the same geometry but starts 0 wide; setProgress widens it up to
    // lblRef's width.
    downloadBar1->setGeometry(kMargin, 94, 0, 16);

    QLabel** counters[] = {&lblCicleNumber, &lblStepNumber, &lblBlockNumber, &lblVirBlockNumber};
    const char* names[] = {"lblCicleNumber", "lblStepNumber", "lblBlockNumber", "lblVirBlockNumber"};
    // Four counters split the inner width into quarters. The first two start as "-" and the block
    // numbers start empty, as RestoreDownloadScreen leaves them.
    for (int i = 0; i < 4; ++i) {
        *counters[i] = plainLabel(i < 2 ? QStringLiteral("-") : QString(), Frame1, QString::fromLatin1(names[i]));
        (*counters[i])->setStyleSheet(QStringLiteral("color: #5a6270;"));
        (*counters[i])->setGeometry(kMargin + i * (inner / 4), 116, inner / 4, 20);
    }

    lblDetallesAvanzado = new QPlainTextEdit(Frame1);
    lblDetallesAvanzado->setObjectName(QStringLiteral("lblDetallesAvanzado"));
    lblDetallesAvanzado->setReadOnly(true);  // the details cannot be typed into
    // The details fill from y 144 down to 64 px above the frame's bottom, which leaves room for
    // the buttons at 48 px above it.
    lblDetallesAvanzado->setGeometry(kMargin, 144, inner, px(kFrameHeight) - 144 - 64);

    btnDownload = new QPushButton(tr_("KRVT", "2"), Frame1);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnDownload->setGeometry(w - kMargin - 180, px(kFrameHeight) - 48, 180, 32);
    btnIncremental = new QPushButton(tr_("DOWNLOAD", "6"), Frame1);
    btnIncremental->setObjectName(QStringLiteral("btnIncremental"));
    // 370 = 180 + 10 + 180: this button sits 10 px to the left of btnDownload.
    btnIncremental->setGeometry(w - kMargin - 370, px(kFrameHeight) - 48, 180, 32);
    connect(btnDownload, &QPushButton::clicked, this, &KrvtWindow::btnDownload_Click);
    connect(btnIncremental, &QPushButton::clicked, this, &KrvtWindow::btnIncremental_Click);
}

void KrvtWindow::resizeEvent(QResizeEvent* e) {
    FullWindow::resizeEvent(e);
    if (!Frame1) return;
    const int top = px(kTopBarHeight);
    // Centred across the window and in the area below the top bar, never closer than 12 px to the
    // bar.
    Frame1->move((width() - Frame1->width()) / 2, top + qMax(12, (height() - top - Frame1->height()) / 2));
}

void KrvtWindow::setProgress(qint64 done, qint64 total) {
    // Trace: lblRef 400 px wide, done 30 of 120 gives 100 px. done is clamped, so going past total
    // fills the bar; a total of 0 or less empties it.
    const qint64 width = total > 0 ? lblRef->width() * qBound<qint64>(0, done, total) / total : 0;
    downloadBar1->resize(static_cast<int>(width), downloadBar1->height());
}

void KrvtWindow::MiBtn_Click(int index) {
    // Minimise works even during a download.
    if (index == kMinimise) {
        showMinimized();
        return;
    }
    // Every other button is ignored while a connection runs.
    if (isDownloading_) return;
    switch (index) {
    case kBack: WindowModel::instance().transfer(this, window::kMainMenu); break;
    case kConnect: ConectarTarsel(); break;
    // The bar's download button opens the incremental handler, not btnDownload_Click.
    case kDownload: btnIncremental_Click(); break;
    case kDetect: DetectUSB(); break;
    default: break;
    }
}

void KrvtWindow::btnDownload_Click() {
    QPointer<KrvtWindow> self(this);
    // Detects the card first when none is connected; the window may be gone after that.
    if (!cardConnected_) DetectUSB();
    if (!self) return;
    // Extraction of "*.REC" files runs only when detection left a card path.
    if (!ctx().gSDPath.isEmpty()) ExtractData(ctx().gSDPath, QStringLiteral("*.REC"));
}

void KrvtWindow::btnIncremental_Click() {
    // Without a connected card this does nothing; otherwise it shows and enables the button and
    // clears the busy flag.
    if (!cardConnected_) return;
    btnIncremental->show();
    btnIncremental->setEnabled(true);
    isDownloading_ = false;
}

void KrvtWindow::DetectUSB() {
    QPointer<KrvtWindow> self(this);
    View view(this);
    detectKrvtCard(&view);
    // Detection ends the busy state, but only if the window still exists.
    if (self) isDownloading_ = false;
}

void KrvtWindow::AddPlant(const QString& plantKey) {
    View view(this);
    krvtAddPlant(plantKey, &view);
}

QString KrvtWindow::ConectarTarsel() {
    // A second click during a connection returns an empty key.
    if (isDownloading_) return QString();
    isDownloading_ = true;
    QPointer<KrvtWindow> self(this);
    View view(this);
    const QString key = connectKrvtCard(&view);
    // The window was destroyed during the connection, so no member is touched.
    if (!self) return key;
    if (key.isEmpty()) {
        // The plant list refused the card's plant: nothing is connected.
        isDownloading_ = false;
        return key;
    }
    cardConnected_ = true;
    // Fills the details with the listing of gSDPath; the return value is not used.
    InformacionTarsel();
    isDownloading_ = false;
    return key;
}

bool KrvtWindow::InformacionTarsel() {
    lblDetallesAvanzado->setPlainText(krvtDirectoryContent(ctx().gSDPath));
    return false;
}

void KrvtWindow::RestoreDownloadScreen() {
    // Restoring sets the bar to lblRef's full width and the counters back to their start values.
    downloadBar1->resize(lblRef->width(), downloadBar1->height());
    lblStatus->clear();
    lblDetallesAvanzado->clear();
    lblCicleNumber->setText(QStringLiteral("-"));
    lblStepNumber->setText(QStringLiteral("-"));
    lblBlockNumber->clear();
    lblVirBlockNumber->clear();
    btnIncremental->show();
    isDownloading_ = false;
    btnIncremental->setEnabled(true);
}

void KrvtWindow::ExtractData(const QString& folder, const QString& pattern) {
    View view(this);
    // Each extraction uses its own KrvtImport that reports through this window's View.
    KrvtImport(&view).ExtractData(folder, pattern);
}

void registerKrvtWindow() {
    // The window model builds a new KrvtWindow whenever kDownloadKrvt is requested.
    WindowModel::instance().registerWindow(window::kDownloadKrvt, [] { return new KrvtWindow; });
}

}  // namespace tarsel::cards::ui
