#pragma once
// Shared set-up of the decoder tests: a private application folder with the
// shipped templates and data files, an empty data root, a presenter that
// records every box instead of showing it, and small readers of the plant's
// databases.
#include "acquisition/decoder/blockdecoder.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "support/blockbuilder.h"
#include "support/msgrecorder.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <variant>

namespace tarsel::test {

// Every box, answered OK.
using RecordingPresenter = BoxRecorder;

// A cell read back from a database: NULL, integer, real or text.
using Cell = std::variant<std::monostate, qint64, double, QString>;
using Row = std::vector<Cell>;

class DecoderTest : public ::testing::Test {
protected:
    static constexpr const char* kPlant = "1234 5678";
    // The date most fixtures start on.
    static constexpr BlockDate kDay{2001, 5, 7};

    void SetUp() override;
    void TearDown() override;
    // A fresh data root and decoder (as after a restart with no data).
    void restart();

    decoder::DecodeOptions options(qint64 block = 1) const;
    // Decodes the builder's image as block `block`.
    decoder::DecodeResult decode(const BlockBuilder& b, qint64 block = 1);
    decoder::DecodeResult decode(const QByteArray& image, qint64 block = 1);
    // Decodes through a block image file, as the download does.
    decoder::DecodeResult decodeFile(const QByteArray& image, qint64 block = 1);

    QString plantPath(const QString& file) const;
    bool exists(const QString& file) const;
    // Rows of `sql` (bound values none) in a plant file.
    std::vector<Row> rows(const QString& file, const char* sql) const;
    // The same rows as texts, the cells of each joined by "|".
    QStringList rowTexts(const QString& file, const char* sql) const;
    qint64 count(const QString& file, const char* table = "data") const;
    // PF text of a position in block `block`.
    static QString pf(qint64 block, int pos) { return QString::number(block * 100000 + pos); }
    // Number of rows in every database of the plant folder, by file name.
    std::map<QString, qint64> allCounts() const;
    // The texts of the boxes shown so far.
    QStringList shown() const;

    // A probe configuration record: the probes and inputs given.
    static BlockBuilder& configure(BlockBuilder& b, const std::vector<ProbeSpec>& probes,
                                   const QStringList& inputs = {}, int time = timeWord(10, 0, 0),
                                   BlockDate day = kDay);

    std::unique_ptr<TempAppDir> app;
    std::unique_ptr<QTemporaryDir> dataRoot;
    std::shared_ptr<RecordingPresenter> presenter;
    std::unique_ptr<decoder::BlockDecoder> decoder;
    bool automatic = false;
    bool quiet = false;
};

// Rows of every table of every database in a folder, by "file:table".
std::map<QString, qint64> rowCountsIn(const QString& folder);

QString cellText(const Cell& c);
qint64 cellInt(const Cell& c);
double cellReal(const Cell& c);

}  // namespace tarsel::test
