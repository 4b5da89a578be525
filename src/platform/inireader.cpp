#include "platform/inireader.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "platform/textcodec.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::ini {

namespace detail {

namespace {

QHash<QString, std::shared_ptr<const Parsed>>& cache() {
    static QHash<QString, std::shared_ptr<const Parsed>> c;
    return c;
}

QString systemError(int error) { return filefault::systemText(error); }

// What stands at `file` when it is no regular file, as a reason.
QString notAFile(const QString& file) {
    filefault::Reason kind{};
    return filefault::notAFile(file, &kind) ? filefault::text(kind) : QString();
}

}  // namespace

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

// "<file>: <reason>", the whole path.
QString withPath(const QString& file, const QString& reason) {
    return QDir::toNativeSeparators(file) + QStringLiteral(": ") + reason;
}

// Why `file` reads as missing when it is a link whose end is missing (a
// share not mounted): "<file>: a link to <end>, which is missing"; "" when
// it is no such link.
QString missingLinkEnd(const QString& file) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(file);
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(name.constData(), &st) == 0 ||
        errno != ENOENT)
        return {};
    const QString end = userfile::finalTarget(file);
    return withPath(file, filefault::naming(filefault::Reason::LinkEndMissing,
                                         end.isEmpty() ? QFileInfo(file).symLinkTarget() : end));
}

// The text of `file`. Only a regular file is opened (and never so that
// the open could wait). A missing file reads as empty; anything else that
// keeps it from being read whole (a pipe or a database in its place, a
// loop of links, no permission, an I/O error) reads as empty too and
// `problem` says why, so no caller takes it for an empty file.
QString readFileText(const QString& file, bool* exists, QString* problem, bool* transient) {
    *exists = false;
    const QByteArray name = QFile::encodeName(file);
    // A system error as the problem; such a read is tried again next time.
    const auto systemProblem = [&](int err) {
        *problem = withPath(file, systemError(err));
        if (transient) *transient = true;
        return QString();
    };
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int err = errno;
        if (err == ELOOP) *problem = withPath(file, filefault::text(filefault::Reason::LinkLoop));
        else if (err != ENOENT && err != ENOTDIR) return systemProblem(err);
        // A link whose end is missing is no missing file: what it stands
        // for can't be read now. Read again next time (the share may come).
        else if (const QString dangling = missingLinkEnd(file); !dangling.isEmpty()) {
            *problem = dangling;
            if (transient) *transient = true;
        }
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        *problem = withPath(file, notAFile(file));
        return {};
    }
    // A database, its journal or its log (also at the end of a link) is no
    // settings file: it reads as missing and is named, never taken for an
    // empty list.
    if (!userfile::refusal(file, userfile::Writer::Settings).isEmpty()) {
        *problem = withPath(file, filefault::text(filefault::Reason::SettingsReadDatabase));
        return {};
    }
    if (const int err = injectedFault("open", file)) return systemProblem(err);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return {};  // removed since it was looked at
        return systemProblem(err);
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *problem = withPath(file, filefault::text(filefault::Reason::NotRegular));
        return {};
    }
    // Read by the system's calls, so a read that fails part-way is told.
    QByteArray bytes;
    int err = injectedFault("read", file);
    char buffer[65536];
    while (err == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    if (err != 0) return systemProblem(err);
    *exists = true;
    return decodeText(bytes);
}

// The sections and keys of a file's text.
void parseText(const QString& text, Parsed* p) {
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
}

void forget(const QString& file) { cache().remove(file); }

}  // namespace detail

namespace {

using detail::Parsed;
using detail::Section;
using detail::cache;
using detail::parseText;
using detail::readFileText;

QStringList& unreadable() {
    static QStringList u;
    return u;
}

std::function<void(const QString&)>& unreadableNotifier() {
    static std::function<void(const QString&)> n;
    return n;
}

// Names a file a read found unreadable, once per reason.
void tellUnreadable(const QString& problem) {
    if (problem.isEmpty() || unreadable().contains(problem)) return;
    unreadable().append(problem);
    if (unreadableNotifier()) unreadableNotifier()(problem);
}

std::shared_ptr<const Parsed> parse(const QString& file) {
    auto p = std::make_shared<Parsed>();
    bool ex = false;
    const QString text = readFileText(file, &ex, &p->problem, &p->transient);
    p->exists = ex;
    tellUnreadable(p->problem);
    parseText(text, p.get());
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
    if (p->transient) cache().remove(file);
    else cache().insert(file, p);
    return p;
}

const Section* findSection(const Parsed& p, const QString& section) {
    auto it = p.index.constFind(section.toLower());
    return it == p.index.constEnd() ? nullptr : &p.sections[*it];
}

}  // namespace

View::View(std::shared_ptr<const detail::Parsed> parsed) : parsed_(std::move(parsed)) {}

bool View::exists() const { return parsed_->exists; }

QString View::read(const QString& section, const QString& key) const {
    const Section* s = findSection(*parsed_, section);
    if (!s) return QString("");
    return s->values.value(key.toLower(), QString(""));
}

bool View::hasKey(const QString& section, const QString& key) const {
    const Section* s = findSection(*parsed_, section);
    return s && s->values.contains(key.toLower());
}

QStringList View::sections() const {
    QStringList out;
    for (const Section& s : parsed_->sections) out << s.name;
    return out;
}

QStringList View::keys(const QString& section) const {
    const Section* s = findSection(*parsed_, section);
    return s ? s->keyOrder : QStringList{};
}

View snapshot(const QString& file) { return View(load(file)); }

QString read(const QString& file, const QString& section, const QString& key) {
    return View(load(file)).read(section, key);
}

bool hasKey(const QString& file, const QString& section, const QString& key) {
    return View(load(file)).hasKey(section, key);
}

QStringList sections(const QString& file) { return View(load(file)).sections(); }

QStringList keys(const QString& file, const QString& section) { return View(load(file)).keys(section); }

QString fileText(const QString& file) {
    bool exists = false;
    QString problem;
    const QString text = readFileText(file, &exists, &problem);
    tellUnreadable(problem);
    return text;
}

QString readProblem(const QString& file) { return load(file)->problem; }

QStringList takeUnreadableFiles() {
    QStringList u;
    u.swap(unreadable());
    return u;
}

void setUnreadableNotifier(std::function<void(const QString& message)> notifier) {
    unreadableNotifier() = std::move(notifier);
    // The files found before it was set are told now.
    if (unreadableNotifier())
        for (const QString& why : unreadable()) unreadableNotifier()(why);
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
