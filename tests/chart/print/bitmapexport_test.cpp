// The graph picture export: its size from the work area and zoomexport,
// the proposed names, the BMP file written whole and never over a plant
// database, the cancel and overwrite paths and the laboratory notes.
#include "chart/bitmapexport.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "viewer/windowlayout.h"
#include "support/chartfixture.h"
#include "support/guiapp.h"
#include "support/printcheck.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

// Fixture for the picture export: it points the global context at a temporary data folder and
// replaces the export's dialogs with hooks that record what was proposed, asked and told.
class BitmapExport : public ::testing::Test {
protected:
    // The whole context is saved first and put back in TearDown, since every test here changes its
    // globals; the plant folder under the data path is created because the proposed names land in
    // it.
    void SetUp() override {
        test::ensureGuiApp();
        saved_ = ctx();
        ctx().gMode = QStringLiteral("TS1000");
        ctx().gType.clear();
        ctx().gPlantId = QStringLiteral("12345");
        ctx().gDataPath = root.path();
        ctx().gWorkAreaWidth = 28800;
        ctx().gWorkAreaHeight = 16200;
        QDir().mkpath(root.path() + "/data/12345");
        st = test::oneDayOneAxis();
        st.plantData.plantId = QStringLiteral("12345");  // as the load sets it
        st.view.profileName = QStringLiteral("Weekly");
        // The save dialog hook keeps the proposed name and returns it while chosen is null; a
        // chosen path replaces it, and an empty but non-null string acts as a cancelled dialog.
        hooks.saveDialog = [this](const QString& proposed) {
            this->proposed = proposed;
            return chosen.isNull() ? proposed : chosen;
        };
        // Each question is recorded and answered with the current value of answer, which the tests
        // change to take either path.
        hooks.ask = [this](const QString& text, const QString&) {
            asked << text;
            return answer;
        };
        hooks.tell = [this](const QString& t) { told << t; };
    }
    void TearDown() override { ctx() = saved_; }

    test::TempAppDir app;
    QTemporaryDir root;
    AppContext saved_;
    viewer::GraphState st;
    ExportHooks hooks;
    QString proposed, chosen;
    QStringList asked, told;
    // With 6 the overwrite question lets the export go ahead; with 7 it is refused, as the cancel
    // test shows.
    int answer = 6;
};

TEST_F(BitmapExport, PictureSizeFromTheWorkAreaAndZoomexport) {
    // 600 twips come off the height before the zoom divides both sides: (16200 - 600) / 2 = 7800
    // and 28800 / 2 = 14400; a zoom of 0 or -1 leaves the size undivided.
    EXPECT_EQ(exportPictureSize(28800, 16200, 600, 2), QSizeF(14400, 7800));
    EXPECT_EQ(exportPictureSize(28800, 16200, 600, 0), QSizeF(28800, 15600));
    EXPECT_EQ(exportPictureSize(28800, 16200, 600, -1), QSizeF(28800, 15600));
    // The halved width gives 4 columns: (14400 - 2000) / 2500 = 4.96, rounded to 5, minus 1 for a
    // picture.
    EXPECT_EQ(graphPageLayout(14400, 7800, GraphPageOptions{GraphPageKind::Bitmap}).columns, 4);

    // The setting is read from config.ini in the temporary application folder, so the export below
    // takes the halved size.
    app.writeFile("config.ini", "[config]\r\nzoomexport=2\r\n");
    EXPECT_EQ(zoomExportSetting(), 2);
    // No name is chosen, so the file is written at the proposed name, and its first two bytes must
    // be the BMP signature.
    ASSERT_EQ(ExportGraphic2(st, hooks), ExportOutcome::Saved);
    QFile f(proposed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "BM");
    f.close();
    QImageReader r(proposed);
    // Halved: 960 pixels wide; (16200 - 960) / 2 twips (508 pixels) would
    // leave the plot a third of the picture, so the picture grows until
    // the plot has half of it.
    EXPECT_EQ(r.size(), QSize(960, test::kLeastPictureHeight));
}

TEST_F(BitmapExport, ProposedNames) {
    viewer::PlantData plant;
    plant.plantId = QStringLiteral("12345");
    // Without phases the name is the profile under data/<plant id> with a .bmp extension.
    EXPECT_EQ(defaultExportName(plant, "Weekly", "", {}), root.path() + "/data/12345/Weekly.bmp");
    // The phase callback's answer follows a dash; an empty answer still leaves the dash.
    EXPECT_EQ(defaultExportName(plant, "Weekly", "Start//End//", [](const QString&) { return QStringLiteral("End"); }),
              root.path() + "/data/12345/Weekly-End.bmp");
    EXPECT_EQ(defaultExportName(plant, "Weekly", "Start//End//", [](const QString&) { return QString(); }),
              root.path() + "/data/12345/Weekly-.bmp");
    // A profile or phase name never leaves the folder.
    EXPECT_EQ(defaultExportName(plant, "../../x", "", {}), root.path() + "/data/12345/.._.._x.bmp");
    // Without a profile the name is never a bare extension (a hidden file).
    EXPECT_EQ(defaultExportName(plant, "", "", {}), root.path() + "/data/12345/export.bmp");
    EXPECT_EQ(defaultExportName(plant, "", "Start//End//", [](const QString&) { return QStringLiteral("End"); }),
              root.path() + "/data/12345/export-End.bmp");
    plant.dataSource = viewer::DataSource::Minaro;
    // A Minaro plant's name goes to the desktop with the profile alone, and the phase callback
    // must not be called at all.
    EXPECT_EQ(defaultExportName(plant, "Weekly", "Start//End//", [](const QString&) -> QString { ADD_FAILURE(); return {}; }),
              GetDesktopPath() + "/Weekly.bmp");
    plant.dataSource = viewer::DataSource::Ts1000;
    // With the data path set to the application folder, a Ts1000 plant's name goes to the desktop
    // too.
    ctx().gDataPath = appDir();
    EXPECT_EQ(defaultExportName(plant, "Weekly", "", {}), GetDesktopPath() + "/Weekly.bmp");

    // phaseList joins the numbered entries, each followed by "//"; a missing file gives an empty
    // string.
    app.writeFile("phases.ini", "[phases]\r\nnum=2\r\n1=Start\r\n2=End\r\n");
    EXPECT_EQ(phaseList(app.path() + "/phases.ini"), QStringLiteral("Start//End//"));
    EXPECT_EQ(phaseList(app.path() + "/none.ini"), QString());
}

TEST_F(BitmapExport, CancelAndOverwriteQuestion) {
    // An empty but non-null string is the cancelled dialog: nothing is written and no message is
    // shown.
    chosen = QString("");  // the save dialog cancelled
    EXPECT_EQ(ExportGraphic2(st, hooks), ExportOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(proposed));
    EXPECT_TRUE(told.isEmpty());

    chosen = root.path() + "/old.bmp";
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // Refusing the overwrite question cancels the export and the old bytes stay; accepting it
    // replaces them with a BMP.
    answer = 7;
    EXPECT_EQ(ExportGraphic2(st, hooks), ExportOutcome::Cancelled);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    f.close();
    answer = 6;
    EXPECT_EQ(ExportGraphic2(st, hooks), ExportOutcome::Saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "BM");
}

TEST_F(BitmapExport, NeverOverAPlantDatabase) {
    const QString db = root.path() + "/data/12345/probe1.mdb";
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("SQLite format 3\0", 16));
    f.close();
    chosen = db;
    EXPECT_EQ(ExportGraphic2(st, hooks), ExportOutcome::Failed);
    ASSERT_EQ(told.size(), 1);
    // The failure says why, in the user's language.
    EXPECT_EQ(told[0], "The file could not be exported.\nprobe1.mdb: a database file is never replaced by an export");
    const int language = ctx().gLanguage;
    // Setting gLanguage to 34 gives the Spanish text expected below; the old value is put back
    // straight after the call.
    ctx().gLanguage = 34;
    EXPECT_EQ(ExportGraphic2(st, hooks), ExportOutcome::Failed);
    ctx().gLanguage = language;
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1], QString::fromUtf8("El archivo no se ha podido exportar.\nprobe1.mdb: un archivo de base de datos "
                                         "nunca se sustituye por una exportación"));
    // The same bytes under a .bmp name are still refused by saveBmp, so the refusal does not rest
    // on the .mdb extension.
    const QString renamed = root.path() + "/data/12345/probe1.bmp";
    ASSERT_TRUE(QFile::copy(db, renamed));
    QString error;
    EXPECT_FALSE(saveBmp(QImage(4, 4, QImage::Format_RGB32), renamed, &error));
    // f is still the .mdb file: its header is checked to be unchanged after both refused exports.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(15) == "SQLite format 3");
    // Only the database and its .bmp copy remain, so the failed saves left no temporary file
    // behind.
    EXPECT_EQ(QDir(root.path() + "/data/12345").entryList(QDir::Files).size(), 2);  // no temporary file left
}

TEST_F(BitmapExport, LaboratoryNotesMakeThePictureTaller) {
    // With the LAB type and a notes file in the plant folder, the export asks whether to print the
    // notes when hooks are given.
    ctx().gType = QStringLiteral("LAB");
    QFile n(root.path() + "/data/12345/notes.ini");
    ASSERT_TRUE(n.open(QIODevice::WriteOnly));
    n.write("[notes]\r\ncont=3\r\n[1]\r\ndate=2024/03/05 14:07\r\nnote=one\r\n");
    n.close();
    // Without hooks nothing is asked; answered with 6, the notes add about 2000 twips, 133 pixels
    // at 15 twips a pixel; answered with 7, the height stays as without.
    const QImage without = composeExportPicture(st, 28800, 16200, 960, 2, {}, nullptr);
    const QImage with = composeExportPicture(st, 28800, 16200, 960, 2, {}, &hooks);
    EXPECT_EQ(asked, QStringList{QStringLiteral("¿Imprimir notas?")});
    EXPECT_NEAR(with.height() - without.height(), 2000 / 15.0, 1);
    answer = 7;
    EXPECT_EQ(composeExportPicture(st, 28800, 16200, 960, 2, {}, &hooks).height(), without.height());
}

}  // namespace
}  // namespace tarsel::chart
