// The one maker of files: a file made new and written through its own
// descriptor is put at its name whole, replacing what stands there (a
// file, a link: never what a link leads to), or only where nothing is;
// its private name swapped for a link or another file meanwhile is noticed
// and the file put there again; dropped, nothing of it is left, and a name
// that is no longer its own is never removed. It gets its owner and mode
// on its descriptor, a file replaced with other links counting as none. A
// writer handed its descriptor's name writes into it. A file system that
// makes no file without a name gets a private name, made exclusively; a
// full disk says so. The link rule: run as root, a link is followed for
// writing only where it belongs to the owner of what it leads to.
#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/linkrule.h"
#include "platform/newfile.h"
#include "support/filelook.h"
#include "support/fulldisk.h"
#include "support/settingsfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using tarsel::newfile::NewFile;
using tarsel::newfile::Owner;
using tarsel::test::kNobody;
using tarsel::test::readAll;
using tarsel::test::lookAt;
using Stat = tarsel::test::FileLook;

namespace {

// A path as the system's calls take it.
struct Native {
    QByteArray bytes;
    const char* constData() const { return bytes.constData(); }
    operator const char*() const { return bytes.constData(); }
};
Native native(const QString& path) { return {QFile::encodeName(path)}; }

void write(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
}

// Everything in a folder, hidden names included.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A file of root's, mode 0600, that no write of the program may touch.
struct Victim {
    QString path;
    QByteArray bytes = "root's own, never to change\n";
    void make(const QString& at) {
        path = at;
        write(path, bytes, 0600);
    }
    void expectUntouched() const {
        EXPECT_EQ(readAll(path), bytes) << path.toStdString();
        const Stat s = lookAt(path);
        EXPECT_TRUE(s.regular);
        EXPECT_EQ(s.uid, 0u);
        EXPECT_EQ(s.mode, mode_t(0600));
    }
};

// The private names of the maker for `name` in `folder`.
QStringList privateNamesOf(const QString& folder, const QString& name) {
    QStringList names;
    for (const QString& e : entries(folder))
        if (e.startsWith("." + name + ".~")) names << folder + "/" + e;
    return names;
}

// Puts a link onto `onto` in place of `name` in one step (as another
// program would swap it).
void swapForLink(const QString& name, const QString& onto) {
    const QString aside = name + ".swap";
    ASSERT_EQ(::symlink(native(onto).constData(), native(aside).constData()), 0);
    ASSERT_EQ(::rename(native(aside).constData(), native(name).constData()), 0);
}

// Acts at the maker's hook between the private name and the rename.
class AtHook {
public:
    explicit AtHook(std::function<void()> act) {
        tarsel::setPointObserver([act](const char* point) {
            if (QByteArray(point) == "newfilenamed") act();
        });
    }
    ~AtHook() { tarsel::setPointObserver({}); }
};

// The file system makes no file without a name for this name (the named
// fallback), for a scope.
class NoNamelessFile {
public:
    explicit NoNamelessFile(const QString& name) {
        qputenv("TARSEL_READ_FAULT", ("tmpfile:" + name + ":" + QString::number(EOPNOTSUPP)).toUtf8());
    }
    ~NoNamelessFile() { qunsetenv("TARSEL_READ_FAULT"); }
};

class Maker : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (GetParam()) fallback = std::make_unique<NoNamelessFile>("out.txt");
        target = dir.path() + "/out.txt";
        victim.make(dir.path() + "/victim");
    }
    // Makes, writes `bytes` and puts the file at the target.
    bool put(const QByteArray& bytes, QString* error = nullptr) {
        NewFile f;
        if (!f.make(target)) {
            if (error) *error = f.error();
            return false;
        }
        f.device()->write(bytes);
        const bool ok = f.putInPlace();
        if (error) *error = f.error();
        return ok;
    }

    QTemporaryDir dir;
    std::unique_ptr<NoNamelessFile> fallback;  // the named fallback's runs
    QString target;
    Victim victim;
};

// Whatever stands at the name (nothing, a file, a link onto root's file, a
// hard link to it) gives way to the new file; what a link leads to and the
// other names of a file stay as they were; nothing is left beside it.
TEST_P(Maker, PutsTheFileAtItsNameOverWhateverStandsThere) {
    const struct {
        const char* what;
        std::function<void(const QString& at, const QString& victim)> plant;
    } cases[] = {
        {"nothing", [](const QString&, const QString&) {}},
        {"a file", [](const QString& at, const QString&) { write(at, "old\n"); }},
        {"a link", [](const QString& at, const QString& v) { ASSERT_EQ(::symlink(native(v), native(at)), 0); }},
        {"a hard link", [](const QString& at, const QString& v) { ASSERT_EQ(::link(native(v), native(at)), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        c.plant(target, victim.path);
        QString error;
        ASSERT_TRUE(put("new contents\n", &error)) << error.toStdString();
        EXPECT_EQ(readAll(target), "new contents\n");
        const Stat s = lookAt(target);
        EXPECT_TRUE(s.regular);
        EXPECT_EQ(s.links, nlink_t(1));
        victim.expectUntouched();
        EXPECT_EQ(entries(dir.path()), (QStringList{"out.txt", "victim"}));
    }
}

// Only where nothing is: a file, a link or a dangling link there stays,
// and nothing is written through it.
TEST_P(Maker, PutsTheFileOnlyWhereNothingIs) {
    {
        NewFile f;
        ASSERT_TRUE(f.make(target, Owner::AsNew));
        f.device()->write("first\n");
        EXPECT_EQ(f.putIfMissing(), NewFile::Put::Made) << f.error().toStdString();
    }
    EXPECT_EQ(readAll(target), "first\n");
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        if (link) {
            QFile::remove(target);
            ASSERT_EQ(::symlink(native(victim.path).constData(), native(target).constData()), 0);
        }
        NewFile f;
        ASSERT_TRUE(f.make(target, Owner::AsNew));
        f.device()->write("second\n");
        EXPECT_EQ(f.putIfMissing(), NewFile::Put::WasThere);
        f.discard();
        EXPECT_EQ(lookAt(target).link, link);
        if (!link) {
            EXPECT_EQ(readAll(target), "first\n");
        }
        victim.expectUntouched();
        EXPECT_EQ(entries(dir.path()), (QStringList{"out.txt", "victim"}));
    }
}

// Every private name of the file swapped for a link onto root's file (or
// a hard link to it) between its making and the rename: the file is put at
// its name all the same, and root's file stays as it was. Swapped at every
// try, the put fails saying so, and the name is left to what stands there.
TEST_P(Maker, APrivateNameSwappedMeanwhileIsNoticed) {
    const auto swapAll = [&](bool hard) {
        const QStringList names = privateNamesOf(dir.path(), "out.txt");
        ASSERT_FALSE(names.isEmpty());
        for (const QString& name : names) {
            if (!hard) {
                swapForLink(name, victim.path);
                continue;
            }
            ASSERT_EQ(::link(native(victim.path), native(name + ".swap")), 0);
            ASSERT_EQ(::rename(native(name + ".swap"), native(name)), 0);
        }
    };
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a hard link" : "a link");
        QFile::remove(target);
        int swaps = 0;
        const AtHook hook([&] {
            if (swaps++ == 0) swapAll(hard);
        });
        QString error;
        ASSERT_TRUE(put("mine\n", &error)) << error.toStdString();
        EXPECT_EQ(swaps, 2);
        EXPECT_EQ(readAll(target), "mine\n");
        EXPECT_TRUE(lookAt(target).regular);
        EXPECT_EQ(lookAt(target).links, nlink_t(1));
        victim.expectUntouched();
        for (const QString& left : privateNamesOf(dir.path(), "out.txt")) QFile::remove(left);  // the swapped ones
        EXPECT_EQ(entries(dir.path()), (QStringList{"out.txt", "victim"}));
    }
    QFile::remove(target);
    const AtHook always([&] { swapAll(false); });
    QString error;
    EXPECT_FALSE(put("mine\n", &error));
    EXPECT_EQ(error, tarsel::filefault::text(tarsel::filefault::Reason::NameTakenAway));
    victim.expectUntouched();
}

// Dropped, nothing of the file is left; a private name another program
// took over is left to it (in the named fallback, where it has one).
TEST_P(Maker, ADroppedFileLeavesNothingAndRemovesNoNameNotItsOwn) {
    {
        NewFile f;
        ASSERT_TRUE(f.make(target));
        f.device()->write(QByteArray(100000, 'x'));
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"victim"});
    if (!GetParam()) return;
    NewFile f;
    ASSERT_TRUE(f.make(target));
    ASSERT_EQ(privateNamesOf(dir.path(), "out.txt").size(), 1);
    const QString name = privateNamesOf(dir.path(), "out.txt").first();
    swapForLink(name, victim.path);
    f.discard();
    EXPECT_TRUE(lookAt(name).link);
    victim.expectUntouched();
}

// A writer handed the descriptor's name writes into the new file, which
// the maker then puts in place.
TEST_P(Maker, AWriterHandedTheDescriptorsNameWritesIntoTheFile) {
    NewFile f;
    ASSERT_TRUE(f.make(target));
    {
        QFile other(f.descriptorPath());
        ASSERT_TRUE(other.open(QIODevice::WriteOnly)) << other.errorString().toStdString();
        other.write("written by another writer\n");
    }
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_TRUE(f.putInPlace()) << f.error().toStdString();
    EXPECT_EQ(readAll(target), "written by another writer\n");
}

INSTANTIATE_TEST_SUITE_P(NamelessAndNamed, Maker, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Named" : "Nameless"; });

// Made by root in a folder of nobody's: a new file is the folder owner's
// with a new file's mode; one replacing nobody's file takes its owner and
// mode; one replacing a file with other links (some other file too) takes
// nothing of it.
TEST(MakerOwner, TheNewFileGetsItsOwnerAndModeOnItsDescriptor) {
    if (::geteuid() != 0) GTEST_SKIP() << "owners need root";
    QTemporaryDir dir;
    ASSERT_EQ(::chown(native(dir.path()).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(native(dir.path()).constData(), 0755), 0);
    const mode_t umask = ::umask(022);
    const QString target = dir.path() + "/f";
    const struct {
        const char* what;
        std::function<void()> plant;
        Owner owner;
        uid_t uid;
        mode_t mode;
    } cases[] = {
        {"new", [] {}, Owner::AsReplaced, kNobody, 0644},
        {"replacing nobody's file",
         [&] {
             write(target, "old", 0640);
             ASSERT_EQ(::chown(native(target).constData(), kNobody, kNobody), 0);
         },
         Owner::AsReplaced, kNobody, 0640},
        {"replacing root's file with another link",
         [&] {
             write(target, "old", 0600);
             ASSERT_EQ(::link(native(target), native(dir.path() + "/other")), 0);
         },
         Owner::AsReplaced, kNobody, 0644},
        {"always as new", [&] { write(target, "old", 0600); }, Owner::AsNew, kNobody, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        QFile::remove(dir.path() + "/other");
        c.plant();
        NewFile f;
        ASSERT_TRUE(f.make(target, c.owner));
        ASSERT_TRUE(f.putInPlace()) << f.error().toStdString();
        EXPECT_EQ(lookAt(target).uid, c.uid);
        EXPECT_EQ(lookAt(target).mode, c.mode);
    }
    ::umask(umask);
}

// A file opened to be changed in place is checked on its descriptor before
// anything is written: a regular file, one link, the owner expected.
TEST(MakerInPlace, AFileChangedInPlaceIsCheckedOnItsDescriptor) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/f";
    write(file, "old");
    ASSERT_EQ(::symlink("f", native(dir.path() + "/link").constData()), 0);
    ASSERT_EQ(::link(native(file), native(dir.path() + "/hard")), 0);
    write(dir.path() + "/single", "one");
    ASSERT_EQ(::mkfifo(native(dir.path() + "/pipe").constData(), 0666), 0);
    using tarsel::filefault::Reason;
    const struct {
        const char* name;
        uid_t owner;
        QString why;  // "" when it opens
    } cases[] = {
        {"single", ::geteuid(), ""},
        {"single", ::geteuid() + 1, tarsel::filefault::text(Reason::OwnerChanged)},
        {"hard", ::geteuid(), tarsel::filefault::text(Reason::HardLinked)},
        {"link", ::geteuid(), tarsel::filefault::systemText(ELOOP)},
        {"pipe", ::geteuid(), tarsel::filefault::text(Reason::NotRegular)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const int fd = tarsel::newfile::openToChange(dir.path() + "/" + c.name, O_RDWR, c.owner, &why);
        EXPECT_EQ(fd >= 0, c.why.isEmpty());
        EXPECT_EQ(why, c.why);
        if (fd >= 0) ::close(fd);
    }
    EXPECT_EQ(readAll(file), "old");
}

// A full disk: the system's reason, the old file as it was, nothing left.
TEST(MakerFullDisk, AFullDiskSaysSoAndLeavesTheOldFile) {
    QTemporaryDir dir;
    tarsel::test::FullDisk disk(dir.path(), 256 * 1024);
    if (!disk.on()) GTEST_SKIP() << "no small disk can be mounted here";
    const QString target = dir.path() + "/f";
    write(target, "old");
    disk.fill(16 * 1024);
    NewFile f;
    ASSERT_TRUE(f.make(target));
    f.device()->write(QByteArray(200 * 1024, 'x'));
    EXPECT_FALSE(f.putInPlace());
    EXPECT_EQ(f.error(), tarsel::filefault::systemText(ENOSPC));
    f.discard();
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(entries(dir.path()), (QStringList{".filler", "f"}));
}

// Run as root over a folder of nobody's: nobody's links lead a write only
// onto what is nobody's; the refusal names the link and its owner.
TEST(LinkRule, RootFollowsALinkOnlyOntoWhatBelongsToTheLinksOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "owners need root";
    QTemporaryDir dir;
    const QString d = dir.path();
    const auto mkdirOf = [&](const QString& rel, uid_t uid) {
        ASSERT_TRUE(QDir().mkpath(d + "/" + rel));
        ASSERT_EQ(::chown(native(d + "/" + rel).constData(), uid, uid), 0);
    };
    const auto fileOf = [&](const QString& rel, uid_t uid) {
        write(d + "/" + rel, "x");
        ASSERT_EQ(::chown(native(d + "/" + rel).constData(), uid, uid), 0);
    };
    const auto linkOf = [&](const QString& rel, const QString& to, uid_t uid) {
        ASSERT_EQ(::symlink(native(to).constData(), native(d + "/" + rel).constData()), 0);
        ASSERT_EQ(::lchown(native(d + "/" + rel).constData(), uid, uid), 0);
    };
    mkdirOf("users", kNobody);
    mkdirOf("roots", 0);
    fileOf("users/own", kNobody);
    fileOf("roots/secret", 0);
    linkOf("users/toOwn", "own", kNobody);
    linkOf("users/toSecret", d + "/roots/secret", kNobody);
    linkOf("users/toRootsFolder", "../roots", kNobody);
    linkOf("users/danglingInRoots", d + "/roots/new", kNobody);
    linkOf("users/danglingHere", "new", kNobody);
    linkOf("users/chain", "toSecret", kNobody);
    linkOf("roots/rootsLink", d + "/users/own", 0);
    const QString owner = QString::fromLocal8Bit(::getpwuid(kNobody) ? ::getpwuid(kNobody)->pw_name : "65534");
    const struct {
        const char* path;
        const char* link;  // the link named, "" when the write may go
    } cases[] = {
        {"users/own", ""},
        {"users/toOwn", ""},
        {"users/danglingHere", ""},
        {"roots/rootsLink", ""},
        {"users/toSecret", "users/toSecret"},
        {"users/danglingInRoots", "users/danglingInRoots"},
        {"users/toRootsFolder/secret", "users/toRootsFolder"},
        {"users/toRootsFolder/new", "users/toRootsFolder"},
        {"users/chain", "users/chain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString why = tarsel::linkrule::refusal(d + "/" + c.path);
        if (*c.link == '\0') {
            EXPECT_EQ(why, QString());
            continue;
        }
        EXPECT_EQ(why, tarsel::filefault::naming(tarsel::filefault::Reason::ForeignLink, d + "/" + c.link)
                           .replace("/*owner*/", owner));
    }
    // The maker refuses a folder reached through such a link.
    NewFile f;
    EXPECT_FALSE(f.make(d + "/users/toRootsFolder/made"));
    EXPECT_TRUE(f.error().contains(d + "/users/toRootsFolder")) << f.error().toStdString();
    EXPECT_FALSE(QFile::exists(d + "/roots/made"));
}

}  // namespace
