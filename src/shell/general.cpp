#include "shell/general.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>

namespace tarsel {

QString ReadINI(const QString& file, const QString& section, const QString& key) {
    return ini::read(file, section, key);
}

QString GetField(const QString& text, const QString& separator, int n) {
    if (text.isEmpty() || separator.isEmpty() || n < 1) return {};
    const QStringList fields = text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return n <= fields.size() ? fields[n - 1] : QString();
}

bool FileExists(const QString& path) {
    if (path.isEmpty() || path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')))
        return false;
    return QFileInfo::exists(resolvePath(path));
}

LocaleSeparators localeSeparators(const QLocale& locale) {
    LocaleSeparators s;
    s.decimal = locale.decimalPoint().left(1);
    s.thousands = locale.groupSeparator().left(1);
    s.list = s.decimal == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
    return s;
}

void GetLocaleSeparators() {
    const LocaleSeparators s = localeSeparators(QLocale::system());
    AppContext& c = ctx();
    c.gSepList = s.list;
    c.gSepDec = s.decimal;
    c.gSepMil = s.thousands;
}

qint32 ShiftRight(qint32 value, int bits) {
    if (bits <= 0) return value;
    if (bits >= 32) return 0;
    return qint32(qint64(value) / (qint64(1) << bits));
}

qint64 ShiftRightCy(qint64 value, int bits) {
    if (bits <= 0) return value;
    if (bits >= 64) return value < 0 ? -1 : 0;
    return value >> bits;  // arithmetic shift: rounds down
}

bool IsNumeric(const QString& text) {
    const QString dec = ctx().gSepDec.isEmpty() || ctx().gSepDec == QLatin1String(".")
                            ? QStringLiteral("\\.")
                            : QStringLiteral("[.") + QRegularExpression::escape(ctx().gSepDec) + "]";
    const QRegularExpression re(QStringLiteral("^ *[+-]?(\\d+(%1\\d*)?|%1\\d+)([eE][+-]?\\d+)? *\\z").arg(dec));
    return re.match(text).hasMatch();
}

bool ValidNumericKey(const QString& boxText, int keyCode) {
    if (keyCode == 8) return true;
    if (keyCode <= 0 || keyCode > 0xFFFF) return false;
    const QChar typed{char16_t(keyCode)};
    if (typed == QLatin1Char('-') && boxText.isEmpty()) return true;
    return IsNumeric(boxText + typed);
}

QString GetDesktopPath() { return desktopFolder(); }

QString GetPlantName(const QString& plantKey) {
    return PlantList::current().plantName(plantKey);
}

void MakeDirSafe(const QString& path) {
    if (path.isEmpty()) return;
    QDir().mkdir(resolvePath(path));
}

QString WordToHex(qint32 value) {
    if (value < 0 || value > 0xFFFF) return {};
    return QString::number(value >> 8, 16).toUpper() + QLatin1Char(',') +
           QString::number(value & 0xFF, 16).toUpper();
}

QDateTime DosDateTimeToDate(int timeHi, int timeLo, int dateHi, int dateLo) {
    const qint64 n = (qint64(dateHi & 0xFF) << 24) | (qint64(dateLo & 0xFF) << 16) |
                     (qint64(timeHi & 0xFF) << 8) | qint64(timeLo & 0xFF);
    const int year = 1980 + int(ShiftRightCy(n, 25) & 127);
    const int month = int(ShiftRightCy(n, 21) & 15);
    const int day = int(ShiftRightCy(n, 16) & 31);
    const int hour = int(ShiftRightCy(n, 11) & 31);
    const int minute = int(ShiftRightCy(n, 5) & 63);
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid()) return {};
    // A wall-clock value without a zone: no summer-time rule of the
    // machine may shift or drop it.
    return QDateTime(date, time, Qt::UTC);
}

QStringList cardRootsFromMounts(const QStringList& mountPoints) {
    static const QStringList bases{"/media", "/run/media", "/mnt"};
    QStringList roots;
    for (const QString& m : mountPoints) {
        const QString p = normalizeSeparators(m);
        for (const QString& b : bases) {
            if (p.startsWith(b + "/") && !roots.contains(p)) roots << p;
        }
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

QStringList cardRoots() {
    const QString configured = configValue("cardroots");
    if (!configured.isEmpty()) {
        QStringList roots;
        for (const QString& part : configured.split(QLatin1Char(';'))) {
            const QString p = normalizeSeparators(part.trimmed());
            if (!p.isEmpty() && !roots.contains(p)) roots << p;
        }
        return roots;
    }
    QStringList mounts;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (v.isValid() && v.isReady()) mounts << v.rootPath();
    }
    return cardRootsFromMounts(mounts);
}

}  // namespace tarsel
