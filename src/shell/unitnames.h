#pragma once
// The names of the measuring units, looked up in drivers/um.cfg beside the
// program. The decoder names a recorder probe's unit with it, the viewer a
// supervised probe's.
#include <QString>

namespace tarsel {

// [UM] <unit code + 1> of drivers/um.cfg; "C" when missing or empty.
QString GetUnitName(int unitCode);

}  // namespace tarsel
