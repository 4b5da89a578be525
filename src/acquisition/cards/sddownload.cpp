/*
 * Connects the download controller to the SD card import. ControllerView turns the import's view
 * calls into edits of the controller's display. It holds the controller through a QPointer, so
 * each call does nothing once the controller is gone. The menu hook and btnSDCardDownload_Click
 * build such a view for each call. Plant registration goes to the controller's AddPlant as a
 * manual run.
 */
#include "acquisition/cards/sddownload.h"

#include "acquisition/download/downloadcontroller.h"
#include "shell/language.h"

#include <QPointer>

namespace tarsel::cards {
namespace {

// The download window as the SD import sees it. The controller is held by
// a guarded pointer: a message box of the import may outlive it.
class ControllerView : public SdView {
public:
    explicit ControllerView(download::DownloadController* c) : c_(c) {}

    void setStatus(const QString& t) override {
        edit([&](download::DownloadDisplay& d) { d.lblStatus = t; });
    }
    void setDetails(const QString& t) override {
        edit([&](download::DownloadDisplay& d) { d.lblDetallesAvanzado = t; });
    }
    void setPlant(const QString& t) override {
        edit([&](download::DownloadDisplay& d) { d.lblPlanta = t; });
    }
    void setProgress(qint64 done, qint64 total) override {
        // The bar takes a fraction from 0 to 1; for example, 3 of 12 gives 0.25.
        edit([&](download::DownloadDisplay& d) { d.downloadBar = double(done) / double(total); });
    }
    void showCandidate(const QString& t) override {
        edit([&](download::DownloadDisplay& d) { d.lblPuerto = t; });
    }
    void cardDetected(const SdDetection& r) override {
        edit([&](download::DownloadDisplay& d) {
            if (r.found) {
                d.image = download::DevicePicture::Card;
                d.lblCOM = QStringLiteral(">>");
                d.lblPuerto = r.portCaption;
                d.lineNoConect = false;
            } else {
                d.lblStatus = Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("3"));
            }
        });
        // The busy flag is cleared only when detection found no other run holding the lock.
        if (c_ && r.clearBusy) c_->isDownloading = false;
    }
    void selectSdType() override {
        if (!c_) return;
        c_->downloadType = QStringLiteral("SD");
        c_->PintaBotones();
    }
    void showSdButton() override {
        edit([](download::DownloadDisplay& d) { d.btnSDCardDownloadVisible = true; });
    }
    void showCardPicture() override {
        edit([](download::DownloadDisplay& d) { d.image = download::DevicePicture::Card; });
    }

private:
    template <typename F>
    void edit(F f) {
        // Edits stop once the controller has been destroyed.
        if (c_) c_->updateDisplay(f);
    }
    QPointer<download::DownloadController> c_;
};

}  // namespace

void attachSdCardImport(download::DownloadController& controller) {
    // The hooks belong to the controller, so it outlives every call of
    // them; each call keeps it alive while its boxes let events run.
    download::DownloadController* c = &controller;
    controller.hooks.selectSDDownload = [c] {
        // Holds a shared owner for the call when the controller lives in a shared_ptr, so it is
        // not destroyed while SelectSDDownload lets events run.
        const auto keep = c->weak_from_this().lock();
        ControllerView view(c);
        SelectSDDownload(&view);
    };
    // Goes through btnSDCardDownload_Click with no view, so the controller's own ControllerView
    // shows the import.
    controller.hooks.beginSDDownload = [c] { btnSDCardDownload_Click(*c); };
}

SdImportResult btnSDCardDownload_Click(download::DownloadController& controller, SdView* view) {
    const auto keep = controller.weak_from_this().lock();
    QPointer<download::DownloadController> guarded(&controller);
    ControllerView shown(&controller);
    // The registration checks the guard again on each call and passes isAuto false, a manual run.
    return BeginSDDownload(view ? view : &shown, [guarded](const QString& key) {
        bool isAuto = false;
        return guarded && guarded->AddPlant(key, isAuto);
    });
}

}  // namespace tarsel::cards
