#pragma once
// The rows of the probe selector: geometry (millimetres inside the
// selector's inner panel), colours, file tags, and the list built from the
// recorder's configuration (`CalcularSondas`).
#include "viewer/graphstate.h"
#include "viewer/probesources.h"
#include "viewer/windowlayout.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tarsel::viewer {

// The selector's design row (element 0), in millimetres.
inline constexpr double kRowTopMm = design::kRowTop / kTwipsPerMm;
inline constexpr double kNameHeightMm = design::kSondaHeight / kTwipsPerMm;
inline constexpr double kRowGapMm = 1.0;

// Type colours (0xBBGGRR): pure blue for analog rows, pure red otherwise.
inline constexpr quint32 kTypeBlue = 0xFF0000;
inline constexpr quint32 kTypeRed = 0x0000FF;

// "D" when the type text is exactly "D", else "A".
QString DameTipo(const QString& typeText);
// Blue when DameTipo is "A", red otherwise.
quint32 recorderTypeColour(const QString& typeText);
// Blue for exactly "C", red otherwise (ZHQ and WNC rows).
quint32 unitTypeColour(const QString& unit);

// Row 0 as the window's design has it ("---", "-", at the design top).
ProbeRow designRow();

// Row k of a rebuild's rows, created from the design row when missing (an
// existing row is reused), placed under row k-1 (row 0 keeps its place) and
// shown.
ProbeRow& placeRow(ProbeDraft& d, int k);
// The start of a rebuild: rows above 0 hidden with empty names and white
// swatches (kept, so their indexes stay); the count 0.
void clearRows(ProbeDraft& d);

// ---- file tags ---------------------------------------------------------
// A probe or address number as the configuration stores it: a whole
// number >= 0 (an integer column, or a text of digits); nullopt otherwise.
std::optional<qint64> storedNumber(const QString& text);
// "device" + the address's last three digits + "-" + n.
QString deviceTag(qint64 address, qint64 probe);
// Address / 16, ":", address mod 16, " Probe", n  (18, 2 -> "1:2 Probe2").
QString deviceTooltip(qint64 address, qint64 probe);
// Whether a tag may name a data file: probe<n>, digit<n>, (*)probe<n> or
// device<3 digits>-<n>, n a whole number without sign.
bool isFileTag(const QString& tag);
// The data file's name without extension (the tag without "(*)").
QString tagFileName(const QString& tag);

// What a build left out, reported once by its caller.
struct BuildReport {
    QStringList skipped;  // one description per row left out
    bool ok = true;       // false when the source could not be read
};
// Shows one message listing the skipped rows (nothing when none).
void reportSkipped(const BuildReport& report);
// The same for the list of a window's state, told once: the message comes
// only when the skipped rows differ from those the state's last message
// named (GraphState::leftOutTold).
void reportSkipped(const BuildReport& report, GraphState& s);

// CalcularSondas: the rows of the configuration date in networkText (or,
// when it holds no date, of the newest configuration) from the plant's
// config.mdb: active analog probes (each "Bar" probe followed by its
// derived "(*)" temperature row), every digital input, active network
// device probes. Rows whose number can't make a file name are skipped.
BuildReport CalcularSondas(GraphState& s, const ProbeSources& src, const ProbeListHooks& hooks = {});

}  // namespace tarsel::viewer
