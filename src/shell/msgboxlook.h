#pragma once
// What the program's own message box shows for each style, and the small
// rules of its answers, kept apart from the window so they are checked
// without a screen.
#include <QString>

namespace tarsel {

enum class BoxIcon { None, Information, Critical, Question };

struct BoxLook {
    BoxIcon icon = BoxIcon::None;
    bool ok = false;
    bool yes = false;
    bool no = false;
};

// Icon and buttons of a myMsg style: 1, 64, 65 information + OK; 16, 17
// critical + OK; 20 critical + Yes/No; 36 question + Yes/No; any other
// style nothing (only a double-click answers).
BoxLook boxLookForStyle(int style);
// myInput and myDialog: question icon, Yes and No.
BoxLook promptLook();

// The message text moves up to make room when longer than 100 characters.
inline constexpr int kLongTextLength = 100;
inline bool textMovesUp(const QString& text) { return text.size() > kLongTextLength; }

// The text as the box shows it: a number written in groups (a recorder's
// serial "0012 3456", "00AB 12CD") is never broken at the end of a line:
// a blank between two groups of hexadecimal digits that each hold a digit
// becomes a no-break space.
QString keepNumbersWhole(const QString& text);

// Keep-on-top intervals: myMsg and myInput, myDialog.
inline constexpr int kKeepOnTopMs = 2000;
inline constexpr int kDialogKeepOnTopMs = 5000;

// No answer yet; every value above 999 keeps the caller waiting.
inline constexpr int kNoAnswer = 1000;
inline bool answered(int msgResult) { return msgResult <= 999; }

// The text an input or choice box gives back: "" when answered No or
// closed (double-click, window manager), else what was typed or chosen.
QString promptResult(int msgResult, const QString& text);

}  // namespace tarsel
