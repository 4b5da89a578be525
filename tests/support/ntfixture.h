#pragma once
// The Tarsel NT download's world: a private application folder and data
// root, a simulated Tarsel NT at D2 reached over TCP (or UDP, or a
// pseudo-terminal mapped to a COM port), a plain download window that
// records what it is shown, and a presenter that records every box.
#include "acquisition/nt/ntdownload.h"
#include "acquisition/nt/ntwindow.h"
#include "sim/simulator.h"
#include "support/msgrecorder.h"
#include "support/simlink.h"
#include "support/testenv.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace nttest {

// A record of the recorder's own layout, written byte by byte: time word,
// date word, the twelve probe bytes (only the first given ones), zeros.
QByteArray recordBytes(quint16 timeWord, quint16 dateWord, const QByteArray& probeBytes = QByteArray());
// 2024-07-15 14:05 in the recorder's clock (16:05 after the summer hours).
inline constexpr quint16 kTime1405 = 0x70A0;
inline constexpr quint16 kDate20240715 = 0x58EF;

// Every box: "style|title|text"; inputs "input|title|text".
using Presenter = tarsel::test::LineRecorder;

// The download window as a plain record.
class Window : public tarsel::nt::NtWindow {
public:
    bool autoFlag = false, stop = false, downloading = false, connected = false;
    qint64 step = 0;
    QString type, warning;
    QMap<tarsel::nt::NtWindow::Text, QString> texts;
    QMap<QPair<int, int>, QString> cells;
    bool noConnectLine = true, buttonVisible = true, buttonEnabled = true;
    int pintaBotones = 0, restores = 0, notConnected = 0, gridWrites = 0, detailWrites = 0;
    // Called on every text write (a test may press stop there).
    std::function<void(Text, const QString&)> onText;

    bool& isAuto() override { return autoFlag; }
    bool& stopDownload() override { return stop; }
    bool& isDownloading() override { return downloading; }
    bool& deviceConnected() override { return connected; }
    qint64& blockStep() override { return step; }
    QString& downloadType() override { return type; }
    QString& clockWarning() override { return warning; }
    void PintaBotones() override { ++pintaBotones; }
    void ShowSystemIsNotConnected() override;
    bool AddPlant(const QString& plantKey, bool& isAutoRun) override;
    void RestoreDownloadScreen() override;
    void setText(Text control, const QString& text) override;
    void setNoConnectLine(bool shown) override { noConnectLine = shown; }
    void setDownloadButton(bool visible, bool enabled) override {
        buttonVisible = visible;
        buttonEnabled = enabled;
    }
    void setGridCell(int row, int column, const QString& text) override {
        ++gridWrites;
        cells[{row, column}] = text;
    }
};

using Link = tarsel::test::SimLink;

class NtTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void useLink(Link link);
    // The recorder's clock set so that, with the summer hours added, it
    // shows the computer's time off by `offSecs`.
    void setRecorderClockOff(qint64 offSecs);
    // Records first .. last, a minute apart from 2024-07-15 14:05 (recorder
    // time), probe 1 holding the record number / 10.
    void addRecords(quint32 first, quint32 last);
    // The same from `start` (recorder time, a naive value), `stepSecs` apart.
    void addRecords(quint32 first, quint32 last, const QDateTime& start, int stepSecs);
    // A fault of the simulated recorder from its text form.
    void addFault(const QString& text);
    // The read of record `n` gets no reply, `times` times (-1: always),
    // whatever else the link does meanwhile.
    void failRecord(quint32 n, int times = -1);
    void registerPlant(const QString& key = QStringLiteral("1234"));

    qint64 lastDownloadedBlock(const QString& key = QStringLiteral("1234")) const;
    void setLastDownloadedBlock(qint64 n, const QString& key = QStringLiteral("1234"));
    // Rows of probe<p>.mdb: "date|value|PF" in rowid order.
    QStringList probeRows(int probe, const QString& key = QStringLiteral("1234")) const;
    int countOperation(const QString& name) const;
    QString configValue(const QString& section, const QString& key) const;
    static QString dl(const char* key);

    // One manual download (grid row 999) / one automatic one (grid row 1).
    QString manualDownload();
    QString autoDownload(int gridRow = 1);

    std::unique_ptr<tarsel::test::TempAppDir> app;
    QString dataRoot;
    std::shared_ptr<Presenter> presenter;
    std::unique_ptr<tarsel::sim::Simulator> sim;
    tarsel::sim::Device* device = nullptr;
    Window window;
    std::unique_ptr<tarsel::nt::NtDownload> nt;
};

}  // namespace nttest
