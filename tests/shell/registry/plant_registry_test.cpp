// The plant registry's work on the plant list file and the plant folders:
// listing, choosing, saving, deleting and exporting.
#include "registry_fixture.h"

#include "platform/db.h"
#include "shell/acquisition_lock.h"
#include "shell/registry/plantexport.h"
#include "shell/registry/plantregistry.h"
#include "shell/registry/plantremoval.h"
#include "support/tarselctl.h"

#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tarsel;
using namespace tarsel::registry;

namespace {

// Records of a CSV text as a spreadsheet reads them: fields split at the
// separator, quoted fields may hold separators, doubled quotes and line
// breaks; records end at CR LF or LF outside quotes.
QList<QStringList> readCsv(QString text, QChar sep) {
    // A leading byte order mark is dropped so it does not open the first field.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QList<QStringList> records;
    QStringList rec;
    QString field;
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // any tells whether the current record holds at least one character; a record break clears
        // it, so text ending in a line break adds no empty record, while a last record without one
        // is still kept below.
        any = true;
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote and both characters are
            // consumed; a lone quote ends the quoted part.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == sep) {
            rec << field;
            field.clear();
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one break, and a lone CR or LF also ends the record: the text a;b,
            // CR LF, c gives two records, [a, b] and [c].
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rec << field;
            records << rec;
            rec.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any) {
        rec << field;
        records << rec;
    }
    return records;
}

class PlantRegistry : public regtest::RegistryTest {
protected:
    // Each test starts with two listed plants whose keys hold a blank: 1111 2222 named Freezer
    // room and 3333 4444 named Lab.
    void SetUp() override {
        RegistryTest::SetUp();
        addPlant("1111 2222", "Freezer room");
        addPlant("3333 4444", "Lab");
    }
    void TearDown() override {
        // The acquisition hold is released here because some tests below end while still holding
        // it, and it would otherwise refuse deletions in the next test.
        acquisition::release();
        RegistryTest::TearDown();
    }
    // Bare plant keys, as opposed to loadPlants().entries, which pair each key with its name.
    QStringList keys() const { return plants().loadPlants(); }
};

TEST_F(PlantRegistry, ListsLivePlantsWithTheirNames) {
    addPlant("5555", "Store");
    ASSERT_EQ(plants().removePlant("3333 4444"), PlantListResult::Done);
    // An entry is the key, a tab and " -> " before the name; the removed plant is no longer
    // listed.
    EXPECT_EQ(loadPlants().entries, (QStringList{"1111 2222\t -> Freezer room", "5555\t -> Store"}));
}

TEST_F(PlantRegistry, ChoosingAPlantMakesItCurrentAndShowsItsDetails) {
    ASSERT_TRUE(plants().setProbe("3333 4444", 2, "Door"));
    bool stored = false;
    // selectPlant takes a list entry, makes its key current in the context and in default.ini, and
    // sets stored to report the write; probe number 2 given to setProbe shows up at probes[1].
    const PlantDetails d = selectPlant("3333 4444\t -> Lab", &stored);
    EXPECT_TRUE(stored);
    EXPECT_EQ(ctx().gPlantId, "3333 4444");
    EXPECT_EQ(ini::read(path("default.ini"), "DEFAULT", "PLANT"), "3333 4444");
    EXPECT_EQ(d.key, "3333 4444");
    EXPECT_EQ(d.name, "Lab");
    EXPECT_EQ(d.probes[1], "Door");
    EXPECT_EQ(d.probes[0], "");
}

TEST_F(PlantRegistry, NoteWithLineBreaksSurvivesSaveAndReload) {
    PlantDetails d = selectPlant("1111 2222\t -> Freezer room");
    d.name = "Freezer; north";
    d.other = "first line\nsecond line\r\nthird";
    d.probes[7] = "Probe eight";
    ASSERT_TRUE(savePlant(d));
    // One line in the file, with the marker.
    const QString raw = QString::fromUtf8(app->readFile("data/plants.lst"));
    // Both the lone LF and the CR LF of the note are stored as the marker /CRLF/, which keeps the
    // plant on one line of the file.
    EXPECT_TRUE(raw.contains("first line/CRLF/second line/CRLF/third")) << raw.toStdString();
    // The cache is cleared so the reload reads the file just written; each marker comes back as CR
    // LF, so the lone LF returns as CR LF too.
    ini::clearCache();
    // The entry carries the new name, and the semicolon in it survives the round trip.
    const PlantDetails back = selectPlant("1111 2222\t -> Freezer; north");
    EXPECT_EQ(back.other, "first line\r\nsecond line\r\nthird");
    EXPECT_EQ(back.name, "Freezer; north");
    EXPECT_EQ(back.probes[7], "Probe eight");
}

TEST_F(PlantRegistry, SavingWithoutAChosenPlantWritesNothing) {
    const QByteArray before = app->readFile("data/plants.lst");
    // An empty key and "-" both count as no chosen plant, and plants.lst stays the same byte for
    // byte.
    for (const QString& key : {QString(), QString("-")}) {
        PlantDetails d;
        d.key = key;
        d.name = "x";
        EXPECT_FALSE(savePlant(d));
    }
    EXPECT_EQ(app->readFile("data/plants.lst"), before);
}

TEST_F(PlantRegistry, DeleteRemovesTheFolderAndTheListEntries) {
    const RemoveResult r = removePlant("1111 2222");
    EXPECT_EQ(r.outcome, RemoveOutcome::Removed) << r.detail.toStdString();
    EXPECT_FALSE(QFileInfo::exists(plantDir("1111 2222")));
    EXPECT_EQ(keys(), QStringList{"3333 4444"});
    // The deleted plant's slot is emptied rather than the list closed up: slot 1 is blank and the
    // count is still 2.
    EXPECT_EQ(plants().slot(1), "");
    EXPECT_EQ(plants().numPlants(), 2);
    EXPECT_TRUE(QFileInfo::exists(plantDir("3333 4444") + "/config.mdb"));
}

TEST_F(PlantRegistry, DeleteOfAPlantWithoutFolderStillUnlistsIt) {
    addPlant("9999", "No data", false);
    EXPECT_EQ(removePlant("9999").outcome, RemoveOutcome::Removed);
    EXPECT_FALSE(keys().contains("9999"));
}

TEST_F(PlantRegistry, DeleteIsRefusedWhileAFileOfThePlantIsOpen) {
    // A database file is created and closed first, then opened read-only; while that handle lives,
    // the deletion is InUse, and folder, files and list stay as they were.
    const QString file = plantDir("1111 2222") + "/alarms.mdb";
    {
        SQLite::Database make(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        make.exec("CREATE TABLE t (a)");
    }
    const QByteArray listBefore = app->readFile("data/plants.lst");
    {
        db::Database open(file, db::Database::ReadOnly);
        ASSERT_TRUE(open.ok());
        EXPECT_EQ(removePlant("1111 2222").outcome, RemoveOutcome::InUse);
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(QFileInfo::exists(plantDir("1111 2222") + "/config.mdb"));
        EXPECT_EQ(app->readFile("data/plants.lst"), listBefore);
    }
    // Once the read-only handle goes out of scope, the same deletion succeeds.
    EXPECT_EQ(removePlant("1111 2222").outcome, RemoveOutcome::Removed);  // closed again
}

TEST_F(PlantRegistry, DeleteIsRefusedWhileADownloadMayWriteThePlant) {
    ASSERT_TRUE(acquisition::tryAcquire("1111 2222", "download"));
    // Only one run is held at a time, even for another plant; a held download refuses the deletion
    // of its own plant only.
    EXPECT_FALSE(acquisition::tryAcquire("3333 4444", "download"));  // one run at a time
    EXPECT_EQ(removePlant("1111 2222").outcome, RemoveOutcome::InUse);
    EXPECT_EQ(removePlant("3333 4444").outcome, RemoveOutcome::Removed);  // another plant
    acquisition::release();

    // A connect that does not know its plant yet holds back every deletion.
    ASSERT_TRUE(acquisition::tryAcquire(QString(), "connect"));
    EXPECT_EQ(removePlant("1111 2222").outcome, RemoveOutcome::InUse);
    acquisition::setPlantKey("5555");
    EXPECT_EQ(removePlant("1111 2222").outcome, RemoveOutcome::Removed);
}

// Another process's run holds the data root's lock file: no plant of that
// data root is deleted meanwhile, and no run starts here.
TEST_F(PlantRegistry, DeleteIsRefusedWhileAnotherProcessAcquires) {
    const QByteArray lockFile = QFile::encodeName(path("data/acquisition.lock"));
    // The lock is taken through a separate open of the file; flock locks belong to the open file
    // description, so it conflicts with the code's own lock just as another process's would.
    const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as a second process would hold it
    EXPECT_FALSE(acquisition::tryAcquire("1111 2222", "download"));
    EXPECT_EQ(removePlant("3333 4444").outcome, RemoveOutcome::InUse);
    EXPECT_TRUE(keys().contains("3333 4444"));
    ::close(fd);  // the holder ends
    EXPECT_EQ(removePlant("3333 4444").outcome, RemoveOutcome::Removed);
    ASSERT_TRUE(acquisition::tryAcquire("1111 2222", "download"));
    acquisition::release();
}

// What stands at the lock file's name and is no regular file locks
// nothing: a run and a plant deletion are refused, naming it, and nothing
// waits on it (an open of a named pipe would wait for a writer).
TEST_F(PlantRegistry, ALockFileThatIsNoRegularFileRefusesRunsAndDeletions) {
    const struct {
        const char* name;
        int (*make)(const char*);
        const char* reason;
    } cases[] = {
        {"named pipe", [](const char* p) { return ::mkfifo(p, 0600); }, "a named pipe, not a file"},
        {"folder", [](const char* p) { return ::mkdir(p, 0700); }, "a folder"},
    };
    const QString lock = path("data/acquisition.lock");
    // The name of the effective user, which the expected fault text gives as the owner.
    const QString owner = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.make(QFile::encodeName(lock).constData()), 0);
        const QString named = lock + " (owner " + owner + "): " + c.reason;
        EXPECT_FALSE(acquisition::tryAcquire("1111 2222", "download"));
        acquisition::release();
        EXPECT_EQ(acquisition::lockFileFault(), named);
        EXPECT_TRUE(acquisition::heldBy().contains(named)) << acquisition::heldBy().toStdString();
        const RemoveResult removal = removePlant("3333 4444");
        // A deletion in this state is LockUnusable, not InUse, and its detail is the text
        // unusableLockText() gives, which names the fault.
        EXPECT_EQ(removal.outcome, RemoveOutcome::LockUnusable);
        EXPECT_EQ(removal.detail, acquisition::unusableLockText());
        EXPECT_TRUE(removal.detail.contains(named)) << removal.detail.toStdString();
        EXPECT_TRUE(keys().contains("3333 4444"));
        EXPECT_TRUE(QFileInfo::exists(plantDir("3333 4444")));
        // The pipe or empty folder is removed so the next case can make its own, and the final
        // deletion finds a usable lock file again.
        ASSERT_EQ(::remove(QFile::encodeName(lock).constData()), 0);
    }
    EXPECT_EQ(removePlant("3333 4444").outcome, RemoveOutcome::Removed);  // a lock file again
}

TEST_F(PlantRegistry, ALinkedPlantFolderLosesOnlyTheLink) {
    addPlant("7777", "Linked", false);
    app->writeFile("elsewhere/keep.mdb", "precious");
    // The plant folder is a symbolic link to a folder outside data.
    ASSERT_TRUE(QFile::link(path("elsewhere"), plantDir("7777")));
    EXPECT_EQ(removePlant("7777").outcome, RemoveOutcome::Removed);
    // isSymLink is checked first because exists() follows the link and is false for a dangling
    // one; together they show the link itself is gone while the target's file stays.
    EXPECT_FALSE(QFileInfo(plantDir("7777")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(plantDir("7777")));
    EXPECT_EQ(app->readFile("elsewhere/keep.mdb"), QByteArray("precious"));
    EXPECT_FALSE(keys().contains("7777"));
}

TEST_F(PlantRegistry, ALinkInsideThePlantFolderIsRemovedNotFollowed) {
    app->writeFile("elsewhere/keep.mdb", "precious");
    // A file link and a folder link inside the plant folder are removed as links, and the file
    // they reach is left as it was.
    ASSERT_TRUE(QFile::link(path("elsewhere/keep.mdb"), plantDir("1111 2222") + "/probe2.mdb"));
    ASSERT_TRUE(QFile::link(path("elsewhere"), plantDir("1111 2222") + "/dirlink"));
    EXPECT_EQ(removePlant("1111 2222").outcome, RemoveOutcome::Removed);
    EXPECT_FALSE(QFileInfo::exists(plantDir("1111 2222")));
    EXPECT_EQ(app->readFile("elsewhere/keep.mdb"), QByteArray("precious"));
}

TEST_F(PlantRegistry, AFolderThatCannotBeRemovedKeepsThePlantListed) {
    // A nested folder is not removed, so the deletion stops with FolderLeft naming sub, and the
    // plant stays listed with its remaining files.
    app->writeFile("data/1111 2222/sub/inner.txt", "x");
    const RemoveResult r = removePlant("1111 2222");
    EXPECT_EQ(r.outcome, RemoveOutcome::FolderLeft);
    EXPECT_TRUE(r.detail.contains("sub"));
    EXPECT_TRUE(keys().contains("1111 2222"));  // still there, and so is its folder
    EXPECT_TRUE(QFileInfo::exists(plantDir("1111 2222")));
    EXPECT_EQ(app->readFile("data/1111 2222/sub/inner.txt"), QByteArray("x"));
}

TEST_F(PlantRegistry, DeletingTheDefaultPlantClearsTheDefault) {
    // default.ini names 3333 4444: deleting 1111 2222 leaves it, and deleting 3333 4444 empties
    // PLANT.
    ASSERT_TRUE(ini::write(path("default.ini"), "DEFAULT", "PLANT", "3333 4444"));
    ASSERT_EQ(removePlant("1111 2222").outcome, RemoveOutcome::Removed);
    EXPECT_EQ(ini::read(path("default.ini"), "DEFAULT", "PLANT"), "3333 4444");
    ASSERT_EQ(removePlant("3333 4444").outcome, RemoveOutcome::Removed);
    EXPECT_EQ(ini::read(path("default.ini"), "DEFAULT", "PLANT"), "");
}

// The list entries go after the data: when the plant list (or default.ini,
// naming the plant or unreadable) can't be saved, the deletion is refused
// before any of the plant's data goes, naming the file and why. A
// write-protected default.ini naming another plant is left as it is and
// deletes nothing of the deletion.
TEST_F(PlantRegistry, AListThatCannotBeSavedRefusesTheDeletionBeforeAnythingGoes) {
    const QString list = path("data/plants.lst");
    const QString defaults = path("default.ini");
    ASSERT_TRUE(ini::write(defaults, "DEFAULT", "PLANT", "1111 2222"));
    const auto writeProtect = [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0444); };
    const auto writable = [](const QString& f) { ::chmod(QFile::encodeName(f).constData(), 0644); };
    // Descriptor of the list's lock file, shared by the spoil and mend steps of the locking case.
    int held = -1;  // the lock another process would hold
    const struct {
        const char* name;
        const char* key;
        std::function<void()> spoil, mend;
        RemoveOutcome outcome;
        const char* named;  // what the detail says
    } cases[] = {
        {"list write-protected", "1111 2222", [&] { writeProtect(list); }, [&] { writable(list); },
         RemoveOutcome::ListUnwritable, "plants.lst: Permission denied"},
        {"list locked by another process", "1111 2222",
         [&] {
             // The lock file next to plants.lst is locked through its own open, as another process
             // would lock it, so the list can't be saved.
             held = ::open(QFile::encodeName(list + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
             ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
         },
         [&] {
             ::close(held);
             QFile::remove(list + ".lock");
         },
         RemoveOutcome::ListUnwritable, "plants.lst: in use by another process"},
        {"default.ini naming the plant write-protected", "1111 2222", [&] { writeProtect(defaults); },
         [&] { writable(defaults); }, RemoveOutcome::ListUnwritable, "default.ini: Permission denied"},
        // Its read gives "" as if it named no plant: that is no answer. A
        // file that can't be read is told as such, not as one that can't be
        // written.
        {"default.ini unreadable", "1111 2222",
         [&] {
             // TARSEL_READ_FAULT makes reads of the named file fail with EIO; the cache is cleared
             // so the next read meets the fault instead of a cached copy.
             qputenv("TARSEL_READ_FAULT", "read:default.ini:EIO");
             ini::clearCache();
         },
         [&] { qunsetenv("TARSEL_READ_FAULT"); }, RemoveOutcome::Unreadable, "default.ini: Input/output error"},
        {"list unreadable", "1111 2222",
         [&] {
             qputenv("TARSEL_READ_FAULT", "read:plants.lst:EIO");
             ini::clearCache();
         },
         [&] { qunsetenv("TARSEL_READ_FAULT"); }, RemoveOutcome::Unreadable, "plants.lst: Input/output error"},
        {"default.ini naming another plant write-protected", "3333 4444", [&] { writeProtect(defaults); },
         [&] { writable(defaults); }, RemoveOutcome::Removed, ""},
    };
    // The cases run in order on the same data: every refusal leaves 1111 2222 in place, and the
    // last case deletes 3333 4444 while default.ini, which names 1111 2222, is write-protected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray listBefore = app->readFile("data/plants.lst");
        const QByteArray defaultsBefore = app->readFile("default.ini");
        c.spoil();
        const RemoveResult r = removePlant(c.key);
        c.mend();
        // The cache is cleared after mend so the checks below read the files from disk.
        ini::clearCache();
        EXPECT_EQ(r.outcome, c.outcome) << r.detail.toStdString();
        EXPECT_TRUE(r.detail.contains(c.named)) << r.detail.toStdString();
        // default.ini must be unchanged in every case, including the deletion that succeeds.
        EXPECT_EQ(app->readFile("default.ini"), defaultsBefore);
        if (c.outcome == RemoveOutcome::Removed) {
            EXPECT_FALSE(QFileInfo::exists(plantDir(c.key)));
            EXPECT_FALSE(keys().contains(c.key));
            continue;
        }
        // A refused deletion leaves the plant's files with their content, the list unchanged and
        // the key listed.
        EXPECT_EQ(app->readFile(QStringLiteral("data/%1/config.mdb").arg(c.key)), QByteArray("x"));
        EXPECT_EQ(app->readFile(QStringLiteral("data/%1/probe1.mdb").arg(c.key)), QByteArray("x"));
        EXPECT_EQ(app->readFile("data/plants.lst"), listBefore);
        EXPECT_TRUE(keys().contains(c.key));
    }
    // Mended, the same deletion goes through.
    EXPECT_EQ(removePlant("1111 2222").outcome, RemoveOutcome::Removed);
    EXPECT_FALSE(QFileInfo::exists(plantDir("1111 2222")));
}

// The same through tarselctl: a refusal exits 1 naming the file, and a
// deletion that default.ini (naming another plant) has no part in says
// "removed" and exits 0, default.ini left byte for byte.
TEST_F(PlantRegistry, TarselctlTellsADeletionAsTheFilesAllowIt) {
    if (!QFileInfo(test::tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    // config.ini points dataPath at this test's folder so tarselctl works on the same data.
    app->writeFile("config.ini", ("[CONFIG]\r\nlanguage=44\r\ndataPath=" + app->path() + "\r\n").toUtf8());
    app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=1111 2222\r\nHWND=0\r\n");
    const struct {
        const char* name;
        const char* key;
        const char* protect;  // a file made write-protected, or nullptr
        const char* fault;    // TARSEL_READ_FAULT, or ""
        int code;
        const char* said;     // on stdout (code 0) or stderr
    } cases[] = {
        {"plants.lst write-protected", "1111 2222", "data/plants.lst", "", 1, "plants.lst: Permission denied"},
        {"default.ini unreadable", "3333 4444", nullptr, "read:default.ini:EIO", 1, "default.ini: Input/output error"},
        {"default.ini naming another plant write-protected", "3333 4444", "default.ini", "", 0, "removed\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray listBefore = app->readFile("data/plants.lst");
        const QByteArray defaultsBefore = app->readFile("default.ini");
        if (c.protect) {
            // The protection holds only for the run and is lifted right after it, before the
            // checks.
            ASSERT_EQ(::chmod(QFile::encodeName(path(c.protect)).constData(), 0444), 0);
        }
        // An empty fault string leaves TARSEL_READ_FAULT unset, and it is unset again after the
        // run.
        if (*c.fault) qputenv("TARSEL_READ_FAULT", c.fault);
        QString out, err;
        const int code = test::runTarselctlCapturing(app->path(), {"registry-delete", c.key}, &out, &err);
        qunsetenv("TARSEL_READ_FAULT");
        if (c.protect) ::chmod(QFile::encodeName(path(c.protect)).constData(), 0644);
        EXPECT_EQ(code, c.code) << out.toStdString() << err.toStdString();
        EXPECT_TRUE((c.code == 0 ? out : err).contains(c.said)) << out.toStdString() << err.toStdString();
        EXPECT_EQ(app->readFile("default.ini"), defaultsBefore);
        // Success means the folder is gone and plants.lst changed; a refusal keeps both.
        const bool gone = c.code == 0;
        EXPECT_EQ(QFileInfo::exists(plantDir(c.key)), !gone);
        EXPECT_EQ(app->readFile("data/plants.lst") == listBefore, !gone);
    }
}

TEST_F(PlantRegistry, KeysThatCannotNameAFolderAreRefused) {
    // A file directly in data and the template folder data/default are put in place to show that
    // none of these keys reaches them.
    app->writeFile("data/keep.mdb", "x");
    app->writeFile("data/default/defaultConfig.mdb", "template");
    for (const QString& key : {QString(".."), QString("../data"), QString(""), QString("a/b"), QString("."),
                               QString("default"), QString("DEFAULT")}) {
        // Keys that climb out of data, are empty, hold a slash or are default in either case are
        // refused.
        EXPECT_EQ(removePlant(key).outcome, RemoveOutcome::Refused) << key.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(path("data/keep.mdb")));
    EXPECT_TRUE(QFileInfo::exists(path("data/default/defaultConfig.mdb")));  // the templates stay
    EXPECT_EQ(keys().size(), 2);
}

TEST_F(PlantRegistry, ExportOpensAsOneRowPerPlantInASpreadsheet) {
    PlantDetails d = selectPlant("1111 2222\t -> Freezer room");
    d.name = "Plant; one";
    d.other = "north wall\r\n\"door\" side";
    ASSERT_TRUE(savePlant(d));
    const QString target = path("Plant List.csv");
    // The target is filled first with longer text, so the check below shows the file is replaced,
    // not written over in place.
    app->writeFile("Plant List.csv", "old content that is longer than nothing");
    ASSERT_TRUE(writePlantList(target, {"1111 2222\t -> Plant; one"}, ";"));

    const QString text = QString::fromUtf8(app->readFile("Plant List.csv"));
    const QList<QStringList> rows = readCsv(text, ';');
    ASSERT_EQ(rows.size(), 2) << text.toStdString();
    // The first row is one header field; the data row splits the entry at its tab into the key and
    // " -> name", then adds the note, whose CR LF, quotes and semicolon come back intact through
    // quoting.
    EXPECT_EQ(rows[0], QStringList{translate("PLANTLIST", "1")});
    EXPECT_EQ(rows[1], (QStringList{"1111 2222", " -> Plant; one", "north wall\r\n\"door\" side"}));
    EXPECT_FALSE(text.contains("old content"));
}

TEST_F(PlantRegistry, ExportOfTheListedEntriesInOrder) {
    const QStringList entries = loadPlants().entries;
    const QString target = path("out.csv");
    ASSERT_TRUE(writePlantList(target, entries, ","));
    const QList<QStringList> rows = readCsv(QString::fromUtf8(app->readFile("out.csv")), ',');
    ASSERT_EQ(rows.size(), 3);
    // After the header, rows follow the entries' order, with an empty note field for plants that
    // have no note.
    EXPECT_EQ(rows[1], (QStringList{"1111 2222", " -> Freezer room", ""}));
    EXPECT_EQ(rows[2], (QStringList{"3333 4444", " -> Lab", ""}));
}

TEST_F(PlantRegistry, ExportToAnUnwritablePlaceFails) {
    QString error;
    // A path in a missing folder fails and fills the error text.
    EXPECT_FALSE(writePlantList(path("no/such/folder/x.csv"), loadPlants().entries, ";", &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
