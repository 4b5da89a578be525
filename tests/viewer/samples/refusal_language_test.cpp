// Every refusal of the sample reader and of the data deletion, as a box
// shows it, told from the language files: each case once in English and
// once in Spanish, so no English sentence is left in a Spanish box.
#include "platform/db.h"
#include "platform/filefaults.h"
#include "shell/acquisition_lock.h"
#include "support/sampleplant.h"
#include "support/uselanguage.h"
#include "viewer/datadeletion.h"
#include "viewer/samples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::viewer;
using tarsel::test::addRow;
using tarsel::test::probeRow;
using tarsel::test::SamplePlant;

namespace {

// The parse result is dereferenced without a check, so only the literal dates of this file are
// passed in.
QDateTime at(const char* text) { return *db::parseDate(QString::fromLatin1(text)); }

// One day, from 1 March to 2 March 2024, with the PF limits left at their defaults.
SampleLimits march() {
    SampleLimits l;
    l.from = at("2024-03-01 00:00:00");
    l.to = at("2024-03-02 00:00:00");
    return l;
}

// Truncate makes sure the file holds only `bytes`; an empty array leaves a file of 0 bytes.
void overwrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class RefusalLanguage : public ::testing::Test {
protected:
    SamplePlant plant;

    // Each broken file stands for one refusal: probe6 is empty, probe4 lacks its date column, and
    // probe2 is 8192 bytes of 'x'. DEV1 is a device database with a rec row, and DEV2 is a copy of
    // a probe file, so it has no rec table.
    void SetUp() override {
        plant.recorderRow("probe0", "2024-03-01 10:00:00", 1.0);
        // What an interrupted copy leaves: a probe file of 0 bytes.
        overwrite(recorderFile("probe6"), {});
        // The recorder's file with its date column renamed.
        plant.recorderRow("probe4", "2024-03-01 10:00:00", 1.0);
        // Renaming the column keeps the file a valid database but removes the date column that the
        // reader asks for.
        plant.exec(recorderFile("probe4"), "ALTER TABLE data RENAME COLUMN date TO stamp");
        overwrite(recorderFile("probe2"), QByteArray(8192, 'x'));
        plant.minaroRow("T1", "2024-03-01 10:00:00", 1.0);
        plant.recRow(plant.zhqFile(plant.dataRoot(), "DEV1"), "2024-03-01", "10:00:00", 1, 1.0, 0);
        // A device database without its table rec.
        ASSERT_TRUE(QFile::copy(recorderFile("probe0"), plant.zhqFile(plant.dataRoot(), "DEV2")));
    }

    QString recorderFile(const QString& tag) const { return plant.folder() + "/" + tag + ".mdb"; }

    // Why the reader refuses a probe row of `tag`, `source` and `column`
    // under the data source `mode`.
    QString located(const QString& mode, const QString& tag, const QString& source = {}, const QString& column = {},
                    const QString& plantKey = {}) {
        // With an empty tag no row is added and row 3 is asked for, which gives "No probe row 3".
        // Otherwise row 0 is used.
        GraphState st;
        if (!tag.isEmpty()) addRow(st, probeRow("X", tag), source, column);
        SampleSettings s = plant.settings(mode);
        s.clientPath = plant.dataRoot();
        if (!plantKey.isEmpty()) s.plantId = plantKey;
        QString why;
        // The reader must refuse; the reason is passed back through `why`.
        EXPECT_FALSE(locateSamples(s, st, tag.isEmpty() ? 3 : 0, &why).has_value());
        return why;
    }

    // Why the reader can't read `source`.
    static QString read(const SampleSource& source, const SampleLimits& limits = march()) {
        // Only the constructor runs; the refusal must already show in its status before next() is
        // ever called.
        const SampleStream s(source, limits);
        EXPECT_NE(s.status(), SampleStream::Status::Ok);
        return s.error();
    }
    SampleSource recorder(const QString& tag) const { return {DataSource::Ts1000, recorderFile(tag), {}, {}}; }

    // A plant `key` of the data root holding copies of `tags`' files.
    void plantOf(const QString& key, const QStringList& tags) {
        // Each plant holds copies, so a deletion works on its own files and never touches the
        // fixture's originals.
        const QString folder = plant.dataRoot() + "/data/" + key;
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& tag : tags) ASSERT_TRUE(QFile::copy(recorderFile(tag), folder + "/" + tag + ".mdb"));
    }
    // The box of a deletion of 2024-03-01 10:00 to 10:30 from `key`.
    QString deleted(const QString& key, const QDateTime& to = at("2024-03-01 10:30:00")) {
        // A finished deletion would yield no refusal text, so any outcome but Done is expected.
        const DeleteResult r = DeleteData(plant.dataRoot(), key, at("2024-03-01 10:00:00"), to, 50);
        EXPECT_NE(r.outcome, DeleteOutcome::Done);
        return deleteMessage(r);
    }
};

TEST_F(RefusalLanguage, EveryRefusalOfTheReaderAndTheDeletionInEnglishAndSpanish) {
    // Each plant holds one kind of broken file. "zero" puts a good file next to the empty one, and
    // "locked" holds a good file that its case locks.
    plantOf("zero", {"probe0", "probe6"});
    plantOf("columns", {"probe4"});
    plantOf("garbage", {"probe2"});
    plantOf("locked", {"probe0"});
    // The running-download message names the process, which in this case is the test itself.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const struct {
        const char* name;
        std::function<QString()> refusal;
        QString en, es;
    } cases[] = {
        // Where the reader looks for a row's samples.
        {"refused plant key", [&] { return located("TS1000", "probe0", {}, {}, "../x"); },
         R"(Invalid plant key "../x")", R"(Clave de planta no válida "../x")"},
        {"no such row", [&] { return located("TS1000", {}); }, "No probe row 3", "No existe la fila de sonda 3"},
        {"refused device database", [&] { return located("ZHQ", "A", "../DEV1", "1"); },
         R"(Invalid device database "../DEV1")", R"(Base de datos de dispositivo no válida "../DEV1")"},
        {"refused column number", [&] { return located("ZHQ", "A", "DEV1", "x"); },
         R"(Invalid column number "x")", R"(Número de columna no válido "x")"},
        {"no Minaro table named", [&] { return located("MINARO", "A"); }, "No Minaro table for row 0",
         "Falta la tabla Minaro de la fila 0"},
        {"refused probe tag", [&] { return located("TS1000", "../probe0"); }, R"(Invalid probe tag "../probe0")",
         R"(Etiqueta de sonda no válida "../probe0")"},
        // What the reader finds in the file.
        {"missing file", [&] { return read(recorder("probe5")); }, "probe5.mdb: No such file or directory",
         "probe5.mdb: No existe el archivo o el directorio"},
        {"file of 0 bytes", [&] { return read(recorder("probe6")); }, "probe6.mdb: the file holds no data table",
         "probe6.mdb: el archivo no contiene ninguna tabla de datos"},
        {"no date column", [&] { return read(recorder("probe4")); }, "probe4.mdb: no column date",
         "probe4.mdb: no existe la columna date"},
        {"not a database", [&] { return read(recorder("probe2")); }, "probe2.mdb: not a database file",
         "probe2.mdb: no es un archivo de base de datos"},
        {"no period", [&] { return read(recorder("probe0"), SampleLimits{}); }, "probe0.mdb: Invalid period",
         "probe0.mdb: Periodo no válido"},
        {"no Minaro table",
         [&] { return read({DataSource::Minaro, plant.dataRoot() + "/database/12345/data.mdb", "T9", {}}); },
         R"(data.mdb: No table "T9")", R"(data.mdb: No existe la tabla "T9")"},
        {"no table rec",
         [&] { return read({DataSource::Zhq, plant.zhqFile(plant.dataRoot(), "DEV2"), {}, "1"}); },
         "DEV2.mdb: no table rec", "DEV2.mdb: no existe la tabla rec"},
        {"no analog column",
         [&] { return read({DataSource::Zhq, plant.zhqFile(plant.dataRoot(), "DEV1"), {}, "7"}); },
         "DEV1.mdb: no column analog7", "DEV1.mdb: no existe la columna analog7"},
        // The deletion's refusals and failures.
        {"deletion, refused plant key", [&] { return deleted("../x"); },
         "Error on DeleteData\nInvalid plant key \"../x\"", "Error on DeleteData\nClave de planta no válida \"../x\""},
        {"deletion, no such plant", [&] { return deleted("nothere"); }, "Error on DeleteData\nno such plant: nothere",
         "Error on DeleteData\nno existe la planta: nothere"},
        {"deletion, no span", [&] { return deleted("zero", QDateTime()); }, "Error on DeleteData\nInvalid period",
         "Error on DeleteData\nPeriodo no válido"},
        {"deletion while a download runs",
         [&] {
             // The guard marks a download of the plant as running for as long as the lambda runs,
             // so the deletion meets it.
             acquisition::Guard download(plant.plant(), "download");
             return deleted(plant.plant());
         },
         "Error on DeleteData\nRunning now: download of plant 12345 (process " + pid + ")",
         "Error on DeleteData\nEn curso: descarga de la planta 12345 (proceso " + pid + ")"},
        {"deletion, file of 0 bytes", [&] { return deleted("zero"); },
         "Error on DeleteData\nprobe6.mdb: the file holds no data table\nNo file was changed.",
         "Error on DeleteData\nprobe6.mdb: el archivo no contiene ninguna tabla de datos\nNo se ha modificado ningún archivo."},
        {"deletion, no date column", [&] { return deleted("columns"); },
         "Error on DeleteData\nprobe4.mdb: no column date\nNo file was changed.",
         "Error on DeleteData\nprobe4.mdb: no existe la columna date\nNo se ha modificado ningún archivo."},
        {"deletion, not a database", [&] { return deleted("garbage"); },
         "Error on DeleteData\nprobe2.mdb: not a database file\nNo file was changed.",
         "Error on DeleteData\nprobe2.mdb: no es un archivo de base de datos\nNo se ha modificado ningún archivo."},
        {"deletion, a file another program writes",
         [&] {
             // A second connection opens a write transaction with BEGIN IMMEDIATE and keeps it
             // open, so the deletion finds the file locked.
             db::Database holder(plant.dataRoot() + "/data/locked/probe0.mdb", db::Database::ReadWrite);
             EXPECT_TRUE(holder.exec("BEGIN IMMEDIATE"));
             return deleted("locked");
         },
         "Error on DeleteData\nprobe0.mdb: the database file is locked or in use by another program\n"
         "No file was changed.",
         "Error on DeleteData\nprobe0.mdb: el archivo de base de datos está bloqueado o lo usa otro programa\n"
         "No se ha modificado ningún archivo."},
        {"deletion, a commit failed after others",
         [&] {
             // The result is built by hand, because committed 3 selects the closing line "the
             // files before it were already changed" instead of "No file was changed."
             DeleteResult r;
             r.outcome = DeleteOutcome::Failed;
             r.file = "probe3.mdb";
             r.error = filefault::text(filefault::Reason::InputOutput);
             r.committed = 3;
             return deleteMessage(r);
         },
         "Error on DeleteData\nprobe3.mdb: Input/output error\nThe files before it were already changed.",
         "Error on DeleteData\nprobe3.mdb: Error de entrada/salida\n"
         "Los archivos anteriores a este ya se habían modificado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 44 gives the English text and 34 the Spanish, and each case is checked in both.
        for (const int language : {44, 34}) {
            // The language is set only for the scope of one pass.
            test::UseLanguage use(language);
            // Comparing as std::string makes gtest print both texts in full when they differ.
            EXPECT_EQ(c.refusal().toStdString(), (language == 44 ? c.en : c.es).toStdString()) << language;
        }
    }
}

}  // namespace
