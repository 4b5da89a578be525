#pragma once
// Answers the printer choice the next command opens: the PDF entry and
// Print (or Cancel), from the event loop once the window is up.
#include <memory>

namespace tarsel::test {

// `shown` (may be null) is set when a printer choice was found and answered.
void answerPrinterChoiceSoon(bool print = true, std::shared_ptr<bool> shown = nullptr);

}  // namespace tarsel::test
