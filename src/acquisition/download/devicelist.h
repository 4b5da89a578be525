#pragma once
// The list of recorders an automatic installation downloads: stored in
// config.ini [AUTO] (address -> serial number, "???? ????" until the serial
// is read), [IP] (address -> "ip:port") and [LASTAUTO] (address -> date of
// the last automatic run), with the next revision in plants.lst
// [<serial>] nextRev. The device grid FlexRealTime shows it; the
// configuration panel edits it. No widget here: the window shows these
// rows and cells.
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace tarsel::download {

inline constexpr int kGridColumns = 14;
inline constexpr int kEditorRows = 11;
inline const QString kUnknownSerial = QStringLiteral("???? ????");
inline const QString kEmptyCell = QStringLiteral("--");

// "D2" for address 210, "05" for 5: the hexadecimal digit of FAA (address
// \ 16) followed by that of DEA (address And 15), upper case.
QString addressText(int address);
// The address key of config.ini: the address read as hexadecimal, in
// decimal ("D2" gives "210"); "" when the text is not hexadecimal.
QString addressKey(const QString& addr);

// The stored list: config.ini sections of the current application folder.
QString autoSerial(int address);   // [AUTO]
QString autoIp(int address);       // [IP]
QString lastAuto(int address);     // [LASTAUTO]
// Non-empty [AUTO] values among the addresses 0..255.
int countAutoDevices();

// A date as the list stores it: config.ini [LASTAUTO] values are written
// "yyyy-MM-dd HH:mm:ss"; hand-typed texts (next revision) may be any date
// the program shows or writes: "dd/MM/yyyy", "yyyy-MM-dd", "yyyy/MM/dd"
// (day and month with or without their leading zero), each alone or with
// a time "HH:mm" or "HH:mm:ss". A naive wall-clock
// value (as db::makeDate gives), whatever the machine's zone; nullopt
// otherwise.
std::optional<QDateTime> parseListDate(const QString& text);

enum class CellAlign { Default, LeftTop, CenterTop, LeftCenter };
struct GridColumn {
    int width = 0;  // twips
    CellAlign align = CellAlign::Default;
    QString header;
};
// FormatTable: the 14 columns with their widths, alignments and headers
// (probe names from probenames.ini [PROBE] 1..8, or "Sonda <n>").
std::array<GridColumn, kGridColumns> FormatTable();

struct GridCell {
    QString text;
    bool red = false;
};
using DeviceRow = std::array<GridCell, kGridColumns>;

// Refresh_table: the grid gets exactly `numDevices` rows (rows kept from
// `rows` keep the cells the refresh does not set), filled in address order
// from the non-empty [AUTO] keys. Columns 5 to 12 (real-time values) are
// left as they were.
void refreshTable(QList<DeviceRow>& rows, int numDevices, const QDateTime& now);

// What a click on a grid row selects.
struct RowSelection {
    QString addr;                 // gAddr
    std::optional<QString> port;  // gPort, when the row has an IP:PORT
    QString plantCaption;         // lblPlanta
};
// FlexRealTime_Click for a row; nullopt when the row's address cells are
// not numbers (nothing to select).
std::optional<RowSelection> selectRow(const DeviceRow& row);

// The configuration panel's list editor.
struct EditorRow {
    QString faa = kEmptyCell, dea = kEmptyCell, proxRev = kEmptyCell, serial = kEmptyCell;
    void clear() { faa = dea = proxRev = serial = QString(); }
};
struct ConfigEditor {
    std::array<EditorRow, kEditorRows> rows;
    QString comPort;        // cmbComPort
    bool comPortWide = false;
    QString baud;           // cmbBaudRate
    int revision = 0;       // counts the changes made by the program (not by typing)
};
// The editor as the configuration opens: fills the rows from the stored
// list (rows after the last filled one keep what they showed), the port
// and the baud rate.
void fillEditor(ConfigEditor& editor, const QString& port, int baud);

struct SaveOutcome {
    int numDevices = 0;
    std::optional<QString> port;  // the port was changed to this
    std::optional<int> baud;      // the baud rate was changed to this
    QString error;                // why the list was not stored ("<file>: <reason>"); "" when it was
    // Why the next revisions were not stored in plants.lst, the list, port
    // and baud rate being stored in config.ini; "" when they were.
    QString revisionsError;
};
// The configuration's save: stores the list (the first row
// naming an address wins; a stored address no row names is blanked), the
// port (1..16 or an IPv4 "a.b.c.d:port", when it differs from
// `currentPort`) and the baud rate. A failed save of config.ini stores
// nothing (and changes no port or baud rate); `error` says why. The next
// revisions go to plants.lst after it; `revisionsError` tells their failure.
SaveOutcome saveEditor(ConfigEditor& editor, const QString& currentPort);

}  // namespace tarsel::download
