#pragma once
// The service staff's test console (any request typed by hand, the raw reply
// shown) and the port prompt. The download window and the card window call
// these from their plant and port labels.
#include <QString>
#include <optional>

namespace tarsel {

// What a mouse-down on the plant label does, by the shift state (1 Shift,
// 2 Ctrl, 4 Alt; compared for equality).
enum class PlantLabelAction { None, Console, Calibration };
PlantLabelAction plantLabelAction(int shiftState, bool cardWindow);

inline constexpr int kConsoleLength = 12;      // download window
inline constexpr int kCardConsoleLength = 2;   // card window
inline constexpr int kConsoleTimeout = 3;      // seconds

// A typed console line: the request before the first "-", the expected
// reply length after it (`defaultLength` without one).
struct ConsoleCommand {
    QString request;
    int expectedLength = kConsoleLength;
};
// nullopt for an empty line or a length that is not a whole number from 1
// to 4096; `error` then holds the reason ("" for an empty line).
std::optional<ConsoleCommand> parseConsoleLine(const QString& line, int defaultLength, QString* error = nullptr);

// Asks for a request, sends it as typed (the typed text begins with the
// device address) to the context's port and shows the reply text. An empty
// or declined answer sends nothing. Returns the reply shown, or "".
QString runTestConsole(int defaultLength);

// Asks for a COM port number; 1 to 49 becomes gPort and config.ini
// [CONFIG] port. True when the port was changed.
bool AskPort();

}  // namespace tarsel
