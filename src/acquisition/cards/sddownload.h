#pragma once
// The SD card import in the download window: its menu button 4 selects the
// SD connection (SelectSDDownload) and btnSDCardDownload imports the card
// (BeginSDDownload) with the window's own plant registration. The import
// shows its steps in the window's display through the controller.
#include "acquisition/cards/sdcard.h"

namespace tarsel::download {
class DownloadController;
}

namespace tarsel::cards {

// Sets the controller's card hooks: menu button 4 and btnSDCardDownload.
// The stop button of the SD mode stays without a hook: an import is one
// uninterrupted pass.
void attachSdCardImport(download::DownloadController& controller);
// btnSDCardDownload_Click: BeginSDDownload with the controller's AddPlant,
// shown in the controller's window (or in `view` when given).
SdImportResult btnSDCardDownload_Click(download::DownloadController& controller, SdView* view = nullptr);

}  // namespace tarsel::cards
