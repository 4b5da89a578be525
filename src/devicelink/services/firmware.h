#pragma once
// Rewriting the Tarsel 1000's program from the firmware files of the
// application folder's upgrade/ folder: programming mode through the named
// variable "FLSPRG", erase of block 0 sector by sector and of the further
// program blocks whole, 128-byte frames of every file, the validity byte of
// block 0 last, and the end of programming confirmed.
//
// The upgrade starts only when config.ini [CONFIG] allowupgrade is "1", and
// only after every file was validated and the list confirmed. Progress goes
// to an UpgradeView (the panel's labels and bar).
#include <QList>
#include <QString>
#include <QStringList>

namespace tarsel {

inline constexpr int kFlashFrameBytes = 128;
inline constexpr qint64 kMaxFirmwareBytes = 65536;
inline constexpr int kMaxFirmwareBlock = 255;

// Whether config.ini [CONFIG] allowupgrade is "1".
bool upgradeAllowed();
// <application folder>/upgrade
QString upgradeFolder();

struct FirmwareFile {
    QString path;
    QString name;
    int block = 0;
    qint64 size = 0;
    int frames() const { return static_cast<int>((size + kFlashFrameBytes - 1) / kFlashFrameBytes); }
};

struct FirmwarePlan {
    QList<FirmwareFile> files;  // valid files, in name order
    QStringList problems;       // one line per refused file
    bool usable() const { return problems.isEmpty() && !files.isEmpty(); }
};

// Lists every *.bin of `folder` (name order) and checks each: the name ends
// in a two-digit block number before ".bin", the block lies below `ringStart`
// (gFBS) and at most 255, the size is 1 to 65,536 bytes, one file per block.
FirmwarePlan planFirmware(const QString& folder, qint64 ringStart);
// The confirmation text: the address, the blocks erased and every file.
QString firmwareConfirmation(const FirmwarePlan& plan, const QString& addr, qint64 ringStart);

// The window parts that show the progress.
class UpgradeView {
public:
    virtual ~UpgradeView() = default;
    virtual void setInfo(const QString& text) = 0;           // lblInfo
    virtual void setInfo2(const QString& text) = 0;          // lblInfo2
    virtual void setPosition(int high, int low) = 0;         // myPosH, myPosL
    virtual void setProgress(double fraction) = 0;           // downloadBar1, 0..1
    virtual void setResult(bool ok, const QString& text) = 0;  // the final status
};

enum class UpgradeResult {
    Completed,   // every step acknowledged
    Failed,      // a step failed (the final status names it)
    NotStarted   // not allowed, already running, nothing usable, or declined
};

class FirmwareUpgrade {
public:
    explicit FirmwareUpgrade(UpgradeView& view) : view_(view) {}

    // The whole sequence. A second start while one runs is refused.
    UpgradeResult UpgradeDevice();
    // Erases block 0 sector by sector, then blocks 1 to gFBS - 1. False when
    // any erase was not acknowledged (all are tried).
    bool Cancel_flash();
    // Writes the files in 128-byte frames; false at the first frame that is
    // not acknowledged or a file that cannot be read.
    bool Write_flash(const QList<FirmwareFile>& files);

    static bool isRunning();
    // The failures noted so far (label texts).
    const QStringList& failures() const { return failures_; }

private:
    bool requestProgrammingMode();
    bool waitProgrammingMode();
    bool writeFile(const FirmwareFile& file);
    void fail(const QString& text) { failures_ << text; }
    UpgradeResult finish(UpgradeResult result);

    UpgradeView& view_;
    QString addr_;
    QStringList failures_;
};

}  // namespace tarsel
