#pragma once
// Fixture helpers that write a probe list's rows through its setters (the
// list tells its listener, as the program's writes do).
#include "viewer/probelist.h"

#include <cstddef>
#include <utility>

namespace tarsel::test {

// Row k changed by `change`.
template <class F>
void changeRow(viewer::ProbeList& list, std::size_t k, F change) {
    viewer::ProbeRow row = list[k];
    change(row);
    list.setRow(int(k), row);
}

// Every row changed by `change`.
template <class F>
void changeRows(viewer::ProbeList& list, F change) {
    viewer::ProbeList::Rows rows = list.rows();
    for (viewer::ProbeRow& row : rows) change(row);
    list.setRows(std::move(rows));
}

// The rows cut or padded with default rows to n; the count stays.
inline void resizeRows(viewer::ProbeList& list, std::size_t n) {
    viewer::ProbeList::Rows rows = list.rows();
    rows.resize(n);
    list.setRows(std::move(rows));
}

}  // namespace tarsel::test
