#pragma once
// The end every recorder read of a view is cut at while a download writes
// the plant. The decoder commits each probe's database in its own
// transaction, so between two commits one probe holds newer rows than the
// next; a read landing there would show the newest rows of one probe with
// the others missing. While a run that may write the plant holds the
// acquisition lock (of this process or of another on the data root), the
// graph, the table, its export and the statistics read every recorder file
// of the view up to the newest date all of them hold, and none of them
// beyond it. With no such run nothing is cut.
#include <QString>
#include <optional>

namespace tarsel::viewer {

struct GraphState;
struct SampleSettings;

// The newest date (as stored) that every recorder file of `state`'s
// selected rows holds while a run writing the plant of `settings` holds the
// acquisition lock; "" when one of those files holds no row at all. A file
// that is missing or can't be read is left out (its read names it). Nullopt
// when no such run holds the lock, for supervision-product sources, and
// when no recorder row is selected. One indexed MAX(date) per file.
std::optional<QString> downloadCut(const SampleSettings& settings, const GraphState& state);

}  // namespace tarsel::viewer
