/*
 * Lays out folders for tarselctl runs as root or another user. They are an application folder with
 * the build's data and a config.ini whose dataPath is the root folder, a card holding one block
 * file, an empty data root, and a shared home. run and start give tarselctl this app folder and
 * home with a short-wait environment. giveTree and notOwnedBy set and check owners across the
 * trees.
 */
#include "support/userfolders.h"

#include "support/blockbuilder.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::test {

QByteArray cardBlock(int day, int minute) {
    BlockBuilder b;
    // One block whose header and probe configuration are stamped 10:00 on day `day`, with a single
    // sample at 10:`minute`.
    b.header(timeWord(10, 0, 0), BlockDate{2024, 5, day});
    b.probeConfig(timeWord(10, 0, 0), BlockDate{2024, 5, day}, probeConfigWords({ProbeSpec{0, 1, true, "T"}}, {}));
    b.sample(timeWord(10, minute, 0), {33018 + minute});
    return b.image();
}

UserFolders::UserFolders(const QByteArray& keys, const QByteArray& sections) {
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
    for (const char* folder : {"language", "data", "drivers"})
        if (QFileInfo::exists(buildAppDir() + "/" + folder)) copyTree(buildAppDir() + "/" + folder, path("app/") + folder);
    // `keys` goes inside [CONFIG] ahead of the fixed keys and `sections` after them, so a test can
    // add keys or whole sections; lines end in CRLF.
    put("app/config.ini", "[CONFIG]\r\n" + keys + "mode=TS1000\r\nts1000=1\r\nauto=0\r\nlanguage=44\r\n"
                          "serialtoethernet=1\r\nsleep=1\r\ncancelBin=N\r\ndataPath=" + path("root").toUtf8() + "\r\n" +
                          sections);
    put("card/TSDATA/abcd1234/bin/7.bin", cardBlock(7, 1));
    QDir().mkpath(path("root"));
    QDir().mkpath(path("home"));
    ::chmod(QFile::encodeName(path("home")).constData(), 01777);
}

// An empty rel gives the folder itself.
QString UserFolders::path(const QString& rel) const { return rel.isEmpty() ? dir_.path() : dir_.path() + "/" + rel; }

void UserFolders::put(const QString& rel, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(path(rel)).path());
    QFile f(path(rel));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

void UserFolders::giveTree(const QString& rel, uid_t uid, gid_t gid) const {
    QStringList all{path(rel)};
    QDirIterator it(path(rel), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) all << it.next();
    // lchown changes a link itself and not its target; failures are ignored, so a test checks the
    // result with notOwnedBy.
    for (const QString& p : all) (void)::lchown(QFile::encodeName(p).constData(), uid, gid);
}

QStringList UserFolders::notOwnedBy(uid_t uid, gid_t gid) const {
    QStringList out;
    for (const char* top : {"app", "root"}) {
        QDirIterator it(path(top), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            struct stat st {};
            // An entry lstat can't read counts as not owned, and each path is listed relative to
            // the folder, e.g. "app/config.ini".
            if (::lstat(QFile::encodeName(p).constData(), &st) != 0 || st.st_uid != uid || st.st_gid != gid)
                out << QDir(dir_.path()).relativeFilePath(p);
        }
    }
    return out;
}

namespace {
QStringList withRunEnv(const QString& home, const QStringList& env) {
    // Home doubles as TMPDIR, and the test's own env entries follow these three.
    return QStringList{"TMPDIR=" + home, "TARSEL_WAIT_SCALE=0.01", "TARSEL_AUTOANSWER="} + env;
}
}  // namespace

CtlRun UserFolders::run(const QStringList& args, const Identity* who, const QStringList& env,
                        std::function<void()> inChild) const {
    return runTarselctlAs(who, path("app"), path("home"), args, withRunEnv(path("home"), env), std::move(inChild));
}

void UserFolders::start(ChildProgram& p, const QStringList& args, const Identity* who, const QStringList& env,
                        std::function<void()> inChild) const {
    startTarselctlAs(p, who, path("app"), path("home"), args, withRunEnv(path("home"), env), std::move(inChild));
}

CtlRun UserFolders::sd(const Identity* who, const QStringList& env) const {
    // Runs sd on the card folder, which holds the one block file, under the name Freezer.
    return run({"sd", path("card"), "--name=Freezer"}, who, env);
}

}  // namespace tarsel::test
