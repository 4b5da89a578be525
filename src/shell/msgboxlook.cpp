/*
 * Holds the message box's rules that need no window: icon and buttons per style, text shaping, and
 * the answer a prompt returns. boxLookForStyle keeps a fixed table for the designed styles and
 * otherwise goes through decodeStyle, mapping its icon with iconOf. The text helpers walk the text
 * word by word through forEachWord. boxTextWidth and breakWideWords measure with the same
 * caller-supplied advance function.
 */
#include "shell/msgboxlook.h"

#include "platform/messages.h"
#include "platform/messagestyle.h"

#include <algorithm>

namespace tarsel {

namespace {
BoxIcon iconOf(StyleIcon i) {
    switch (i) {
    case StyleIcon::Critical: return BoxIcon::Critical;
    case StyleIcon::Question: return BoxIcon::Question;
    case StyleIcon::Exclamation: return BoxIcon::Exclamation;
    case StyleIcon::Information: return BoxIcon::Information;
    case StyleIcon::None: break;
    }
    return BoxIcon::None;
}
}  // namespace

BoxLook boxLookForStyle(int style) {
    switch (style) {
    case 0:
        // Style 0 gets the default BoxLook: no icon, no buttons, and no default or escape answer.
        return {};
    case 1:
    case 64:
    case 65:
        return {BoxIcon::Information, {kAnswerOk}, kAnswerOk, 0};
    case 16:
    case 17:
        return {BoxIcon::Critical, {kAnswerOk}, kAnswerOk, 0};
    case 20:
        return {BoxIcon::Critical, {kAnswerYes, kAnswerNo}, 0, 0};
    case 36:
        return {BoxIcon::Question, {kAnswerYes, kAnswerNo}, 0, 0};
    default:
        break;
    }
    const DecodedStyle d = decodeStyle(style);
    return {iconOf(d.icon), d.buttons, d.defaultAnswer, d.escapeAnswer};
}

BoxLook promptLook() { return {BoxIcon::Question, {kAnswerYes, kAnswerNo}, 0, 0}; }

QString promptResult(int msgResult, const QString& text) {
    // Any result above 999 counts as unanswered. Like No or a closed box, it gives "" instead of
    // the typed text.
    if (msgResult == kAnswerNo || msgResult == kAnswerClosed || !answered(msgResult)) return QString("");
    return text;
}

namespace {
bool isHexDigit(QChar c) {
    return c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
// Whether the run of hexadecimal digits from `at` in direction `step`
// holds a decimal digit.
bool digitGroup(const QString& text, qsizetype at, int step) {
    bool digit = false;
    // The loop stops at the first non-hex character or the text's edge. In "code 12" the group
    // left of the blank is "de", which holds no decimal digit.
    for (qsizetype i = at; i >= 0 && i < text.size() && isHexDigit(text[i]); i += step)
        digit = digit || text[i].isDigit();
    return digit;
}
}  // namespace

namespace {
constexpr QChar kBreakHere(0x200B);  // zero-width space

bool endsWord(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == kBreakHere;
}

// Calls `f` with each word of `text` and the character after it (a null
// QChar after the last).
template <typename F>
void forEachWord(const QString& text, F f) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsWord(text[i])) continue;
        // Consecutive separators yield empty words, which is how breakWideWords can re-emit every
        // separator. The part after the last separator is reported with a null QChar.
        f(QStringView(text).mid(start, i - start), i < text.size() ? text[i] : QChar());
        start = i + 1;
    }
}

// `word` in pieces no wider than `room` (each of one character at least),
// joined by zero-width spaces.
QString breakWord(QStringView word, int room, const TextAdvance& advance) {
    QString out;
    qsizetype start = 0;
    while (start < word.size()) {
        qsizetype end = start, afterSeparator = start;
        for (qsizetype i = start + 1; i <= word.size(); ++i) {
            // Never between a character and its second half or its accent.
            if (i < word.size() && (word[i].isLowSurrogate() || word[i].isMark())) continue;
            // The check needs end > start, so a piece's first character is taken even if it alone
            // is wider than room. That keeps start advancing.
            if (end > start && advance(word.mid(start, i - start).toString()) > room) break;
            end = i;
            if (word[i - 1] == QLatin1Char('/') || word[i - 1] == QLatin1Char('\\')) afterSeparator = i;
        }
        // Example: with room for "/usr/sha" out of "/usr/share/x", the cut falls after "/usr/"
        // rather than inside "share".
        if (end < word.size() && afterSeparator > start) end = afterSeparator;
        if (start > 0) out += kBreakHere;
        out += word.mid(start, end - start);
        start = end;
    }
    return out;
}
}  // namespace

int boxTextWidth(const QString& text, int designed, int widest, const TextAdvance& advance) {
    int need = designed;
    forEachWord(text, [&](QStringView word, QChar) { need = std::max(need, advance(word.toString())); });
    // With designed 300 and widest 600, a 450-pixel word gives 450 and an 800-pixel one gives 600.
    // A widest below designed still gives designed.
    return std::max(designed, std::min(need, widest));
}

QString breakWideWords(const QString& text, int room, const TextAdvance& advance) {
    bool wide = false;
    forEachWord(text, [&](QStringView word, QChar) { wide = wide || advance(word.toString()) > room; });
    if (!wide || room <= 0) return text;
    QString out;
    forEachWord(text, [&](QStringView word, QChar after) {
        out += advance(word.toString()) > room ? breakWord(word, room, advance) : word.toString();
        // Each separator is put back after its word, so the text comes out unchanged apart from
        // the zero-width spaces added inside wide words.
        if (!after.isNull()) out += after;
    });
    return out;
}

QString keepNumbersWhole(const QString& text) {
    QString out = text;
    for (qsizetype i = 1; i + 1 < out.size(); ++i)
        if (out[i] == QLatin1Char(' ') && digitGroup(out, i - 1, -1) && digitGroup(out, i + 1, 1))
            out[i] = QChar(0x00A0);
    return out;
}

}  // namespace tarsel
