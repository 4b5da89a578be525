#pragma once
// What the program's own message box shows for each style, and the small
// rules of its answers, kept apart from the window so they are checked
// without a screen.
#include <QList>
#include <QString>
#include <functional>

namespace tarsel {

enum class BoxIcon { None, Information, Critical, Question, Exclamation };

struct BoxLook {
    BoxIcon icon = BoxIcon::None;
    QList<int> buttons;     // the answers of the buttons shown, left to right
    int defaultAnswer = 0;  // the button that has the focus (0: none)
    int escapeAnswer = 0;   // what Escape answers (0: Escape does nothing)
    bool shows(int answer) const { return buttons.contains(answer); }
};

// Icon and buttons of a myMsg style. The styles the box was designed with
// keep their looks: 1, 64, 65 information + OK; 16, 17 critical + OK;
// 20 critical + Yes/No; 36 question + Yes/No; 0 nothing (only a
// double-click answers); Escape does nothing in them. Every other style
// is read as the platform's box reads it (platform/messagestyle.h): 48 is
// the exclamation icon with OK, 49 adds Cancel, and so on.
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

// A box's text is as wide as designed, or wider for a word that needs more
// (a path has no blank to wrap at), up to `widest` pixels. Words end at
// blanks, line ends and zero-width spaces; `advance` measures one.
using TextAdvance = std::function<int(const QString& word)>;
int boxTextWidth(const QString& text, int designed, int widest, const TextAdvance& advance);
// The text with a line break allowed (a zero-width space) inside each word
// wider than `room`, so no piece of it is wider: after a path separator
// where the piece before it fits, else where the room ends. A text whose
// words fit is returned as it is.
QString breakWideWords(const QString& text, int room, const TextAdvance& advance);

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
