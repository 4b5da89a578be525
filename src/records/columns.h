#pragma once
// Reading the columns of a plant database row.
#include <QString>
#include <SQLiteCpp/SQLiteCpp.h>

namespace tarsel::records {

// A column as text; a null QString for NULL.
inline QString columnText(SQLite::Statement& st, int col) {
    const SQLite::Column c = st.getColumn(col);
    return c.isNull() ? QString() : QString::fromStdString(c.getString());
}

}  // namespace tarsel::records
