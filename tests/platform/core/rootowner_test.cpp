// Every folder and file the program makes goes through the one rule of
// platform/rootowner.h (root's work stays its user's, what is made in a
// group's folder is the group's to write): no source of the programs makes
// a folder but through it, and every other way of making a file (an open
// that creates, a temporary file, a file saved whole, a copy) hands the
// new file to the rule right there. The next place added can't miss it.
// The rule itself: folders and files made in a group-writable folder get
// the group's write under a umask that takes it, and a file made through
// it never shows under its name with a narrower mode.
#include "platform/rootowner.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The sources that make files outside every user's folders, each with why.
const struct {
    const char* path;  // a file, or a folder ending in "/"
    const char* why;
} kOutside[] = {
    {"src/platform/rootowner.cpp", "the rule itself"},
    {"src/platform/ownerrule.cpp", "the rule's owner and mode of a new file"},
    {"src/platform/newfile.cpp", "the one maker of files"},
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

// The first argument of a call's argument text `args` (up to its first
// comma outside brackets), without blanks.
QString firstArgument(const QString& args) {
    int depth = 0;
    qsizetype end = 0;
    for (; end < args.size(); ++end) {
        const QChar c = args[end];
        if (c == '(' || c == '[' || c == '{') ++depth;
        else if ((c == ')' || c == ']' || c == '}') && --depth < 0) break;
        else if (c == ',' && depth == 0) break;
    }
    return args.left(end).simplified().remove(' ');
}

// The places in one source (its lines, comments dropped) that make a folder
// or a file around the rule, each "<line>: <why>: <code>". A folder is made
// only by the rule; so is a file made in place (rootowner::openOrCreate).
// Any other file is made aside (a temporary file, a private name, a saved
// file) and handed to the rule by its own descriptor right after, before
// it is put at its name: a rule given another file, or the file's own name
// once it was made there, comes too late (the file was someone's already).
QStringList astrayIn(const QStringList& lines) {
    static const QRegularExpression folder(QStringLiteral(
        R"(\bmkpath\s*\(|\bmkdir\s*\(|\bmkdirat\s*\(|\bcreate_director(y|ies)\s*\()"));
    static const QRegularExpression noDescriptor(QStringLiteral(
        R"(\b(copy_file|copy_symlink|create_symlink|create_hard_link|create_directory_symlink)\s*\(|)"
        R"(\b(filesystem|fs)::copy\s*\(|\bQFile::(copy|link)\s*\(|\.(copy|link)\s*\(\s*\w|ofstream|\bcreat\s*\(|)"
        R"(\bfopen\s*\([^;]*"[^"]*[wa+][^"]*"|OPEN_CREATE)"));
    static const QRegularExpression createsInPlace(QStringLiteral(R"(\bO_CREAT\b)"));
    static const QRegularExpression writeMode(
        QStringLiteral(R"(\b(QIODevice|QIODeviceBase|QFile)::(WriteOnly|Append|ReadWrite|NewOnly|Truncate)\b)"));
    static const QRegularExpression openOf(QStringLiteral(R"((\w+)\s*(?:\.|->)\s*open\s*\()"));
    static const QRegularExpression madeAside(QStringLiteral(R"(\b(QSaveFile|QTemporaryFile)\b(?:\s+(\w+))?)"));
    static const QRegularExpression tempDescriptor(QStringLiteral(R"((\w+)\s*=\s*[^;]*\bmk\w*temp\w*\s*\()"));
    static const QRegularExpression ruleCall(QStringLiteral(
        R"(rootowner::(?:giveToFolderOwner|giveAsNew)\s*\(\s*(?:int\s*\(\s*)?(\w+)\s*(?:(?:\.|->)\s*handle\s*\(\s*\)\s*)?\)?\s*,(.*))"));
    constexpr int kNear = 8;
    constexpr int kDeclaredWithin = 40;
    QStringList astray;
    const auto say = [&](int i, const char* why) {
        astray << QStringLiteral("%1: %2: %3").arg(i + 1).arg(QLatin1String(why), lines[i].trimmed());
    };
    // The rule given the file `file` within the lines after `i`: the
    // target it was given, or nothing.
    const auto ruleFor = [&](int i, const QString& file) -> std::optional<QString> {
        for (int j = i; j < qMin(int(lines.size()), i + 1 + kNear); ++j) {
            const QRegularExpressionMatch m = ruleCall.match(lines[j]);
            if (m.hasMatch() && m.captured(1) == file) return firstArgument(m.captured(2));
        }
        return std::nullopt;
    };
    // The type (QFile, QSaveFile, QTemporaryFile) and the names given to
    // the file object `file` in the lines before `i`.
    const auto declared = [&](int i, const QString& file, QStringList* names) {
        const QRegularExpression declaration(
            QStringLiteral(R"(\b(QFile|QSaveFile|QTemporaryFile)\s+%1\b\s*(?:\((.*)\))?)").arg(file));
        const QRegularExpression named(QStringLiteral(R"(\b%1\s*(?:\.|->)\s*setFileName\s*\((.*)\))").arg(file));
        QString type;
        for (int j = i; j >= qMax(0, i - kDeclaredWithin) && type.isEmpty(); --j) {
            if (const auto m = named.match(lines[j]); m.hasMatch()) *names << firstArgument(m.captured(1));
            if (const auto m = declaration.match(lines[j]); m.hasMatch()) {
                type = m.captured(1);
                if (!m.captured(2).isEmpty()) *names << firstArgument(m.captured(2));
            }
        }
        *names << file + QStringLiteral(".fileName()");
        return type;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (folder.match(line).hasMatch()) {
            say(i, "a folder made around the rule");
            continue;
        }
        if (noDescriptor.match(line).hasMatch()) {
            say(i, "a file made where the rule can't be given it");
            continue;
        }
        if (createsInPlace.match(line).hasMatch()) {
            bool viaRule = false;
            for (int j = qMax(0, i - 2); j <= i; ++j) viaRule = viaRule || lines[j].contains("rootowner::openOrCreate(");
            if (!viaRule) say(i, "a file made in place around the rule");
            continue;
        }
        if (const auto m = tempDescriptor.match(line); m.hasMatch()) {
            if (!ruleFor(i, m.captured(1))) say(i, "a temporary file not given to the rule");
            continue;
        }
        if (const auto m = madeAside.match(line); m.hasMatch()) {
            if (m.captured(2).isEmpty()) say(i, "a file made aside that can't be told apart");
            else if (!ruleFor(i, m.captured(2))) say(i, "a file made aside not given to the rule");
            continue;
        }
        if (writeMode.match(line).hasMatch() && !line.contains(QLatin1String("QIODevice::open("))) {
            const QRegularExpressionMatch opened = openOf.match(line);
            if (!opened.hasMatch()) {
                say(i, "a file opened for writing that can't be told apart");
                continue;
            }
            const QString file = opened.captured(1);
            const std::optional<QString> target = ruleFor(i, file);
            if (!target) {
                say(i, "a file opened for writing not given to the rule");
                continue;
            }
            QStringList names;
            const QString type = declared(i, file, &names);
            if (type != QLatin1String("QSaveFile") && type != QLatin1String("QTemporaryFile") && names.contains(*target))
                say(i, "a file made at its name before the rule is applied");
        }
    }
    return astray;
}

// The scanner itself: what it takes for a way around the rule and what it
// lets pass.
TEST(OneRule, TheSourceScannerTellsTheRuleAppliedToTheFileMadeFromAnyOther) {
    const struct {
        const char* code;
        bool astray;
    } cases[] = {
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
        // A file opened for writing with the rule near but not given it.
        {"QFile f(path);\nf.open(QFile::WriteOnly);\nrootowner::makePath(dir);", true},
        {"QTemporaryFile t(pattern);\nt.open();\nQFile other;\nrootowner::giveToFolderOwner(other.handle(), target);",
         true},
        // Made at its final name, then given the rule: too late.
        {"QFile f(target);\nf.open(QIODevice::WriteOnly | QIODevice::Truncate);\n"
         "rootowner::giveToFolderOwner(f.handle(), target);",
         true},
        {"QFile f(dir + \"/x\");\nconst bool ok = f.open(QIODevice::WriteOnly);\n"
         "if (ok) rootowner::giveToFolderOwner(f.handle(), f.fileName());",
         true},
        {"const int fd = ::open(name, O_WRONLY | O_CREAT, 0644);\nrootowner::giveAsNew(fd, path);", true},
        // Made aside and given the rule before it is put at its name.
        {"QFile f(privatePath(target));\nif (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;\n"
         "rootowner::giveToFolderOwner(f.handle(), target);",
         false},
        {"QFile out;\nout.setFileName(temp);\nif (out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;\n"
         "if (out.isOpen()) rootowner::giveToFolderOwner(out.handle(), to);",
         false},
        {"QSaveFile f(path);\nconst bool opened = f.open(QIODevice::WriteOnly);\n"
         "if (opened) rootowner::giveToFolderOwner(f.handle(), path);",
         false},
        {"QTemporaryFile t(pattern);\nif (!t.open()) return;\nrootowner::giveToFolderOwner(int(t.handle()), target);",
         false},
        {"const int fd = rootowner::openOrCreate(path, O_WRONLY | O_CREAT | O_EXCL);", false},
        {"if (!f.open(QIODevice::ReadOnly)) return;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QStringList astray = astrayIn(QString::fromUtf8(c.code).split('\n'));
        EXPECT_EQ(!astray.isEmpty(), c.astray) << astray.join('\n').toStdString();
    }
}

TEST(OneRule, EveryPlaceThatMakesAFolderOrAFileGoesThroughTheRule) {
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
            for (const QString& a : astrayIn(lines)) astray << rel + ":" + a;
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
