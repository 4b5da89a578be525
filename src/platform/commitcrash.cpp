#include "platform/commitcrash.h"

#include "platform/crashpoint.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <cstring>
#include <sqlite3.h>

namespace tarsel {
namespace {

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_wrapper;

constexpr char kSuffix[] = "-journal";

int deleteFile(sqlite3_vfs*, const char* name, int syncDir) {
    const size_t n = name ? std::strlen(name) : 0;
    const size_t s = sizeof kSuffix - 1;
    if (n > s && std::strcmp(name + n - s, kSuffix) == 0) {
        const QString database = QFileInfo(QString::fromUtf8(name, int(n - s))).fileName();
        crashPoint(("incommit:" + database.toUtf8()).constData());
        crashPoint("incommit");
    }
    return g_base->xDelete(g_base, name, syncDir);
}

bool asked() {
    for (const char* variable : {"TARSEL_CRASH_AT", "TARSEL_PAUSE_AT"})
        if (qgetenv(variable).contains("incommit")) return true;
    return false;
}

}  // namespace

void installCommitCrashHook() {
    static const bool installed = [] {
        if (!asked()) return false;
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base) return false;
        g_wrapper = *g_base;
        g_wrapper.zName = "tarsel-commitcrash";
        g_wrapper.pAppData = g_base->pAppData;
        g_wrapper.xDelete = deleteFile;
        return sqlite3_vfs_register(&g_wrapper, 1) == SQLITE_OK;
    }();
    (void)installed;
}

}  // namespace tarsel
