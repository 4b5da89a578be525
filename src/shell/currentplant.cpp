/*
 * Keeps a plant choice that default.ini could not save, valid only while default.ini still reads
 * what it read when the choice was held. store writes the file and holds the key on failure;
 * current returns the held key or the stored plant.
 */
#include "shell/currentplant.h"

#include "platform/ini.h"
#include "shell/context.h"

namespace tarsel::currentplant {
namespace {

struct Held {
    bool active = false;
    QString key;
    QString stored;  // default.ini PLANT when the choice was held
};

Held& held() {
    static Held h;
    return h;
}

QString storedPlant() { return ini::read(defaultIniPath(), QStringLiteral("DEFAULT"), QStringLiteral("PLANT")); }

}  // namespace

bool store(const QString& key) {
    if (ini::write(defaultIniPath(), QStringLiteral("DEFAULT"), QStringLiteral("PLANT"), key)) {
        clear();
        return true;
    }
    holdUnsaved(key);
    return false;
}

void holdUnsaved(const QString& key) { held() = Held{true, key, storedPlant()}; }

void clear() { held() = Held{}; }

void forget(const QString& key) {
    if (held().active && held().key.compare(key, Qt::CaseInsensitive) == 0) clear();
}

QString current() {
    const QString stored = storedPlant();
    // Any change to default.ini since the hold, by this process or another, drops the held choice.
    if (held().active && held().stored == stored) return held().key;
    clear();
    return stored;
}

}  // namespace tarsel::currentplant
