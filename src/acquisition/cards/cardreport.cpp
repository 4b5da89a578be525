/*
 * Shows the card imports' messages as translated DOWNLOAD texts through myMsg: storage failures
 * with style 16, skipped lines and a busy lock with style 65.
 */
#include "acquisition/cards/cardreport.h"

#include "platform/messages.h"
#include "shell/acquisition_lock.h"
#include "shell/language.h"

#include <QFileInfo>

namespace tarsel::cards {

void reportStoreError(const QString& reason, const QString& title) {
    myMsg(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("317")) + QLatin1Char(' ') + reason, 16, title);
}

void reportSkippedLines(int count, const QString& file, const QString& title) {
    // A count of zero or less shows nothing.
    if (count <= 0) return;
    // Only the file name is shown, not its folder.
    myMsg(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("310")).arg(count).arg(QFileInfo(file).fileName()), 65,
          title);
}

void reportBusy(const QString& title) { myMsg(acquisition::refusal(), 65, title); }

}  // namespace tarsel::cards
