// The settings files under faults: a save of several keys onto a nearly
// full disk (the plant list's new plant and a plant's details, a view
// profile, the default period) leaves the file byte for byte as it was; a
// named pipe in place of a settings file is looked at, never opened, and
// named; the lock of a save is one the system drops with its holder.
#include "platform/ini.h"
#include "shell/context.h"
#include "shell/plantlist.h"
#include "shell/settingsfaulttext.h"
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "viewer/defaultperiod.h"
#include "viewer/graphstate.h"
#include "viewer/profiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tarsel;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ini::clearCache();
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A disk that takes no file past `bytes` bytes: the write that would pass
// them fails as on a full disk (the process's file-size limit).
class NearlyFullDisk {
public:
    explicit NearlyFullDisk(qint64 bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit l = saved_;
        l.rlim_cur = rlim_t(bytes);
        on_ = ::setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    ~NearlyFullDisk() { lift(); }
    void lift() {
        if (on_) ::setrlimit(RLIMIT_FSIZE, &saved_);
        on_ = false;
    }
    bool on() const { return on_; }

private:
    struct rlimit saved_ {};
    bool on_ = false;
};

struct MultiKeySave {
    const char* name;
    const char* file;        // relative to the folder
    QByteArray old;          // what the file holds before
    std::function<bool(const QString& folder)> save;
};

viewer::GraphState aView() {
    viewer::GraphState s;
    s.period.setFrom({"27/Feb/24 10:30", "2024/02/27 10:30"});
    s.period.setTo({"05/Mar/24 10:30", "2024/03/05 10:30"});
    s.period.setQuickSel("3- Last week");
    s.configPeriods.setChosen("2024/01/02 10:00:00");
    for (int i = 0; i < viewer::kMaxAxes; ++i) {
        viewer::AxisTexts t = s.axisTexts(i);
        t.max = QString::number(10 + i);
        t.min = QString::number(-i);
        t.inc = "2";
        s.setAxisTexts(i, t);
    }
    s.view.graphTitle = "Cold room";
    s.probes.setSelectionString("AIR|255|;DOOR|65280|1;");
    return s;
}

// Each save, its file before, and the folder it works in.
std::vector<MultiKeySave> multiKeySaves() {
    const QByteArray plants = "[GENERAL]\r\nnumPlants=2\r\n1=111111\r\n2=222222\r\n\r\n[111111]\r\nSerial=111111\r\n"
                              "plantname=Store\r\n\r\n[222222]\r\nSerial=222222\r\nplantname=Cellar\r\n";
    return {
        {"plant list: a new plant", "data/plants.lst", plants,
         [](const QString& root) { return PlantList(root).addPlant("345678", "North hall") == PlantListResult::Done; }},
        {"plant list: a plant's details", "data/plants.lst", plants,
         [](const QString& root) {
             std::array<QString, PlantList::kProbes> probes;
             for (int i = 0; i < PlantList::kProbes; ++i) probes[i] = QStringLiteral("Probe %1 by the door").arg(i + 1);
             return PlantList(root).savePlant("222222", "Cellar B", "first line\r\nsecond line", probes);
         }},
        {"view profile", "profile.ini", "[Day]\r\nfrom=2024/01/01 00:00\r\nto=2024/01/02 00:00\r\n",
         [](const QString& folder) {
             return viewer::saveProfile(folder + "/profile.ini", "Night", aView(), {{"4", "-2"}, 1200, 345.5});
         }},
        {"default period", "default.ini", "[DEFAULT]\r\nPLANT=111111\r\nHWND=0\r\n",
         [](const QString&) { return viewer::SaveDefault(aView()); }},
    };
}

TEST(SettingsFaults, ASaveOfSeveralKeysOntoANearlyFullDiskLeavesTheFileAsItWas) {
    for (const MultiKeySave& s : multiKeySaves()) {
        SCOPED_TRACE(s.name);
        test::TempAppDir app(false);  // default.ini lies in the application folder
        const QString folder = app.path();
        const QString file = folder + "/" + s.file;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        // What the save writes when there is room.
        put(file, s.old);
        ASSERT_TRUE(s.save(folder)) << ini::lastError().toStdString();
        const qint64 whole = QFileInfo(file).size();
        ASSERT_GT(whole, s.old.size() + 8);
        // Room for the file and half of what the save adds: a save key by
        // key would get its first keys in and then fail.
        put(file, s.old);
        const QStringList before = entries(QFileInfo(file).path());
        NearlyFullDisk disk(s.old.size() + (whole - s.old.size()) / 2);
        if (!disk.on()) GTEST_SKIP() << "no file-size limit can be set here";
        const bool saved = s.save(folder);
        disk.lift();
        EXPECT_FALSE(saved);
        EXPECT_EQ(readAll(file), s.old);
        EXPECT_TRUE(ini::lastError().startsWith(QDir::toNativeSeparators(file) + ": ")) << ini::lastError().toStdString();
        EXPECT_EQ(entries(QFileInfo(file).path()), before);
    }
}

// Runs `read` with a deadline: after it, the test opens the pipe's other
// end so nothing hangs for good, and says that the read hung.
bool hangsOnPipe(const std::function<void()>& read, const QString& pipe) {
    std::atomic<bool> done{false};
    std::atomic<bool> hung{false};
    std::thread watchdog([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done) return;
        hung = true;
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    read();
    done = true;
    watchdog.join();
    return hung;
}

// A settings file that is a link to a missing file (a share not mounted)
// can't be read: it reads as empty, is named with the link's end, and a
// save makes no file where the share should be. Once the file is there it
// is read.
TEST(SettingsFaults, ALinkToAMissingFileIsNamedWithItsEnd) {
    QTemporaryDir dir;
    const QString link = dir.filePath("config.ini"), end = dir.filePath("share/config.ini");
    ASSERT_TRUE(QFile::link(end, link));
    ini::clearCache();
    ini::takeUnreadableFiles();
    const QString why = QDir::toNativeSeparators(link) + ": a link to " + end + ", which is missing";
    EXPECT_EQ(ini::read(link, "CONFIG", "port"), QString());
    EXPECT_EQ(ini::readProblem(link), why);
    EXPECT_EQ(ini::takeUnreadableFiles(), QStringList{why});
    ASSERT_TRUE(QDir().mkpath(dir.filePath("share")));
    EXPECT_FALSE(ini::write(link, "CONFIG", "port", "4"));
    EXPECT_EQ(ini::lastError(), why);
    EXPECT_FALSE(QFileInfo::exists(end));
    QFile made(end);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("[CONFIG]\r\nport=3\r\n");
    made.close();
    EXPECT_EQ(ini::read(link, "CONFIG", "port"), "3");
    EXPECT_EQ(ini::readProblem(link), QString());
}

// An unreadable settings file is told once per file and reason in a run:
// found again for the same reason it is not told again; the same file
// failing for another reason, or another file for the same reason, is.
TEST(SettingsFaults, AFaultIsToldOncePerFileAndReason) {
    const QString eio = "/told/config.ini: Input/output error", denied = "/told/config.ini: Permission denied",
                  other = "/told/default.ini: Input/output error";
    EXPECT_EQ(untoldSettingsFaults({eio, eio}), QStringList{eio});
    EXPECT_EQ(untoldSettingsFaults({eio, denied}), QStringList{denied});
    EXPECT_EQ(untoldSettingsFaults({other, denied, eio}), QStringList{other});
}

TEST(SettingsFaults, ANamedPipeInPlaceOfASettingsFileIsNamedNeverOpened) {
    QTemporaryDir dir;
    ini::takeUnreadableFiles();
    for (const char* name : {"notes.ini", "info.ini", "plants.lst", "config.ini"}) {
        SCOPED_TRACE(name);
        const QString pipe = dir.filePath(name);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        ini::clearCache();
        QString value = "x";
        EXPECT_FALSE(hangsOnPipe([&] { value = ini::read(pipe, "notes", "cont"); }, pipe)) << "hung on the pipe";
        EXPECT_EQ(value, QString());
        const QString why = QDir::toNativeSeparators(pipe) + ": a named pipe, not a file";
        EXPECT_EQ(ini::readProblem(pipe), why);
        EXPECT_EQ(ini::takeUnreadableFiles(), QStringList{why});
        // A save refuses it as well, and the pipe stays.
        EXPECT_FALSE(hangsOnPipe([&] { EXPECT_FALSE(ini::write(pipe, "notes", "cont", "1")); }, pipe));
        EXPECT_TRUE(ini::lastError().contains(QString(name) + ": a named pipe")) << ini::lastError().toStdString();
        struct stat st {};
        EXPECT_TRUE(::stat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    }
    // The profile list reads its file line by line: the same look first.
    const QString profile = dir.filePath("profile.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(profile).constData(), 0600), 0);
    QStringList listed;
    EXPECT_FALSE(hangsOnPipe([&] { listed = viewer::profileEntries(profile); }, profile)) << "hung on the profiles";
    EXPECT_EQ(listed, QStringList{viewer::defaultProfileEntry()});
    EXPECT_EQ(ini::takeUnreadableFiles(), QStringList{QDir::toNativeSeparators(profile) + ": a named pipe, not a file"});
    // A folder in place of one is named too.
    ASSERT_TRUE(QDir().mkdir(dir.filePath("default.ini")));
    EXPECT_EQ(ini::read(dir.filePath("default.ini"), "DEFAULT", "PLANT"), QString());
    EXPECT_EQ(ini::readProblem(dir.filePath("default.ini")), QDir::toNativeSeparators(dir.filePath("default.ini")) + ": a folder");
}

TEST(SettingsFaults, TarselctlNamesAPlantListOrSettingsFileThatIsAPipe) {
    if (!QFileInfo(test::tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    test::TempAppDir app(false);
    const QString root = app.path() + "/root";
    ASSERT_TRUE(QDir().mkpath(root + "/data"));
    const QString list = root + "/data/plants.lst";
    ASSERT_EQ(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    const QString config = app.path() + "/config.ini";
    ASSERT_EQ(::mkfifo(QFile::encodeName(config).constData(), 0600), 0);
    const struct {
        QStringList args;
        const char* named;
    } runs[] = {
        {{"plants", "--data", root, "list"}, "plants.lst: a named pipe"},
        {{"plants", "--data", root, "add", "123456", "North"}, "plants.lst: a named pipe"},
        {{"ini-get", config, "CONFIG", "language"}, "config.ini: a named pipe"},
        {{"ini-set", config, "CONFIG", "language", "44"}, "config.ini: a named pipe"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        QString out, err;
        const int code = test::runTarselctlCapturing(app.path(), r.args, &out, &err);
        EXPECT_NE(code, -1) << "did not end";
        EXPECT_NE(code, 0) << out.toStdString();
        EXPECT_TRUE(err.contains(r.named)) << err.toStdString();
    }
    struct stat st {};
    EXPECT_TRUE(::stat(QFile::encodeName(list).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

}  // namespace

namespace {

// A settings file whose name leads onto a database, its rollback journal or
// its write-ahead log is no settings file: a read finds nothing, names the
// file (the plant list is never shown empty without a word) and leaves the
// database's files as they were.
TEST(SettingsFaults, ALinkOntoADatabaseOrItsJournalIsNamedNeverReadAsSettings) {
    QTemporaryDir dir;
    const QByteArray sqlite("SQLite format 3\0", 16);
    const QByteArray journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    const QByteArray wal("\x37\x7f\x06\x82", 4);
    // Text after the header that would parse as a section, as a database's
    // bytes can.
    const QByteArray body("\n[GENERAL]\nnumPlants=1\n1=0042 7001\n");
    const struct {
        const char* target;
        QByteArray bytes;
    } targets[] = {
        {"probe0.mdb", sqlite + body},
        {"store.db", sqlite + body},
        {"store.db-journal", journal + body},
        {"other.db-wal", wal + body},
        {"copied.bin", sqlite + body},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.target);
        const QString target = dir.filePath(t.target);
        put(target, t.bytes);
        const QString list = dir.filePath("plants.lst");
        QFile::remove(list);
        ASSERT_TRUE(QFile::link(target, list));
        ini::clearCache();
        ini::takeUnreadableFiles();
        EXPECT_EQ(ini::read(list, "GENERAL", "numPlants"), QString());
        const QString why = QDir::toNativeSeparators(list) + ": a database, its journal or its log, not a settings file";
        EXPECT_EQ(ini::readProblem(list), why);
        EXPECT_EQ(ini::takeUnreadableFiles(), QStringList{why});
        EXPECT_EQ(ini::fileText(list), QString());
        EXPECT_FALSE(ini::write(list, "GENERAL", "numPlants", "2"));
        EXPECT_EQ(readAll(target), t.bytes);
    }
}

TEST(SettingsFaults, TarselctlNamesAPlantListThatLeadsOntoADatabase) {
    if (!QFileInfo(test::tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    test::TempAppDir app(false);
    const QString root = app.path() + "/root";
    ASSERT_TRUE(QDir().mkpath(root + "/data/0042 7001"));
    const QString db = root + "/data/0042 7001/probe0.mdb";
    put(db, QByteArray("SQLite format 3\0", 16) + QByteArray(1000, '\0'));
    ASSERT_TRUE(QFile::link(db, root + "/data/plants.lst"));
    put(app.path() + "/config.ini", ("[CONFIG]\r\nlanguage=44\r\ndataPath=" + root + "\r\n").toUtf8());
    for (const QStringList& args : {QStringList{"plants", "--data", root, "list"}, QStringList{"registry-list"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QString out, err;
        const int code = test::runTarselctlCapturing(app.path(), args, &out, &err);
        EXPECT_NE(code, -1) << "did not end";
        EXPECT_NE(code, 0) << out.toStdString();
        EXPECT_TRUE(err.contains("plants.lst: a database, its journal or its log, not a settings file")) << err.toStdString();
    }
    EXPECT_EQ(readAll(db).left(16), QByteArray("SQLite format 3\0", 16));
}

}  // namespace

namespace {

// A settings file write-protected by its mode stays as it is (its folder
// would let a replacement through), and a save keeps a file's mode bits.
TEST(SettingsFaults, AReadOnlySettingsFileIsLeftAloneAndAFileKeepsItsMode) {
    QTemporaryDir dir;
    const QString file = dir.filePath("plants.lst");
    const QByteArray old("[GENERAL]\r\nnumPlants=0\r\n");
    put(file, old);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    EXPECT_FALSE(ini::write(file, "GENERAL", "numPlants", "1"));
    EXPECT_EQ(ini::lastError(), QDir::toNativeSeparators(file) + ": Permission denied");
    EXPECT_EQ(readAll(file), old);
    EXPECT_FALSE(ini::save(file, ini::Batch().set("GENERAL", "numPlants", "1").set("1", "Serial", "1")));
    EXPECT_EQ(readAll(file), old);
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        ASSERT_TRUE(ini::write(file, "GENERAL", "numPlants", QString::number(mode))) << ini::lastError().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

}  // namespace
