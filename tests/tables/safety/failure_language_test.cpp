// Every failure box is told whole in the user's language: the statistics,
// the table, the graph, the start-up box of an unreadable settings file,
// the lock refusals, the separator refusals and each kind of database
// fault. In Spanish no English sentence is left in any of them.
#include "chart/graphpaint.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/separatorcheck.h"
#include "shell/settingsfaulttext.h"
#include "support/sampleplant.h"
#include "tables/statsource.h"
#include "tables/tableview.h"
#include "viewer/samples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace tarsel;
using tarsel::test::addRow;
using tarsel::test::probeRow;
using tarsel::test::SamplePlant;

namespace {

class Language {
public:
    explicit Language(int code) : saved_(ctx().gLanguage) { ctx().gLanguage = code; }
    ~Language() { ctx().gLanguage = saved_; }

private:
    int saved_;
};

// English words of the failure texts that no Spanish sentence holds.
QStringList englishWords(QString text) {
    // The literals the design keeps in every language.
    for (const char* literal : {"Ayuda Online", "Estadísticas", "Notas", "Printing Error"})
        text.remove(QString::fromUtf8(literal));
    static const QSet<QString> kEnglish = {
        "the",     "of",      "not",     "could",   "file",      "files",   "found",   "such",     "database",
        "process", "plant",   "these",   "read",    "choose",    "another", "character", "example", "tab",
        "running", "download", "disk",   "locked",  "cannot",    "can",     "while",   "which",    "holds",
        "lock",    "damaged", "opened",  "directory", "space",   "left",    "device",  "permission", "denied",
        "only",    "named",   "pipe",    "folder",  "probes",    "data",    "is",      "be",       "use",
        "malformed", "image", "busy",    "full",     "attempt", "write",   "readonly", "unable",
    };
    // File names and paths are no sentence.
    static const QRegularExpression named(QStringLiteral("\\S*[./]\\S*"));
    text.replace(named, QStringLiteral(" "));
    QStringList found;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    for (auto m = word.globalMatch(text); m.hasNext();) {
        const QString w = m.next().captured().toLower();
        if (kEnglish.contains(w) && !found.contains(w)) found << w;
    }
    return found;
}

// A probe file that holds no database.
void writeNotADatabase(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
}

// A probe file whose header is a database's and whose pages are not.
void writeDamaged(const QString& goodFile, const QString& path) {
    ASSERT_TRUE(QFile::copy(goodFile, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, 1024);
    f.seek(100);
    f.write(QByteArray(int(size - 100), char(0xA5)));
}

struct Box {
    QString path;  // which failure
    QString text;
};

// The box texts of every failure path, built in the language in force.
// The graph window's state with the four probes (the first one readable,
// and selected only when `withGood`).
void fillState(viewer::GraphState& st, bool withGood) {
    auto drawn = st.period.drawn();
    drawn.start = *db::parseDate("2024-03-01 00:00:00");
    drawn.end = *db::parseDate("2024-03-02 00:00:00");
    st.period.setDrawn(drawn);
    addRow(st, probeRow("DISPATCH  ", "probe0", "C", withGood ? 0xFF : 0xFFFFFF));
    addRow(st, probeRow("COLD ROOM ", "probe2"));
    addRow(st, probeRow("FREEZER   ", "probe3"));
    addRow(st, probeRow("SPARE     ", "probe5"));
}

// The text of the box made on `path`, or "".
QString textOf(const std::vector<Box>& boxes, const QString& path) {
    for (const Box& b : boxes)
        if (b.path == path) return b.text;
    return QString();
}

std::vector<Box> failureBoxes(SamplePlant& plant) {
    std::vector<Box> boxes;
    viewer::GraphState st;
    fillState(st, true);

    // The statistics (the panel's box and tarselctl stats print the same).
    tables::StatsOptions o;
    static_cast<viewer::SampleSettings&>(o) = plant.settings();
    o.areaWidth = 12000;
    o.areaHeight = 6000;
    boxes.push_back({"statistics", tables::statsRunMessage(tables::computeStatistics(st, o))});

    // The table: some probes read, and none read.
    for (const bool withGood : {true, false}) {
        viewer::GraphState t;
        fillState(t, withGood);
        tables::TableView view(t);
        view.settings = [&](const viewer::GraphState&) {
            tables::TableSettings s;
            s.source = plant.settings();
            return s;
        };
        view.message = [&](const QString& m) { boxes.push_back({withGood ? "table" : "table, nothing read", m}); };
        view.workDbPath = plant.app().path() + "/none.mdb";
        view.PintaTabla();
    }

    // The graph: the files its series could not read.
    QStringList faults;
    for (const char* tag : {"probe2", "probe3", "probe5"}) {
        viewer::SampleSource source;
        source.path = plant.folder() + "/" + tag + ".mdb";
        viewer::SampleLimits limits;
        limits.from = *db::parseDate("2024-03-01 00:00:00");
        limits.to = *db::parseDate("2024-03-02 00:00:00");
        faults << viewer::SampleStream(source, limits).error();
    }
    boxes.push_back({"graph", chart::unreadableFilesText(faults.join('\n'))});

    // The start-up box of a settings file that can't be read.
    const QString pipe = plant.app().path() + "/pipe.ini";
    ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
    ini::clearCache();
    ini::takeUnreadableFiles();
    ini::read(pipe, "CONFIG", "language");
    boxes.push_back({"start-up settings box", unreadableSettingsText(ini::takeUnreadableFiles().join('\n'))});
    QFile::remove(pipe);

    // The lock refusals: of a download, of a plant deletion, and the
    // settings file another process holds.
    {
        acquisition::Guard lock("0012 3456", "download");
        boxes.push_back({"lock refusal",
                         Translate("DOWNLOAD", "311") + " (" + acquisition::heldBy() + ")"});
        boxes.push_back({"plant deletion refusal",
                         Translate("PLANTLIST", "111") + "\n" + Translate("LOCK", "24").arg(acquisition::heldBy())});
    }
    {
        const acquisition::Guard lock{QString(), QString()};
        EXPECT_TRUE(lock.held());
        boxes.push_back({"lock refusal, unnamed run", Translate("DEVICE", "19") + " " + acquisition::heldBy()});
    }
    boxes.push_back({"settings lock",
                     filefault::named(plant.app().path() + "/config.ini",
                                      filefault::text(filefault::Reason::SettingsLocked)
                                          .replace("/*file*/", plant.app().path() + "/config.lock"))});

    // The separator refusals (the control panel and the start-up).
    for (const auto& [list, decimal] : {std::pair{"1", ","}, {":", ","}, {";", "E"}, {",", ","}})
        boxes.push_back({QStringLiteral("separator %1 %2").arg(list, decimal),
                         separatorRefusal(list, decimal, ctx().gLanguage)});

    // Each kind of database fault under the lead-in.
    for (const int code : {SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_CANTOPEN, SQLITE_BUSY, SQLITE_LOCKED,
                           SQLITE_READONLY, SQLITE_FULL, SQLITE_IOERR, SQLITE_IOERR_SHORT_READ})
        boxes.push_back({QStringLiteral("database fault %1").arg(code),
                         chart::unreadableFilesText(filefault::named(
                             "probe3.mdb", filefault::databaseText(code, QString::fromUtf8(sqlite3_errstr(code)))))});
    return boxes;
}

class FailureLanguage : public ::testing::Test {
protected:
    SamplePlant plant;
    void SetUp() override {
        plant.recorderRow("probe0", "2024-03-01 10:00:00", 1.0);
        plant.recorderRow("probe1", "2024-03-01 10:00:00", 1.0);
        writeNotADatabase(plant.folder() + "/probe2.mdb");
        writeDamaged(plant.folder() + "/probe1.mdb", plant.folder() + "/probe3.mdb");
    }
};

// In Spanish every failure box reads in Spanish, lead-in, file and reason.
TEST_F(FailureLanguage, NoEnglishSentenceInAnySpanishFailureBox) {
    Language es(34);
    const std::vector<Box> boxes = failureBoxes(plant);
    // Every path above gave its box.
    ASSERT_GE(boxes.size(), 22u);
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.path.toStdString());
        EXPECT_FALSE(b.text.isEmpty());
        EXPECT_EQ(englishWords(b.text).join(" ").toStdString(), "") << b.text.toStdString();
    }
}

// The statistics' box has the graph's form in both languages: the sentence,
// then each file with its reason; no caption, no library text.
TEST_F(FailureLanguage, TheStatisticsBoxNamesEachFileUnderTheGraphsSentence) {
    const struct {
        int language;
        const char* text;
    } cases[] = {
        {44,
         "The data files of these probes could not be read:\n"
         "probe2.mdb: not a database file\n"
         "probe3.mdb: the database file is damaged\n"
         "probe5.mdb: No such file or directory"},
        {34,
         "No se han podido leer los ficheros de datos de estas sondas:\n"
         "probe2.mdb: no es un archivo de base de datos\n"
         "probe3.mdb: el archivo de base de datos está dañado\n"
         "probe5.mdb: No existe el archivo o el directorio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Language l(c.language);
        const std::vector<Box> boxes = failureBoxes(plant);
        const auto box = [&](const QString& path) { return textOf(boxes, path); };
        EXPECT_EQ(box("statistics").toStdString(), c.text);
        EXPECT_EQ(box("graph").toStdString(), c.text);
        // The table: the same files under the same sentence; with nothing
        // read, after the error number of the first fault (the missing file
        // is the last probe, so the number is that of an unreadable file).
        EXPECT_EQ(box("table").toStdString(), c.text);
        EXPECT_EQ(box("table, nothing read").toStdString(), std::string("3051 ") + c.text);
    }
}

// The start-up box of an unreadable settings file and the lock holder come
// from the language files, each under its lead-in.
TEST_F(FailureLanguage, TheSettingsBoxAndTheLockHolderReadInTheUsersLanguage) {
    const QString pipe = QDir::toNativeSeparators(plant.app().path() + "/pipe.ini");
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const struct {
        int language;
        QString settings, holder, deletion, unnamed;
    } cases[] = {
        {44, "The settings file could not be read:\n" + pipe + ": a named pipe, not a file",
         " (download of plant 0012 3456 (process " + pid + "))",
         "\nRunning now: download of plant 0012 3456 (process " + pid + ")", " an acquisition run (process " + pid + ")"},
        {34, QString::fromUtf8("No se ha podido leer el archivo de configuración:\n") + pipe +
                 QString::fromUtf8(": es una tubería con nombre, no un archivo"),
         " (descarga de la planta 0012 3456 (proceso " + pid + "))",
         "\nEn curso: descarga de la planta 0012 3456 (proceso " + pid + ")",
         QString::fromUtf8(" una adquisición (proceso ") + pid + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Language l(c.language);
        const std::vector<Box> boxes = failureBoxes(plant);
        const auto box = [&](const QString& path) { return textOf(boxes, path); };
        EXPECT_EQ(box("start-up settings box").toStdString(), c.settings.toStdString());
        EXPECT_TRUE(box("lock refusal").endsWith(c.holder)) << box("lock refusal").toStdString();
        EXPECT_TRUE(box("plant deletion refusal").endsWith(c.deletion)) << box("plant deletion refusal").toStdString();
        // A run that names neither itself nor its plant yet is still this
        // process's run, not another program's.
        EXPECT_TRUE(box("lock refusal, unnamed run").endsWith(c.unnamed)) << box("lock refusal, unnamed run").toStdString();
    }
}

// The database library's faults by their kind, in English and Spanish; a
// kind the language files don't name keeps the library's text.
TEST(DatabaseFaultText, EachKindFromTheLanguageFiles) {
    SamplePlant plant;  // the shipped language files
    const struct {
        int code;
        const char* en;
        const char* es;
    } cases[] = {
        {SQLITE_NOTADB, "not a database file", "no es un archivo de base de datos"},
        {SQLITE_CORRUPT, "the database file is damaged", "el archivo de base de datos está dañado"},
        {SQLITE_CORRUPT_INDEX, "the database file is damaged", "el archivo de base de datos está dañado"},
        {SQLITE_CANTOPEN, "the database file can't be opened", "no se puede abrir el archivo de base de datos"},
        {SQLITE_BUSY, "the database file is locked or in use by another program",
         "el archivo de base de datos está bloqueado o lo usa otro programa"},
        {SQLITE_LOCKED, "the database file is locked or in use by another program",
         "el archivo de base de datos está bloqueado o lo usa otro programa"},
        {SQLITE_READONLY, "the database file is read-only", "el archivo de base de datos es de solo lectura"},
        {SQLITE_FULL, "No space left on device", "No queda espacio en el dispositivo"},
        {SQLITE_IOERR, "Input/output error", "Error de entrada/salida"},
        {SQLITE_IOERR_SHORT_READ, "Input/output error", "Error de entrada/salida"},
        {SQLITE_ERROR, "no such table: data", "no such table: data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        {
            Language l(44);
            EXPECT_EQ(filefault::databaseText(c.code, "no such table: data").toStdString(), c.en);
        }
        Language l(34);
        EXPECT_EQ(filefault::databaseText(c.code, "no such table: data").toStdString(), c.es);
    }
}

}  // namespace
