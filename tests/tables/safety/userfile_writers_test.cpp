// Every writer of a user's file against a database: by its name, through
// a symbolic link, and with a database behind an ordinary name. The
// database must come out unchanged and the writer must report failure.
#include "chart/bitmapexport.h"
#include "chart/surface_image.h"
#include "chart/surface_printer.h"
#include "platform/csv.h"
#include "platform/print/qprintertarget.h"
#include "platform/userfile.h"
#include "shell/registry/plantexport.h"
#include "tables/statsexport.h"
#include "tables/viewcsv.h"
#include "support/guiapp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

// Runs every writer in kWriters against four targets in a fresh temporary directory: a database by
// its own name, a database hidden under the writer's suffix, a symbolic link to the database, and
// an upper-case .mdb name that does not exist yet. Each write must return false, both database
// files must keep the kDatabase bytes, the new name must not appear, and the link must stay a
// link. A link to an ordinary file must then be written through. readAll gives an empty array when
// the file can't be opened.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The SQLite header string with its trailing zero, kept by the explicit length 16, plus 4080 bytes
// of padding: 4096 bytes in all.
const QByteArray kDatabase = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, 'x');

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct NamedWriter {
    const char* name;
    const char* suffix;
    // Returns true when the writer reports success.
    std::function<bool(const QString& path)> write;
};

// Each entry calls one writer with the least content it accepts; the suffix is its usual
// extension, so the hidden database and the plain file look like its own output.
const NamedWriter kWriters[] = {
    {"plant list export", ".csv",
     [](const QString& p) { return registry::writePlantList(p, {"12345 North"}, ";", nullptr); }},
    {"record list CSV", ".csv",
     [](const QString& p) {
         return viewcsv::writeLines(p, viewcsv::Separators{}, {viewcsv::textLine({"a", "b"})}, nullptr);
     }},
    {"statistics CSV", ".csv",
     [](const QString& p) {
         return tables::writeStatisticsCsv(p, viewer::StatsPanelState{}, "1", "x", viewcsv::Separators{}, nullptr);
     }},
    {"graph bitmap", ".bmp",
     [](const QString& p) {
         QImage img(4, 4, QImage::Format_RGB32);
         img.fill(Qt::white);
         return chart::saveBmp(img, p, nullptr);
     }},
    {"picture PNG", ".png",
     [](const QString& p) {
         chart::ImageSurface s(4, 4);
         return s.save(p);
     }},
    {"table print PDF", ".pdf",
     [](const QString& p) {
         auto t = print::QPrinterTarget::pdf(p);
         // A target that failed to open counts as a refusal, so nothing is printed.
         if (!t->ok()) return false;
         t->print("x", true);
         return t->endDoc();
     }},
    {"graph print PDF", ".pdf",
     [](const QString& p) {
         auto s = chart::PrinterSurface::pdf(p);
         if (!s->ok()) return false;
         s->line(0, 0, 1000, 1000, 0);
         return s->end();
     }},
};

TEST(UserFileWriters, NeverWriteOverADatabase) {
    test::ensureGuiApp();
    for (const NamedWriter& w : kWriters) {
        // A fresh directory per writer keeps the later file count exact: db, hidden and link.
        QTemporaryDir dir;
        const QString db = dir.filePath("config.mdb");
        const QString hidden = dir.filePath(QStringLiteral("data") + w.suffix);  // a database under another name
        const QString link = dir.filePath(QStringLiteral("link") + w.suffix);
        write(db, kDatabase);
        write(hidden, kDatabase);
        ASSERT_TRUE(QFile::link(db, link));
        // Never created beforehand, so refusal here must come from the upper-case name alone.
        const QString upper = dir.filePath("NEW.MDB");
        for (const QString& target : {db, hidden, link, upper}) {
            EXPECT_FALSE(w.write(target)) << w.name << " " << target.toStdString();
        }
        EXPECT_EQ(readAll(db), kDatabase) << w.name;
        EXPECT_EQ(readAll(hidden), kDatabase) << w.name;
        EXPECT_FALSE(QFile::exists(upper)) << w.name;
        // Failing is not enough: the writer must also leave the link in place rather than swap in
        // a regular file.
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << w.name;
        // No temporary file stays behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3) << w.name;

        // An ordinary file is written, and a link to one replaces its target.
        const QString plain = dir.filePath(QStringLiteral("out") + w.suffix);
        const QString plainLink = dir.filePath(QStringLiteral("to-out") + w.suffix);
        write(plain, "old");
        ASSERT_TRUE(QFile::link(plain, plainLink));
        // Writing through plainLink must reach plain, whose content stops being "old".
        EXPECT_TRUE(w.write(plainLink)) << w.name;
        EXPECT_NE(readAll(plain), "old") << w.name;
        EXPECT_TRUE(QFileInfo(plainLink).isSymLink()) << w.name;
    }
}

TEST(UserFileWriters, RefusalNamesTheFile) {
    QTemporaryDir dir;
    write(dir.filePath("probe3.mdb"), kDatabase);
    // The refusal text begins with the file's base name and ": ", whatever directory it is in.
    EXPECT_TRUE(userfile::refusal(dir.filePath("probe3.mdb")).startsWith("probe3.mdb: "));
    EXPECT_TRUE(userfile::refusal(dir.filePath("x.csv")).isEmpty());
}

}  // namespace
