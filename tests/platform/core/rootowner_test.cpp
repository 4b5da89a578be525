// Every folder and file the program makes goes through the one rule of
// platform/rootowner.h (root's work stays its user's, what is made in a
// group's folder is the group's to write) and every file through the one
// maker (platform/newfile.h): no source of the programs makes a folder but
// through the rule, and nothing outside the maker makes a file aside (a
// temporary file, a saved file), opens a name to write it but to change a
// file in place (checked on its descriptor), hands a writer a temporary
// file's name, or gives an owner or a mode. The next place added can't
// miss it. The rule itself: folders and files made in a group-writable
// folder get the group's write under a umask that takes it, and a file made
// through it never shows under its name with a narrower mode.
#include "platform/rootowner.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The sources that make files outside every user's folders, and the maker
// itself, each with why.
const struct {
    const char* path;  // a file, or a folder ending in "/"
    const char* why;
} kOutside[] = {
    {"src/platform/rootowner.cpp", "the rule itself: folders, and files opened or made in place"},
    {"src/platform/ownerrule.cpp", "the rule's owner and mode of a new file"},
    {"src/platform/newfile.cpp", "the one maker"},
    {"src/platform/paths.cpp", "the user's private work folder in the temporary folder (0700, nobody else's)"},
    {"src/platform/trace.cpp", "the trace file a test names (TARSEL_TRACE)"},
    {"src/devicelink/serialexchange.cpp", "opens a serial port"},
    {"tools/sim/", "the simulated recorder, no part of the programs"},
    {"tools/mkdb/", "the build's maker of the database templates"},
};

bool outside(const QString& rel) {
    for (const auto& o : kOutside)
        if (rel == QLatin1String(o.path) || (QString(o.path).endsWith('/') && rel.startsWith(QLatin1String(o.path))))
            return true;
    return false;
}

// A line's code: without its comment, and nothing for a preprocessor line.
QString codeOf(const QString& line) {
    if (line.trimmed().startsWith('#')) return {};
    const qsizetype comment = line.indexOf(QLatin1String("//"));
    return comment < 0 ? line : line.left(comment);
}

// The end of the argument list that opens (with "(") just before `from`
// in `text`: the position of its closing bracket (or the text's end).
qsizetype argumentsEnd(const QString& text, qsizetype from) {
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '(') ++depth;
        else if (c == ')' && depth-- == 0) return i;
    }
    return text.size();
}

// The places in one source (its lines, comments dropped) that go around
// the rule or the maker, each "<line>: <why>: <code>".
QStringList astrayIn(const QStringList& lines) {
    const QString text = lines.join('\n');
    QStringList astray;
    QList<int> flagged;
    const auto say = [&](qsizetype at, const char* why) {
        const int line = int(text.left(at).count('\n'));
        if (flagged.contains(line)) return;
        flagged << line;
        astray << QStringLiteral("%1: %2: %3").arg(line + 1).arg(QLatin1String(why), lines[line].trimmed());
    };
    // Every match of `pattern`, with the text of the call's arguments when
    // the match ends at a call's "(".
    const auto each = [&](const QRegularExpression& pattern, const std::function<void(qsizetype, const QString&)>& seen) {
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype start = m.capturedEnd();
            const QString args = text.mid(start, argumentsEnd(text, start) - start);
            seen(m.capturedStart(), args);
        }
    };
    static const QRegularExpression folder(QStringLiteral(
        R"(\bmkpath\s*\(|\bmkdir\s*\(|\bmkdirat\s*\(|\bcreate_director(y|ies)\s*\()"));
    static const QRegularExpression noDescriptor(QStringLiteral(
        R"(\b(copy_file|copy_symlink|create_symlink|create_hard_link|create_directory_symlink)\s*\(|)"
        R"(\b(filesystem|fs)::copy\s*\(|\bQFile::(copy|link)\s*\(|\.(copy|link)\s*\(\s*\w|ofstream|\bcreat\s*\(|)"
        R"(\bfopen\s*\([^;]*"[^"]*[wa+][^"]*"|OPEN_CREATE)"));
    static const QRegularExpression madeAside(QStringLiteral(R"(\b(QSaveFile|QTemporaryFile)\b|\bmk\w*temp\w*\s*\()"));
    static const QRegularExpression ownerOrMode(QStringLiteral(
        R"(\b(f?chown|lchown|f?chmod|fchownat|fchmodat)\s*\(|\bsetPermissions\s*\(|)"
        R"(\brootowner::(giveAsNew|giveToFolderOwner)\s*\()"));
    static const QRegularExpression handedName(QStringLiteral(R"(\bsetOutputFileName\s*\()"));
    static const QRegularExpression objectOpen(QStringLiteral(R"((\w+)\s*(?:\.|->)\s*open\s*\()"));
    static const QRegularExpression writeMode(
        QStringLiteral(R"(\b(QIODevice|QIODeviceBase|QFile)::(WriteOnly|Append|ReadWrite|NewOnly|Truncate)\b)"));
    static const QRegularExpression rawOpen(QStringLiteral(R"((?<![\w.>:])(?:::\s*)?open(?:at)?\s*\()"));
    static const QRegularExpression writeFlags(QStringLiteral(R"(\bO_(WRONLY|RDWR|APPEND|TRUNC|CREAT)\b)"));
    static const QRegularExpression openOrCreate(QStringLiteral(R"(\brootowner::openOrCreate\s*\()"));
    static const QRegularExpression created(QStringLiteral(R"(\bO_CREAT\b)"));
    static const QRegularExpression temporaryName(
        QStringLiteral(R"(\b(?:[Tt]mp|[Tt]emp(?!late))\w*|\b\w+(?:Tmp|Temp)\w*|\.part\b)"));
    static const QRegularExpression namedFile(QStringLiteral(R"(\bQFile\s+\w+\s*\(|\bsetFileName\s*\()"));

    each(folder, [&](qsizetype at, const QString&) { say(at, "a folder made around the rule"); });
    each(noDescriptor, [&](qsizetype at, const QString&) { say(at, "a file made where the rule can't be given it"); });
    each(madeAside, [&](qsizetype at, const QString&) { say(at, "a file made aside outside the one maker"); });
    each(ownerOrMode, [&](qsizetype at, const QString&) { say(at, "an owner or a mode given to a file the maker did not make"); });
    each(handedName, [&](qsizetype at, const QString& args) {
        if (!args.contains(QLatin1String("descriptorPath()"))) say(at, "a writer handed a file's name, not its descriptor's");
    });
    each(objectOpen, [&](qsizetype at, const QString& args) {
        if (writeMode.match(args).hasMatch()) say(at, "a file opened for writing by its name outside the one maker");
    });
    each(rawOpen, [&](qsizetype at, const QString& args) {
        if (writeFlags.match(args).hasMatch()) say(at, "a file opened for writing by its name outside the one maker");
        else if (temporaryName.match(args.section(',', 0, 0)).hasMatch()) say(at, "a temporary file opened again by its name");
    });
    each(namedFile, [&](qsizetype at, const QString& args) {
        if (temporaryName.match(args.section(',', 0, 0)).hasMatch()) say(at, "a temporary file opened again by its name");
    });
    // O_CREAT only in the flags of the rule's own open: the spans of its
    // calls' arguments.
    QList<std::pair<qsizetype, qsizetype>> ruleCalls;
    each(openOrCreate, [&](qsizetype at, const QString& args) {
        const qsizetype start = text.indexOf('(', at) + 1;
        ruleCalls.append({start, start + args.size()});
    });
    for (auto it = created.globalMatch(text); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        bool inRule = false;
        for (const auto& [from, to] : ruleCalls) inRule = inRule || (at >= from && at < to);
        if (!inRule) say(at, "a file made in place around the rule");
    }
    return astray;
}

// The scanner itself: what it takes for a way around the rule or the maker
// and what it lets pass.
TEST(OneRule, TheSourceScannerTellsEveryWayAroundTheRuleAndTheMaker) {
    const struct {
        const char* code;
        bool astray;
    } cases[] = {
        // Folders and copies around the rule.
        {"QDir().mkpath(folder);", true},
        {"std::filesystem::create_directories(p);", true},
        {"std::filesystem::create_directory(p); rootowner::makePath(p);", true},
        {"std::filesystem::copy_file(a, b);", true},
        {"fs::copy(a, b);", true},
        {"::mkdirat(fd, \"x\", 0755);", true},
        {"std::ofstream out(path);", true},
        {"FILE* f = fopen(path, \"wb\");", true},
        {"FILE* f = fopen(path, \"r\");", false},
        {"QFile::copy(a, b);", true},
        // Files made aside outside the maker, given the rule or not.
        {"QTemporaryFile t(pattern);\nif (!t.open()) return;\nrootowner::giveToFolderOwner(int(t.handle()), target);",
         true},
        {"QSaveFile f(path);\nconst bool opened = f.open(QIODevice::WriteOnly);", true},
        {"const int fd = ::mkostemp(temp.data(), O_CLOEXEC);", true},
        // Opened for writing by a name, without exclusive creation or with.
        {"QFile f(path);\nf.open(QFile::WriteOnly);", true},
        {"QFile f(target);\nf.open(QIODevice::WriteOnly | QIODevice::Truncate);", true},
        {"QFile f(privatePath(target));\nif (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;", true},
        {"const int fd = ::open(name, O_WRONLY | O_TRUNC | O_CLOEXEC);", true},
        {"fd_ = ::open(QFile::encodeName(path_).constData(),\n    O_WRONLY | O_CLOEXEC);", true},
        {"const int fd = ::open(name, O_WRONLY | O_CREAT, 0644);\nrootowner::giveAsNew(fd, path);", true},
        // A temporary file opened again by its name, or handed to a writer
        // by a name.
        {"QFile f(tempPath_);\nif (!f.open(QIODevice::ReadOnly)) return;", true},
        {"const int fd = ::open(QFile::encodeName(tmp).constData(), O_RDONLY);", true},
        {"p->setOutputFileName(job.file->tempPath());", true},
        {"p->setOutputFileName(job.file->descriptorPath());", false},
        // An owner or a mode given outside the maker.
        {"::fchmod(fd, 0644);", true},
        {"(void)::fchown(fd, uid, gid);", true},
        {"QFile::setPermissions(tmp, QFileInfo(to).permissions());", true},
        {"rootowner::giveAsNew(fd, name, 0);", true},
        {"if (why.isEmpty()) out.giveMode(owner.mode);", false},
        // The rule's own open with O_CREAT; a raw open beside it is not.
        {"const int fd = rootowner::openOrCreate(path, O_WRONLY | O_CREAT | O_EXCL);", false},
        {"fd = rootowner::openOrCreate(name,\n    O_RDWR | O_CREAT | O_NOFOLLOW);", false},
        {"int a = rootowner::openOrCreate(p, O_RDWR); int b = ::open(q, O_CREAT | O_RDONLY, 0600);", true},
        {"x = rootowner::openOrCreate(p, O_RDWR) + creat_like(O_CREAT);", true},
        // What changes nothing, and the maker's in-place open.
        {"if (!f.open(QIODevice::ReadOnly)) return;", false},
        {"const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);", false},
        {"const int fd = newfile::openToChange(target, O_RDWR, owner, &why);", false},
        {"newfile::NewFile out;\nif (!out.make(target)) return;\nout.device()->write(bytes);", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QStringList astray = astrayIn(QString::fromUtf8(c.code).split('\n'));
        EXPECT_EQ(!astray.isEmpty(), c.astray) << astray.join('\n').toStdString();
    }
}

TEST(OneRule, EveryPlaceThatMakesAFolderOrAFileGoesThroughTheRuleAndTheMaker) {
    const QString root = tarsel::test::sourceDir();
    QStringList astray;
    int files = 0;
    for (const char* top : {"src", "tools"}) {
        QDirIterator it(root + "/" + top, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(root).relativeFilePath(path);
            if (outside(rel)) continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
            QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
            for (QString& l : lines) l = codeOf(l);
            ++files;
            for (const QString& a : astrayIn(lines))
                astray << rel + ":" + a;
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_EQ(astray.join('\n').toStdString(), "");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : 0;
}

// Sets the umask for a scope.
class Umask {
public:
    explicit Umask(mode_t mask) : before_(::umask(mask)) {}
    ~Umask() { ::umask(before_); }

private:
    mode_t before_;
};

TEST(OneRule, WhatIsMadeInAGroupsFolderIsTheGroupsToWrite) {
    const struct {
        mode_t umask;
        mode_t top;  // the folder's mode
        mode_t folder, file;
    } cases[] = {
        {022, 02775, 02775, 0664},  // a shared folder: the group's write added
        {002, 02775, 02775, 0664},
        {077, 02775, 02700, 0600},  // a umask that keeps everything from the group
        {022, 0755, 0755, 0644},    // a folder of one user's: as the umask says
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", folder " << c.top);
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.top), 0);
        const Umask mask(c.umask);
        ASSERT_TRUE(tarsel::rootowner::makePath(dir.path() + "/a/b"));
        EXPECT_EQ(modeOf(dir.path() + "/a"), c.folder);
        EXPECT_EQ(modeOf(dir.path() + "/a/b"), c.folder);
        const QString made = dir.path() + "/a/b/made.log";
        const int fd = tarsel::rootowner::openOrCreate(made, O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
        EXPECT_EQ(modeOf(made), c.file);
        // Only a new file: one that is there is refused.
        errno = 0;
        EXPECT_LT(tarsel::rootowner::openOrCreate(made, O_WRONLY | O_EXCL), 0);
        EXPECT_EQ(errno, EEXIST);
        // Nothing left beside it.
        EXPECT_EQ(QDir(dir.path() + "/a/b").entryList(QDir::Files | QDir::Hidden), QStringList{"made.log"});
    }
}

}  // namespace
