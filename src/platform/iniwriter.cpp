#include "platform/ini.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/inireader.h"
#include "platform/iniowners.h"
#include "platform/inisavelock.h"
#include "platform/userfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::ini {

namespace {

using namespace detail;

thread_local QString tlsLastError;
int lockWaitMs = 5000;

bool fail(const QString& message) {
    tlsLastError = message;
    return false;
}

// The checks before a save of `file`: false when it is a refused target.
// Sets the file the save replaces (the end of its links), and
// `writeProblem` when that file can't be written (write-protected by its
// mode, a read-only disk): such a save may still find it has nothing to
// change.
bool prepare(const QString& file, QString* target, QString* writeProblem) {
    tlsLastError.clear();
    if (file.isEmpty()) return fail(QStringLiteral("no file name"));
    const QString refused = userfile::refusal(file, userfile::Writer::Settings);
    if (!refused.isEmpty()) return fail(withPath(file, refused.mid(QFileInfo(file).fileName().size() + 2)));
    *target = userfile::finalTarget(file);
    // A link whose end is missing (a share not mounted) is never saved
    // through: its file would be made where the share should be.
    if (const QString dangling = missingLinkEnd(file); !dangling.isEmpty()) return fail(dangling);
    // A file write-protected by its mode (or on a read-only disk) is left
    // as it is: it is replaced whole, which its folder would allow.
    const QByteArray name = QFile::encodeName(*target);
    if (struct stat st {}; ::stat(name.constData(), &st) == 0) {
        if ((st.st_mode & 0222) == 0) *writeProblem = withPath(file, filefault::systemText(EACCES));
        else if (::access(name.constData(), W_OK) != 0) *writeProblem = withPath(file, filefault::systemText(errno));
    } else if (::access(QFile::encodeName(QFileInfo(*target).absolutePath()).constData(), W_OK) != 0 &&
               errno == EROFS) {
        *writeProblem = withPath(file, filefault::systemText(EROFS));
    }
    return true;
}

bool prepare(const QString& file, QString* target) {
    QString writeProblem;
    if (!prepare(file, target, &writeProblem)) return false;
    return writeProblem.isEmpty() || fail(writeProblem);
}

// Edits the file's lines under the lock and saves them at once. Nothing
// is read or written when the target is refused, and nothing is written
// when the file can't be read whole under the lock: a file that failed
// to read is never replaced by the few keys of the save. A save that
// finds nothing to change succeeds without writing, also where it could
// not have written (a write-protected file, a folder that can hold no
// lock file): no one can change such a file while it is read.
template <typename Edit>
bool modify(const QString& file, Edit edit) {
    QString target, cantWrite;
    if (!prepare(file, &target, &cantWrite)) return false;
    crashPoint("inilock");
    SettingsLock lock;
    if (cantWrite.isEmpty()) {
        QString why;
        if (!lock.take(target, lockWaitMs, &why)) {
            why = lockFailure(file, lock, why);
            if (!lock.uncreatable()) return fail(why);
            cantWrite = why;
        }
    }
    bool ex = false;
    QString problem;
    QStringList lines = splitLines(readFileText(target, &ex, &problem));
    if (!problem.isEmpty()) return fail(problem);
    bool changed = false;
    QString refusedWhy;
    if (!edit(lines, ex, &changed, &refusedWhy)) return fail(withPath(file, refusedWhy));
    crashPoint("inidecided");
    if (!changed) return true;
    if (!cantWrite.isEmpty()) return fail(cantWrite);
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    const QString why = replaceWhole(file, target, bytes);
    forget(file);
    forget(target);
    return why.isEmpty() || fail(why);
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

Batch& Batch::set(const QString& section, const QString& key, const QString& value) {
    changes_.append({Change::Set, section, key, value});
    return *this;
}

Batch& Batch::removeKey(const QString& section, const QString& key) {
    changes_.append({Change::RemoveKey, section, key, QString()});
    return *this;
}

Batch& Batch::removeSection(const QString& section) {
    changes_.append({Change::RemoveSection, section, QString(), QString()});
    return *this;
}

namespace {

bool acceptable(const Batch::Change& c) {
    if (c.kind == Batch::Change::RemoveSection) return true;
    if (c.kind == Batch::Change::RemoveKey) return true;
    return validName(c.section) && validName(c.key) && !c.value.contains(QLatin1Char('\r')) &&
           !c.value.contains(QLatin1Char('\n')) && !c.value.contains(QChar(0));
}

// Applies one change to the file's lines; true when they changed.
bool apply(QStringList& lines, const Batch::Change& c) {
    int header, end;
    if (c.kind == Batch::Change::Set) {
        const QString sec = c.section.trimmed(), k = c.key.trimmed();
        sectionRange(lines, sec, &header, &end);
        if (header < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
            lines << "[" + sec + "]" << k + "=" + c.value;
            return true;
        }
        QString spelled;
        const int at = findKeyLine(lines, header, end, k, &spelled);
        if (at >= 0) {
            const QString line = spelled + "=" + c.value;
            if (lines[at] == line) return false;
            lines[at] = line;
            return true;
        }
        int insertAt = end;
        while (insertAt - 1 > header && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
        lines.insert(insertAt, k + "=" + c.value);
        return true;
    }
    sectionRange(lines, c.section, &header, &end);
    if (header < 0) return false;
    if (c.kind == Batch::Change::RemoveSection) {
        lines.erase(lines.begin() + header, lines.begin() + end);
        return true;
    }
    const int at = findKeyLine(lines, header, end, c.key, nullptr);
    if (at < 0) return false;
    lines.removeAt(at);
    return true;
}

const QString kUnfitChange = QStringLiteral("a name or value that a settings file can't hold");

// Applies `batch` to the lines; false (with `why`) when a change can't be
// held, and then nothing is applied.
bool applyAll(QStringList& lines, const Batch& batch, bool* changed, QString* why) {
    for (const Batch::Change& c : batch.changes())
        if (!acceptable(c)) {
            *why = kUnfitChange;
            return false;
        }
    for (const Batch::Change& c : batch.changes())
        if (apply(lines, c)) *changed = true;
    return true;
}

}  // namespace

bool save(const QString& file, const Batch& batch) {
    tlsLastError.clear();
    for (const Batch::Change& c : batch.changes())
        if (!acceptable(c)) return fail(withPath(file, kUnfitChange));
    if (batch.isEmpty()) return true;
    return modify(file, [&](QStringList& lines, bool, bool* changed, QString* why) {
        return applyAll(lines, batch, changed, why);
    });
}

bool update(const QString& file, const std::function<void(const View& now, Batch& changes)>& decide) {
    return modify(file, [&](QStringList& lines, bool exists, bool* changed, QString* why) {
        auto p = std::make_shared<Parsed>();
        p->exists = exists;
        parseText(lines.join(QLatin1Char('\n')), p.get());
        Batch changes;
        decide(View(p), changes);
        return applyAll(lines, changes, changed, why);
    });
}

bool canSave(const QString& file) {
    QString target;
    if (!prepare(file, &target)) return false;
    // The file is replaced through its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0) return fail(withPath(file, filefault::systemText(errno)));
    // A lock another process holds now is a no: the caller is about to do
    // something that can't be undone and asks at once.
    SettingsLock lock;
    QString why;
    if (!lock.take(target, 0, &why)) return fail(lockFailure(file, lock, why));
    bool ex = false;
    QString problem;
    readFileText(target, &ex, &problem);
    return problem.isEmpty() || fail(problem);
}

bool write(const QString& file, const QString& section, const QString& key, const QString& value) {
    return save(file, Batch().set(section, key, value));
}

bool removeKey(const QString& file, const QString& section, const QString& key) {
    tlsLastError.clear();
    if (!QFileInfo::exists(file)) return true;
    return save(file, Batch().removeKey(section, key));
}

bool removeSection(const QString& file, const QString& section) {
    tlsLastError.clear();
    if (!QFileInfo::exists(file)) return true;
    return save(file, Batch().removeSection(section));
}

QString lastError() { return tlsLastError; }

void setLockWaitMs(int ms) { lockWaitMs = ms; }

}  // namespace tarsel::ini
