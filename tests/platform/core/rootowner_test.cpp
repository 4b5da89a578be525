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
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The sources that make files outside every user's folders, each with why.
const struct {
    const char* path;  // a file, or a folder ending in "/"
    const char* why;
} kOutside[] = {
    {"src/platform/rootowner.cpp", "the rule itself"},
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

TEST(OneRule, EveryPlaceThatMakesAFolderOrAFileGoesThroughTheRule) {
    // Folders are made only by the rule.
    static const QRegularExpression folder(QStringLiteral(R"(\bmkpath\s*\(|\bmkdir\s*\()"));
    // Files: the new file goes to the rule on that line or the few after.
    static const QRegularExpression file(QStringLiteral(
        R"(O_CREAT|(\.|->)open\s*\(\s*QIODevice::(WriteOnly|Append|ReadWrite|NewOnly)|\bQSaveFile\b|)"
        R"(\bQTemporaryFile\b|QFile::copy|\bmk[o]?s?temp\w*\s*\(|\bcreat\s*\(|\bfopen\s*\(|ofstream|OPEN_CREATE)"));
    constexpr int kNear = 8;
    const QString root = tarsel::test::sourceDir();
    QStringList astray;
    int sites = 0;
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
            for (int i = 0; i < lines.size(); ++i) {
                const bool makesFolder = folder.match(lines[i]).hasMatch();
                if (!makesFolder && !file.match(lines[i]).hasMatch()) continue;
                ++sites;
                bool ruled = false;
                for (int j = i; !makesFolder && j < qMin(int(lines.size()), i + 1 + kNear); ++j)
                    ruled = ruled || lines[j].contains(QLatin1String("rootowner::"));
                if (!ruled) astray << QStringLiteral("%1:%2: %3").arg(rel).arg(i + 1).arg(lines[i].trimmed());
            }
        }
    }
    EXPECT_GT(sites, 5);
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
