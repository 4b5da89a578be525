/*
 * Builds the environment each decoder test runs in, and the helpers that read the results back.
 * SetUp gives every test its own application folder, an empty data root, a presenter that records
 * boxes and a new BlockDecoder. restart replaces only the data root and decoder and empties the
 * recorded boxes; the application folder and presenter stay. decode and decodeFile always pass the
 * fixed plant name and build their options when called, so a test sets automatic or quiet before
 * decoding. The readers open the plant's databases under <dataRoot>/data/<plant>/ read-only and
 * return each column as a Cell variant.
 */
#include "decoderfixture.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>

namespace tarsel::test {

void DecoderTest::SetUp() {
    app = std::make_unique<TempAppDir>();
    dataRoot = std::make_unique<QTemporaryDir>();
    presenter = std::make_shared<RecordingPresenter>();
    // The presenter and log folder are set through free functions, not on the decoder, so TearDown
    // has to reset both itself.
    setMessagePresenter(presenter);
    setAcquisitionLogFolder(app->path());
    decoder = std::make_unique<decoder::BlockDecoder>();
}

void DecoderTest::restart() {
    dataRoot = std::make_unique<QTemporaryDir>();
    decoder = std::make_unique<decoder::BlockDecoder>();
    // Only the boxes shown after the restart count in shown().
    presenter->boxes.clear();
}

void DecoderTest::TearDown() {
    // The decoder goes first, while the presenter and log folder still point at this test's
    // objects.
    decoder.reset();
    setMessagePresenter(nullptr);
    setAcquisitionLogFolder(QString());
}

decoder::DecodeOptions DecoderTest::options(qint64 block) const {
    decoder::DecodeOptions o;
    o.blockNo = block;
    o.dataRoot = dataRoot->path();
    // automatic and quiet are copied on every call, so a test may change them between two decodes.
    o.automatic = automatic;
    o.quiet = quiet;
    return o;
}

decoder::DecodeResult DecoderTest::decode(const BlockBuilder& b, qint64 block) {
    return decode(b.image(), block);
}

decoder::DecodeResult DecoderTest::decode(const QByteArray& image, qint64 block) {
    return decoder->decodeImage(QString::fromLatin1(kPlant), image, options(block));
}

decoder::DecodeResult DecoderTest::decodeFile(const QByteArray& image, qint64 block) {
    // The file is named after the block, so block 5 is written to bin/S12345678B5.bin under the
    // application folder, as in the end-to-end test.
    const QString path = app->writeFile(QStringLiteral("bin/S12345678B%1.bin").arg(block), image);
    return decoder->ReadBlocks(QString::fromLatin1(kPlant), path, options(block));
}

QString DecoderTest::plantPath(const QString& file) const {
    // For example, plantPath("probe4.mdb") is <dataRoot>/data/1234 5678/probe4.mdb. The plant name
    // contains a space.
    return dataRoot->path() + "/data/" + QString::fromLatin1(kPlant) + "/" + file;
}

bool DecoderTest::exists(const QString& file) const { return QFile::exists(plantPath(file)); }

std::vector<Row> DecoderTest::rows(const QString& file, const char* sql) const {
    std::vector<Row> out;
    // A file that fails to open adds a non-fatal failure and returns no rows.
    db::Database d(plantPath(file), db::Database::ReadOnly);
    if (!d.ok()) {
        ADD_FAILURE() << d.error().toStdString();
        return out;
    }
    SQLite::Statement st(d.sql(), sql);
    while (st.executeStep()) {
        Row r;
        for (int i = 0; i < st.getColumnCount(); ++i) {
            const SQLite::Column c = st.getColumn(i);
            // Each column is tested in a fixed order: null, integer, real. Anything else, blobs
            // included, is read as text.
            if (c.isNull()) r.emplace_back(std::monostate{});
            else if (c.isInteger()) r.emplace_back(qint64(c.getInt64()));
            else if (c.isFloat()) r.emplace_back(c.getDouble());
            else r.emplace_back(QString::fromStdString(c.getString()));
        }
        out.push_back(std::move(r));
    }
    return out;
}

QStringList DecoderTest::rowTexts(const QString& file, const char* sql) const {
    QStringList out;
    for (const Row& r : rows(file, sql)) {
        QStringList cells;
        for (const Cell& c : r) cells << cellText(c);
        // A row of date, value "001|Power" and PF 100012 becomes "2001-05-07
        // 10:01:00|001|Power|100012". The separator can also occur inside a value, so the texts
        // are compared whole.
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

qint64 DecoderTest::count(const QString& file, const char* table) const {
    db::Database d(plantPath(file), db::Database::ReadOnly);
    // -1 marks a file that cannot be opened, which keeps it apart from an empty table's 0.
    if (!d.ok()) return -1;
    // The table name goes into the statement unquoted, so callers pass a plain identifier.
    SQLite::Statement st(d.sql(), std::string("SELECT COUNT(*) FROM ") + table);
    return st.executeStep() ? st.getColumn(0).getInt64() : -1;
}

std::map<QString, qint64> DecoderTest::allCounts() const {
    return rowCountsIn(dataRoot->path() + "/data/" + QString::fromLatin1(kPlant));
}

std::map<QString, qint64> rowCountsIn(const QString& folder) {
    std::map<QString, qint64> out;
    const QDir dir(folder);
    // Only *.mdb files are read. The std::map keeps the keys sorted whatever order QDir lists them
    // in.
    for (const QString& f : dir.entryList({"*.mdb"}, QDir::Files)) {
        db::Database d(dir.filePath(f), db::Database::ReadOnly);
        for (const QString& t : d.tables()) {
            // The table name is quoted here, unlike in count, so any table name can be read.
            SQLite::Statement st(d.sql(), "SELECT COUNT(*) FROM \"" + t.toStdString() + "\"");
            st.executeStep();
            // Keys look like "config.mdb:config_net0_A", which is the form expectedCounts compares
            // against.
            out[f + ":" + t] = st.getColumn(0).getInt64();
        }
    }
    return out;
}

QStringList DecoderTest::shown() const {
    QStringList out;
    // The texts come back in the order the boxes were shown.
    for (const ShownBox& b : presenter->boxes) out << b.text;
    return out;
}

BlockBuilder& DecoderTest::configure(BlockBuilder& b, const std::vector<ProbeSpec>& probes,
                                     const QStringList& inputs, int time, BlockDate day) {
    // Returns the same builder so a test can chain further records.
    b.probeConfig(time, day, probeConfigWords(probes, inputs));
    return b;
}

QString cellText(const Cell& c) {
    if (auto s = std::get_if<QString>(&c)) return *s;
    if (auto i = std::get_if<qint64>(&c)) return QString::number(*i);
    // 17 significant digits give distinct doubles distinct texts.
    if (auto d = std::get_if<double>(&c)) return QString::number(*d, 'g', 17);
    // Anything that is not text, integer or real is the monostate of a NULL column.
    return QStringLiteral("NULL");
}

qint64 cellInt(const Cell& c) {
    if (auto i = std::get_if<qint64>(&c)) return *i;
    // Returns -1 after the failure so the test can go on checking other cells.
    ADD_FAILURE() << "not an integer: " << cellText(c).toStdString();
    return -1;
}

double cellReal(const Cell& c) {
    if (auto d = std::get_if<double>(&c)) return *d;
    // An integer cell is accepted as a real, so an integer 50 still equals 50.0.
    if (auto i = std::get_if<qint64>(&c)) return double(*i);
    ADD_FAILURE() << "not a number: " << cellText(c).toStdString();
    return -1;
}

}  // namespace tarsel::test
