#pragma once
// The download tests' world: a private application folder and data root,
// the link settings of a manual Tarsel 1000 installation, a simulated
// recorder (Tarsel 1000 at D2 with a storage ring) reached over TCP, UDP or
// a pseudo-terminal, a controller of the download window, and a presenter
// that records every box and answers inputs from a queue.
#include "acquisition/download/downloadcontroller.h"
#include "devicelink/transport.h"
#include "shell/context.h"
#include "sim/simulator.h"
#include "sim/sim_ring.h"
#include "support/blockbuilder.h"
#include "support/msgrecorder.h"
#include "support/simlink.h"
#include "support/testenv.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace dltest {

inline const QString kSerial = QStringLiteral("0012 3456");  // the simulated recorder's

// Every box as "style|title|text" (inputs "input|title|text"); inputs are
// answered from `inputs`.
using Presenter = tarsel::test::LineRecorder;

using Link = tarsel::test::SimLink;
using tarsel::test::linkName;

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the endpoint of `link` and points config.ini's port at it (the
    // connect step reads the port from there).
    void useLink(Link link);
    // A ring on the recorder with the blocks given (physical -> image),
    // written at `current`, after `wraps` passes.
    tarsel::sim::StorageRing* makeRing(int fbs, int fbe, int current, int wraps,
                                       const std::map<int, QByteArray>& blocks);

    // A block image: a block header of `day`, the probe configuration when
    // `configure` (two probes, one decimal), and `samples` sample records a
    // minute apart from `firstMinute`.
    static QByteArray blockImage(int day, int samples, bool configure = false, int firstMinute = 0);
    // A block holding only its header record.
    static QByteArray headerOnly(int day = 1);

    // Registers the recorder's plant, so no name is asked for.
    void registerPlant(const QString& name = QStringLiteral("Cold room"));
    // Over TCP, the registered plant's first block (day 5, six samples of
    // both probes, with the configuration) downloaded and stored.
    void storeFirstBlock();
    qint64 lastDownloadedBlock() const;
    void setLastDownloadedBlock(qint64 k);
    // Rows of probe<n>.mdb, and their PF keys in order.
    qint64 probeRows(int probe = 0) const;
    QList<qint64> probePfs(int probe = 0) const;
    // Physical blocks of the chunk reads the recorder answered, in order,
    // one entry per block (consecutive duplicates folded).
    QList<int> blocksRead() const;
    int countOperation(const QString& name) const;
    QString imagePath(int physical) const;
    QString plantFolder() const;
    // The text of a language key.
    static QString dl(const char* key);

    std::unique_ptr<tarsel::test::TempAppDir> app;
    QString dataRoot;
    std::shared_ptr<Presenter> presenter;
    std::unique_ptr<tarsel::sim::Simulator> sim;
    tarsel::sim::Device* device = nullptr;
    std::shared_ptr<tarsel::download::DownloadController> dl_;
};

// The same, once per link kind.
class DownloadLinkTest : public DownloadTest, public ::testing::WithParamInterface<Link> {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        useLink(GetParam());
    }
};

}  // namespace dltest
