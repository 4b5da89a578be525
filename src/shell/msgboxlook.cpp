#include "shell/msgboxlook.h"

#include "platform/messages.h"

namespace tarsel {

BoxLook boxLookForStyle(int style) {
    switch (style) {
    case 1:
    case 64:
    case 65:
        return {BoxIcon::Information, true, false, false};
    case 16:
    case 17:
        return {BoxIcon::Critical, true, false, false};
    case 20:
        return {BoxIcon::Critical, false, true, true};
    case 36:
        return {BoxIcon::Question, false, true, true};
    default:
        return {};
    }
}

BoxLook promptLook() { return {BoxIcon::Question, false, true, true}; }

QString promptResult(int msgResult, const QString& text) {
    if (msgResult == kAnswerNo || msgResult == kAnswerClosed || !answered(msgResult)) return QString("");
    return text;
}

}  // namespace tarsel
