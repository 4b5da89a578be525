/*
 * Stamps the context's gCharset as the property charset on a window and all its descendant
 * widgets.
 */
#include "shell/ui/charset.h"

#include "shell/context.h"

#include <QWidget>

namespace tarsel {

void SetCharset(QWidget* window) {
    if (!window) return;
    const int charset = ctx().gCharset;
    window->setProperty("charset", charset);
    for (QWidget* w : window->findChildren<QWidget*>()) w->setProperty("charset", charset);
}

}  // namespace tarsel
