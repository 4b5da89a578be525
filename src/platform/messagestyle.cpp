/*
 * Decodes a message-box style number into the box's buttons, icon, default answer and escape
 * answer, reading the buttons, icon and default-button fields from separate four-bit groups of the
 * number.
 */
#include "platform/messagestyle.h"

namespace tarsel {

DecodedStyle decodeStyle(int style) {
    DecodedStyle d;
    switch (style & 0x0F) {
    case 1: d.buttons = {kStyleOk, kStyleCancel}; break;
    case 2: d.buttons = {kStyleAbort, kStyleRetry, kStyleIgnore}; break;
    case 3: d.buttons = {kStyleYes, kStyleNo, kStyleCancel}; break;
    case 4: d.buttons = {kStyleYes, kStyleNo}; break;
    case 5: d.buttons = {kStyleRetry, kStyleCancel}; break;
    default: d.buttons = {kStyleOk}; break;
    }
    switch (style & 0xF0) {
    case 16: d.icon = StyleIcon::Critical; break;
    case 32: d.icon = StyleIcon::Question; break;
    case 48: d.icon = StyleIcon::Exclamation; break;
    case 64: d.icon = StyleIcon::Information; break;
    default: break;
    }
    // A default-button field past the last button falls back to the first: 0x204 gives Yes/No,
    // wants index 2, and gets Yes; 0x203 gets Cancel.
    const int wanted = (style & 0xF00) == 0x200 ? 2 : (style & 0xF00) == 0x100 ? 1 : 0;
    d.defaultAnswer = d.buttons.value(wanted < d.buttons.size() ? wanted : 0);
    if (d.buttons.contains(kStyleCancel)) d.escapeAnswer = kStyleCancel;
    else if (d.buttons == QList<int>{kStyleOk}) d.escapeAnswer = kStyleOk;
    return d;
}

}  // namespace tarsel
