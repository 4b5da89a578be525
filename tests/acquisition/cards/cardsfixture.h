#pragma once
// Shared set-up of the card import tests: a private application folder
// with the shipped templates and texts, a data root inside a sandbox
// folder (so a test can see that nothing was made beside it), a card
// folder the test fills, and a presenter that records every box and
// answers name prompts from a list.
#include "shell/plantlist.h"
#include "support/msgrecorder.h"
#include "support/testenv.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tarsel::cards::test {

// Records every box; name prompts take `inputs` in order, then "";
// questions are answered Yes.
class RecordingPresenter : public tarsel::test::BoxRecorder {
public:
    RecordingPresenter() { questionAnswer = kAnswerYes; }
};

class CardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // <sandbox>/root: the data root; <sandbox>/card: the card.
    QString dataRoot() const;
    QString card() const;
    QString sandbox() const;
    // Writes `bytes` to <card>/<relative> (parents made); returns the path.
    QString cardFile(const QString& relative, const QByteArray& bytes) const;
    QString plantPath(const QString& key, const QString& file) const;
    // config.ini [CONFIG] key = value in the application folder.
    void setConfig(const QString& key, const QString& value) const;
    QString configValue(const QString& section, const QString& key) const;
    QString defaultPlant() const;
    PlantList plants() const;

    // Rows of `sql` in a plant's database, each row's cells joined by "|".
    QStringList rows(const QString& key, const QString& file, const char* sql) const;
    qint64 count(const QString& key, const QString& file, const char* table = "data") const;
    // Texts of the boxes shown so far.
    QStringList shown() const { return presenter->texts(); }
    // The text of a language key (44.lan).
    QString text(const char* section, const char* key) const;
    // Every entry below the sandbox, relative to it (to see what was made).
    QStringList sandboxTree() const;

    std::unique_ptr<tarsel::test::TempAppDir> app;
    std::unique_ptr<QTemporaryDir> box;
    std::shared_ptr<RecordingPresenter> presenter;
};

// A Tarsel 1000 block image holding one sample of probe 0 at 10:<minute>
// on 2001-05-07.
QByteArray sampleBlock(int minute);

// An NT data file: the usual header with probe names, then `body`.
QByteArray ntFile(const QStringList& headerNames, const QStringList& body);

}  // namespace tarsel::cards::test
