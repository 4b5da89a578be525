/*
 * Turns the removal of a rollback journal into crash points: the journal's path, stripped of its
 * suffix, gives the database file's name, whose own point is reached before the shared "incommit"
 * point.
 */
#include "platform/commitcrash.h"

#include "platform/crashpoint.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <cstring>

namespace tarsel {
namespace {

constexpr char kSuffix[] = "-journal";

bool asked() {
    // Read once per process, so variables set later change nothing.
    static const bool named = [] {
        for (const char* variable : {"TARSEL_CRASH_AT", "TARSEL_PAUSE_AT"})
            if (qgetenv(variable).contains("incommit")) return true;
        return false;
    }();
    return named;
}

}  // namespace

void reachJournalRemoval(const char* journal) {
    if (!asked() || !journal) return;
    const size_t n = std::strlen(journal);
    const size_t s = sizeof kSuffix - 1;
    // A path that doesn't end with the suffix, or is only the suffix, is skipped.
    if (n <= s || std::strcmp(journal + n - s, kSuffix) != 0) return;
    const QString database = QFileInfo(QString::fromUtf8(journal, int(n - s))).fileName();
    crashPoint(("incommit:" + database.toUtf8()).constData());
    crashPoint("incommit");
}

}  // namespace tarsel
