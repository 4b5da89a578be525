#pragma once
// The Y-axis scaling and the view settings panel, without widgets: closing
// the panel (the checks of the axis texts, the X step, the order list
// number), applying the axis texts to the axes, the automatic fit of the
// axes to the data of the last painting and its rounding rule.
//
// The axis texts are the state's axisTexts (the panel's boxes show them;
// GraphState::setAxis writes a value and its text together). Numbers in them are read two ways: the
// checks read a comma as a decimal point and take the leading number
// (commaNumber); the axes take the user's notation (localeNumber). Texts
// written back are in the user's notation.
#include "viewer/graphstate.h"

#include <QString>

namespace tarsel::viewer {

// Every "," read as "." and then the leading number ("1,5" 1.5, "abc" 0).
double commaNumber(const QString& text);
// The text in the user's notation (ctx().gSepDec the decimal sign, the
// thousands sign ignored).
double localeNumber(const QString& text);
// A number in the user's notation: with `decimals` >= 0 that many
// decimals, else the shortest text of the single-precision value.
QString localeText(double value, int decimals = -1);

// BuscaCercano: the margin of a fitted axis: 0.1 below 0.1; below 1 the
// value cut to one decimal (a single 0.7 gives 0.6); else the nearest whole
// number, halves to even.
float BuscaCercano(float x);

// The texts of the panel other than the axes.
struct SettingsTexts {
    QString title;    // txtTitulo
    QString xStep;    // txtAxisXDif
    QString orderBy;  // txtOrderby
};

// btnCerrar_Click: takes the X step and the order list number on every
// close; when a setting changed, the title and the checked axis texts are
// applied (CalcMaxMinDifTemp) and the graph is reloaded (the graph
// window's controller runs the reload when this returns true, then
// btnCerrar_Done). An axis whose
// texts are not numbers, whose maximum is not above its minimum, whose
// span is smaller than its increment, whose increment is negative or would
// give more than 32767 steps gets -50, 50 and 5. An X step or order number
// beyond the 16-bit range is refused (the previous value stays).
bool btnCerrar_Click(GraphState& s, const SettingsTexts& t);
// The close's last step, after the reload: the order list number taken, the
// change of the settings done.
void btnCerrar_Done(GraphState& s, const SettingsTexts& t);

// CalcMaxMinDifTemp: each axis's increment (1 for 0) and minimum from its
// texts, its maximum raised to a whole number of increments above the
// minimum (text and value). False, after the message, when an axis can't
// be applied; the remaining axes keep their values.
bool CalcMaxMinDifTemp(GraphState& s);

// AutoAjuste: with autoScale set, every axis that received data is fitted
// to it (a tenth of its range on both sides, rounded by BuscaCercano, the
// increment that margin). True when the graph is to be repainted (the
// controller's redraw does it); false after an axis's overflow message.
bool AutoAjuste(GraphState& s);

// chkDataPoints_Click, chkRef1_Click, chkRef2_Click: the settings changed.
inline void settingsChanged(ViewSettings& v) { v.viewModified = true; }
inline void settingsChanged(GraphState& s) { settingsChanged(s.view); }

}  // namespace tarsel::viewer
