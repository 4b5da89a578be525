#include "platform/ini.h"

#include "platform/crashpoint.h"
#include "platform/textcodec.h"
#include "platform/userfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace tarsel::ini {
namespace {

struct Section {
    QString name;
    QStringList keyOrder;                  // first spelling of each key, in file order
    QHash<QString, QString> values;        // lower-case key -> value (first wins)
};

struct Parsed {
    QDateTime stamp;
    qint64 size = -1;
    bool exists = false;
    QList<Section> sections;               // first occurrence of each name only
    QHash<QString, int> index;             // lower-case name -> position in sections
};

QHash<QString, std::shared_ptr<const Parsed>>& cache() {
    static QHash<QString, std::shared_ptr<const Parsed>> c;
    return c;
}

QStringList splitLines(const QString& text) {
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(eol);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// "[name]" -> name; a null string when the line is not a section header.
QString sectionOf(const QString& line) {
    QString t = line.trimmed();
    if (!t.startsWith('[')) return QString();
    int close = t.indexOf(']');
    if (close < 0) return QString();
    return t.mid(1, close - 1).trimmed();
}

// Splits "key = value" into its trimmed key and value; false for comments
// and lines without "=".
bool keyValueOf(const QString& line, QString* key, QString* value) {
    QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('[')) return false;
    int eq = t.indexOf('=');
    if (eq <= 0) return false;
    *key = t.left(eq).trimmed();
    if (key->isEmpty()) return false;
    QString v = t.mid(eq + 1).trimmed();
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

QString readFileText(const QString& file, bool* exists) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *exists = false;
        return QString();
    }
    *exists = true;
    return decodeText(f.readAll());
}

std::shared_ptr<const Parsed> parse(const QString& file) {
    auto p = std::make_shared<Parsed>();
    bool ex = false;
    QString text = readFileText(file, &ex);
    p->exists = ex;
    Section* current = nullptr;
    bool currentIsFirst = false;
    for (const QString& line : splitLines(text)) {
        QString sec = sectionOf(line);
        if (!sec.isNull()) {
            QString low = sec.toLower();
            if (p->index.contains(low)) {
                currentIsFirst = false;  // a repeated section is never read
                current = nullptr;
            } else {
                p->index.insert(low, p->sections.size());
                p->sections.append(Section{sec, {}, {}});
                current = &p->sections.last();
                currentIsFirst = true;
            }
            continue;
        }
        QString k, v;
        if (current && currentIsFirst && keyValueOf(line, &k, &v)) {
            QString low = k.toLower();
            if (!current->values.contains(low)) {
                current->values.insert(low, v);
                current->keyOrder.append(k);
            }
        }
    }
    return p;
}

std::shared_ptr<const Parsed> load(const QString& file) {
    QFileInfo fi(file);
    QDateTime stamp = fi.exists() ? fi.lastModified() : QDateTime();
    qint64 size = fi.exists() ? fi.size() : -1;
    auto it = cache().constFind(file);
    if (it != cache().constEnd() && (*it)->stamp == stamp && (*it)->size == size) return *it;
    auto p = parse(file);
    auto mp = std::const_pointer_cast<Parsed>(p);
    mp->stamp = stamp;
    mp->size = size;
    cache().insert(file, p);
    return p;
}

const Section* findSection(const Parsed& p, const QString& section) {
    auto it = p.index.constFind(section.toLower());
    return it == p.index.constEnd() ? nullptr : &p.sections[*it];
}

// ---- writing --------------------------------------------------------

// Puts `bytes` in place of `file` (of the file a link leads to) through a
// temporary file beside it, synced before the rename, so a crash leaves the
// old file or the new one. A temporary file a killed writer left beside the
// same file is removed first.
bool replaceWhole(const QString& file, const QByteArray& bytes) {
    const QFileInfo fi(file);
    QString target = fi.isSymLink() ? fi.canonicalFilePath() : file;
    if (target.isEmpty()) target = file;
    userfile::removeLeftovers(target);
    QTemporaryFile out(userfile::tempPattern(target));
    out.setAutoRemove(false);
    if (!out.open()) return false;
    const QString temp = out.fileName();
    bool ok = out.write(bytes) == bytes.size() && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    crashPoint("inisave");
    if (ok) {
        const QFileInfo old(target);
        QFile::setPermissions(temp, old.exists() ? old.permissions()
                                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        ok = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
    }
    if (!ok) QFile::remove(temp);
    return ok;
}

// Edits the file's lines under the lock and saves atomically.
template <typename Edit>
bool modify(const QString& file, Edit edit) {
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(5000)) return false;
    bool ex = false;
    QStringList lines = splitLines(readFileText(file, &ex));
    bool changed = false;
    if (!edit(lines, ex, &changed)) return false;
    if (!changed) return true;
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    const bool ok = replaceWhole(file, bytes);
    cache().remove(file);
    return ok;
}

// Range [header, end) of the first section named `section`; header -1 when missing.
void sectionRange(const QStringList& lines, const QString& section, int* header, int* end) {
    *header = -1;
    *end = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        QString sec = sectionOf(lines[i]);
        if (sec.isNull()) continue;
        if (*header >= 0) {
            *end = i;
            return;
        }
        if (sec.compare(section, Qt::CaseInsensitive) == 0) *header = i;
    }
}

int findKeyLine(const QStringList& lines, int header, int end, const QString& key, QString* spelled) {
    for (int i = header + 1; i < end; ++i) {
        QString k, v;
        if (keyValueOf(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            if (spelled) *spelled = k;
            return i;
        }
    }
    return -1;
}

}  // namespace

bool validName(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    for (QChar c : name)
        if (c == '[' || c == ']' || c == '=' || c == '\r' || c == '\n' || c == QChar(0)) return false;
    return true;
}

QString read(const QString& file, const QString& section, const QString& key) {
    auto p = load(file);
    const Section* s = findSection(*p, section);
    if (!s) return QString("");
    return s->values.value(key.toLower(), QString(""));
}

bool hasKey(const QString& file, const QString& section, const QString& key) {
    auto p = load(file);
    const Section* s = findSection(*p, section);
    return s && s->values.contains(key.toLower());
}

QStringList sections(const QString& file) {
    auto p = load(file);
    QStringList out;
    for (const Section& s : p->sections) out << s.name;
    return out;
}

QStringList keys(const QString& file, const QString& section) {
    auto p = load(file);
    const Section* s = findSection(*p, section);
    return s ? s->keyOrder : QStringList{};
}

bool write(const QString& file, const QString& section, const QString& key, const QString& value) {
    if (!validName(section) || !validName(key)) return false;
    if (value.contains('\r') || value.contains('\n') || value.contains(QChar(0))) return false;
    const QString sec = section.trimmed(), k = key.trimmed(), v = value.trimmed() == value ? value : value;
    return modify(file, [&](QStringList& lines, bool, bool* changed) {
        int header, end;
        sectionRange(lines, sec, &header, &end);
        if (header < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
            lines << "[" + sec + "]" << k + "=" + v;
            *changed = true;
            return true;
        }
        QString spelled;
        int at = findKeyLine(lines, header, end, k, &spelled);
        if (at >= 0) {
            QString line = spelled + "=" + v;
            if (lines[at] != line) {
                lines[at] = line;
                *changed = true;
            }
            return true;
        }
        int insertAt = end;
        while (insertAt - 1 > header && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
        lines.insert(insertAt, k + "=" + v);
        *changed = true;
        return true;
    });
}

bool removeKey(const QString& file, const QString& section, const QString& key) {
    if (!QFileInfo::exists(file)) return true;
    return modify(file, [&](QStringList& lines, bool, bool* changed) {
        int header, end;
        sectionRange(lines, section, &header, &end);
        if (header < 0) return true;
        int at = findKeyLine(lines, header, end, key, nullptr);
        if (at >= 0) {
            lines.removeAt(at);
            *changed = true;
        }
        return true;
    });
}

bool removeSection(const QString& file, const QString& section) {
    if (!QFileInfo::exists(file)) return true;
    return modify(file, [&](QStringList& lines, bool, bool* changed) {
        int header, end;
        sectionRange(lines, section, &header, &end);
        if (header < 0) return true;
        lines.erase(lines.begin() + header, lines.begin() + end);
        *changed = true;
        return true;
    });
}

QString encodeLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), kLineBreakMarker);
    t.replace('\n', kLineBreakMarker);
    t.replace('\r', kLineBreakMarker);
    return t;
}

QString decodeLines(const QString& stored) {
    QString t = stored;
    t.replace(kLineBreakMarker, QStringLiteral("\r\n"));
    return t;
}

void clearCache() { cache().clear(); }

}  // namespace tarsel::ini
