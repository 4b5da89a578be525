#pragma once
// The column widths of a record viewer's grid in the room its window gives
// it (all in pixels), so the list uses the window's width: no column cuts
// its text while room is left beside the grid.
#include <QList>

namespace tarsel::records {

// `designed`: the designed widths; `needed`: what each column's widest text
// (title or cell) needs; `room`: the grid's inner width.
// - Every column is at least as wide as its text needs.
// - When every column fits at the larger of its designed and its needed
//   width, the room left is shared out in proportion to those widths, so
//   the columns fill the grid.
// - Otherwise the columns wider than their texts give way, in proportion to
//   what each can give, down to their needed widths; only when even those
//   don't fit are the columns wider than the room (the grid then scrolls).
QList<int> fitGridColumns(const QList<int>& designed, const QList<int>& needed, int room);

}  // namespace tarsel::records
