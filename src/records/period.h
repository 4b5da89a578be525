#pragma once
// The record viewers' period: the shared period boxes, quick ranges and
// date picker values of shell/periodtext.h.
#include "shell/periodtext.h"

namespace tarsel::records {
using namespace tarsel::period;
}  // namespace tarsel::records
