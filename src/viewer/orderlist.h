#pragma once
// The two small side files of the graph window: the probe order list
// (Orderby.ini / Orderby<N>.ini in the application folder, one probe name
// a line, setting the order of the table's columns) and the components
// settings (components.ini of the plant: per view profile a value and a
// remark for each row of the components panel).
#include "viewer/graphstate.h"

#include <QString>
#include <vector>

namespace tarsel::viewer {

// The order file for list number `orderBy`: Orderby.ini for 0, else
// Orderby<N>.ini, in the application folder.
QString orderFilePath(int orderBy);
// CargaOrderby: orderList rebuilt from the file of s.plantData.orderBy ("" when it
// does not exist).
void CargaOrderby(GraphState& s);

// One row of the components panel.
struct ComponentRow {
    QString name, value, remark;
};

// The plant's components settings file.
QString componentsIniPath(const QString& plantId);
// CargaComponentes: each row's value and remark from the section
// `profile` (the text of the profile box): the parts before and between
// the first two ">>" of the key named after the row; "" when missing.
void CargaComponentes(std::vector<ComponentRow>& rows, const QString& plantId, const QString& profile);
// btnSalvaComp_Click's write: every row with a name stores value ">>"
// remark under its name in the section `profile`. False when a write
// failed (a name or profile the INI file can't hold, a file that can't be
// written).
bool SaveComponents(const std::vector<ComponentRow>& rows, const QString& plantId, const QString& profile);
// btnSalvaComp_Click: saves the rows, then tells the user: the
// confirmation only when every row was stored, else an error text.
bool btnSalvaComp_Click(const std::vector<ComponentRow>& rows, const QString& plantId, const QString& profile);
// The confirmation shown after saving, and its title.
inline constexpr const char* kComponentsSavedText = "Datos salvados correctamente";
inline constexpr const char* kComponentsTitle = "Componentes";

}  // namespace tarsel::viewer
