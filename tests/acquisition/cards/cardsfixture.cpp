/*
 * Builds a fresh sandbox for each card test: a temporary application folder, plus a temporary box
 * holding the data root and the card folder. SetUp resets the global AppContext, installs a
 * recording presenter, clears the block decoder, creates plant TS1000 and points the card roots at
 * the card folder. The helpers then read back what an import left behind: ini values, database
 * rows flattened to text, row counts, language texts and a listing of the whole sandbox. TearDown
 * releases the acquisition lock and drops the ini cache before the folders are deleted.
 * sampleBlock and ntFile build the input bytes that tests write to the card.
 */
#include "cardsfixture.h"

#include "acquisition/decoder/blockdecoder.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "support/blockbuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace tarsel::cards::test {

void CardTest::SetUp() {
    // Cleared so a value set in the environment the tests run in cannot reach the code under test.
    qunsetenv("TARSEL_AUTOANSWER");
    app = std::make_unique<tarsel::test::TempAppDir>();
    box = std::make_unique<QTemporaryDir>();
    QDir().mkpath(dataRoot());
    QDir().mkpath(card());
    AppContext& c = ctx();
    // The whole global context is replaced first, so no path or flag from an earlier test
    // survives; the language 44 set below matches the 44.lan file that text() reads.
    c = AppContext{};
    c.gDataPath = dataRoot();
    c.gWorkPath = dataRoot();
    c.gLanguage = 44;
    c.gAutoMode = false;
    presenter = std::make_shared<RecordingPresenter>();
    setMessagePresenter(presenter);
    decoder::BlockDecoder::instance().clear();
    // A failed ASSERT in SetUp stops the test before its body runs, so no test can run without
    // this plant.
    ASSERT_TRUE(plants().createIfMissing("TS1000"));
    // Card roots: only the test's card folder.
    setConfig("cardroots", card());
}

void CardTest::TearDown() {
    // The lock, the presenter and the ini cache are let go before the folders they refer to are
    // deleted, so the next SetUp starts with none of them.
    acquisition::release();
    setMessagePresenter(nullptr);
    ini::clearCache();
    app.reset();
    box.reset();
}

QString CardTest::sandbox() const { return box->path(); }
QString CardTest::dataRoot() const { return box->path() + "/root"; }
QString CardTest::card() const { return box->path() + "/card"; }

// Truncate lets a test rewrite the same relative path with new content before a re-import. A
// failed open or a short write is reported, but the path is still returned.
QString CardTest::cardFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = card() + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QString CardTest::plantPath(const QString& key, const QString& file) const {
    return dataRoot() + "/data/" + key + "/" + file;
}

void CardTest::setConfig(const QString& key, const QString& value) const {
    ASSERT_TRUE(ini::write(app->path() + "/config.ini", "CONFIG", key, value));
}

QString CardTest::configValue(const QString& section, const QString& key) const {
    return ini::read(app->path() + "/config.ini", section, key);
}

QString CardTest::defaultPlant() const { return ini::read(app->path() + "/default.ini", "DEFAULT", "PLANT"); }

PlantList CardTest::plants() const { return PlantList(dataRoot()); }

QStringList CardTest::rows(const QString& key, const QString& file, const char* sql) const {
    QStringList out;
    db::Database d(plantPath(key, file), db::Database::ReadOnly);
    if (!d.ok()) {
        ADD_FAILURE() << "cannot open " << plantPath(key, file).toStdString();
        return out;
    }
    SQLite::Statement st(d.sql(), sql);
    while (st.executeStep()) {
        QStringList cells;
        for (int i = 0; i < st.getColumnCount(); ++i) {
            const SQLite::Column c = st.getColumn(i);
            if (c.isNull()) cells << "NULL";
            else if (c.isInteger()) cells << QString::number(c.getInt64());
            else if (c.isFloat()) cells << QString::number(c.getDouble(), 'g', QLocale::FloatingPointShortest);
            else cells << QString::fromStdString(c.getString());
        }
        out << cells.join("|");
    }
    return out;
}

// Returns -1 when the database won't open or the query gives no row, which keeps those cases apart
// from a real count of 0. The table name is pasted into the SQL as given.
qint64 CardTest::count(const QString& key, const QString& file, const char* table) const {
    db::Database d(plantPath(key, file), db::Database::ReadOnly);
    if (!d.ok()) return -1;
    SQLite::Statement st(d.sql(), std::string("SELECT COUNT(*) FROM ") + table);
    return st.executeStep() ? st.getColumn(0).getInt64() : -1;
}

QString CardTest::text(const char* section, const char* key) const {
    return ini::read(app->path() + "/language/44.lan", section, key);
}

// Hidden and system entries are included so that nothing a run makes can be missed. The list is
// sorted so two snapshots taken before and after a run compare equal when nothing changed.
QStringList CardTest::sandboxTree() const {
    QStringList out;
    QDirIterator it(sandbox(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // The data root's acquisition lock file is every run's, not the card's.
    while (it.hasNext()) {
        const QString entry = QDir(sandbox()).relativeFilePath(it.next());
        if (!entry.endsWith(QLatin1String("/data/acquisition.lock"))) out << entry;
    }
    out.sort();
    return out;
}

// The header and the probe configuration are both stamped 10:00:00 on 2001-05-07. The single
// sample of probe 0 carries the raw word 33018 at 10:minute:00.
QByteArray sampleBlock(int minute) {
    using namespace tarsel::test;
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), BlockDate{2001, 5, 7});
    b.probeConfig(timeWord(10, 0, 0), BlockDate{2001, 5, 7}, probeConfigWords({ProbeSpec{0, 1, true, "T"}}, {}));
    b.sample(timeWord(10, minute, 0), {33018});
    return b.image();
}

// Lines end in CRLF: a 40-dash line, the title line, another dash line, one line per probe name, a
// dash line, then the body. Names and body lines go through toLatin1.
QByteArray ntFile(const QStringList& headerNames, const QStringList& body) {
    const QByteArray dashes(40, '-');
    QByteArray f = dashes + "\r\nTarsel NT  S/N: 42\r\n" + dashes + "\r\n";
    for (const QString& n : headerNames) f += n.toLatin1() + "\r\n";
    f += dashes + "\r\n";
    for (const QString& l : body) f += l.toLatin1() + "\r\n";
    return f;
}

}  // namespace tarsel::cards::test
