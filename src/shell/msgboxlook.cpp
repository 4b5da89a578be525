#include "shell/msgboxlook.h"

#include "platform/messages.h"
#include "platform/messagestyle.h"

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
    for (qsizetype i = at; i >= 0 && i < text.size() && isHexDigit(text[i]); i += step)
        digit = digit || text[i].isDigit();
    return digit;
}
}  // namespace

QString keepNumbersWhole(const QString& text) {
    QString out = text;
    for (qsizetype i = 1; i + 1 < out.size(); ++i)
        if (out[i] == QLatin1Char(' ') && digitGroup(out, i - 1, -1) && digitGroup(out, i + 1, 1))
            out[i] = QChar(0x00A0);
    return out;
}

}  // namespace tarsel
