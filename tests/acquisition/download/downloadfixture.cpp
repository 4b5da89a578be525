/*
 * Builds and tears down each download test's world, and gives tests helpers that arrange the
 * simulated recorder and inspect what a download left behind. SetUp shrinks waits, makes a private
 * application folder and data root, resets the acquisition context and the block decoder, installs
 * the recording presenter and adds the recorder at D2 before it creates the controller. TearDown
 * releases the controller and open links before the simulator, and removes the folder last. A test
 * calls useLink before any download so config.ini and the context both name the simulator's port.
 * The query helpers then read the plant list, the probe databases and the simulator's request log.
 */
#include "downloadfixture.h"

#include "acquisition/decoder/blockdecoder.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/acquisition_lock.h"
#include "shell/language.h"
#include "shell/plantlist.h"
#include "support/appenv.h"
#include "support/downloadenv.h"

#include <QDir>
#include <SQLiteCpp/SQLiteCpp.h>

namespace dltest {
namespace {
// The call runs during this file's static initialisation, before any test starts.
[[maybe_unused]] const bool env = tarsel::test::addAppEnvironment("acquisition_download_tests");
}  // namespace

void DownloadTest::SetUp() {
    using namespace tarsel;
    // TearDown sets this back to 1.0, so the shortened waits do not carry into other suites.
    setWaitScale(0.01);
    app = std::make_unique<test::TempAppDir>();
    // An empty root means the reset failed, and the fatal assert ends SetUp there.
    dataRoot = test::resetDownloadContext(*app, false);
    ASSERT_FALSE(dataRoot.isEmpty());
    AppContext& c = ctx();
    // These are set after the reset, so the reset cannot replace them.
    c.gAnswerWait = 1;
    c.gModBusRetry = 3;
    // The decoder is a process-wide instance, so state left by an earlier test is cleared.
    decoder::BlockDecoder::instance().clear();
    presenter = std::make_shared<Presenter>();
    setMessagePresenter(presenter);
    sim = std::make_unique<sim::Simulator>();
    // This points into the simulator and stays valid only while sim lives. The address 0xD2 is the
    // one makeRing attaches to.
    device = &sim->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
    dl_ = std::make_shared<download::DownloadController>();
}

void DownloadTest::TearDown() {
    using namespace tarsel;
    dl_.reset();
    frmModBus().closeAll();
    sim.reset();
    acquisition::release();
    setMessagePresenter(nullptr);
    setFixedNow(QDateTime());
    app.reset();
    setWaitScale(1.0);
}

void DownloadTest::useLink(Link link) {
    using namespace tarsel;
    QString error;
    // An empty port means the endpoint could not be opened, and error says why.
    const QString port = test::openSimLink(*sim, link, 7, &error);
    ASSERT_FALSE(port.isEmpty()) << qPrintable(error);
    // The port goes into config.ini for the connect step and into the context, so both readers
    // agree.
    ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("config"), QStringLiteral("port"), port));
    ctx().gPort = port;
}

tarsel::sim::StorageRing* DownloadTest::makeRing(int fbs, int fbe, int current, int wraps,
                                                 const std::map<int, QByteArray>& blocks) {
    // Images are stored before the ring is attached. A failure is reported without stopping the
    // test, so the caller must check for nullptr.
    for (const auto& [n, image] : blocks) device->storage.setBlock(n, image);
    tarsel::sim::RingSpec spec;
    spec.fbs = fbs;
    spec.fbe = fbe;
    spec.current = current;
    spec.wraps = wraps;
    QString error;
    auto* ring = tarsel::sim::attachRing(*sim, 0xD2, spec, &error);
    EXPECT_NE(ring, nullptr) << qPrintable(error);
    return ring;
}

QByteArray DownloadTest::blockImage(int day, int samples, bool configure, int firstMinute) {
    using namespace tarsel::test;
    BlockBuilder b;
    const BlockDate date{2024, 5, day};
    b.header(timeWord(0, 0, 0), date);
    if (configure) {
        b.probeConfig(timeWord(0, 0, 0), date,
                      probeConfigWords({{0, 1, true, QStringLiteral("Air")}, {0, 1, true, QStringLiteral("Core")}}, {}));
        b.configEnd(timeWord(0, 0, 0));
    }
    for (int i = 0; i < samples; ++i) {
        const int minute = firstMinute + i;
        // minute wraps per day: with firstMinute 59, samples 0, 1 and 2 fall at 0:59, 1:00 and
        // 1:01. The first probe reads 32818, 32819 and 32820, and the second always reads 32748.
        b.sample(timeWord(minute / 60 % 24, minute % 60, 0), {32768 + 50 + i, 32768 - 20});
    }
    return b.image();
}

QByteArray DownloadTest::headerOnly(int day) { return blockImage(day, 0); }

void DownloadTest::registerPlant(const QString& name) {
    // A fatal assert here returns only from this helper, so the calling test goes on.
    ASSERT_EQ(tarsel::PlantList(dataRoot).addPlant(kSerial, name), tarsel::PlantListResult::Done);
}

void DownloadTest::storeFirstBlock() {
    useLink(Link::Tcp);
    registerPlant();
    // A single-block ring: block 2 is written, with no wraps, holding six configured samples, so
    // probe0 should get six rows.
    makeRing(2, 200, 2, 0, {{2, blockImage(5, 6, true)}});
    bool isAuto = false;
    dl_->DescargaIncremental(isAuto);
    ASSERT_TRUE(dl_->lastRunOk());
    ASSERT_EQ(probeRows(0), 6);
}

qint64 DownloadTest::lastDownloadedBlock() const {
    return tarsel::PlantList(dataRoot).lastDownloadedBlock(kSerial);
}

void DownloadTest::setLastDownloadedBlock(qint64 k) {
    ASSERT_TRUE(tarsel::PlantList(dataRoot).setLastDownloadedBlock(kSerial, k));
}

QString DownloadTest::plantFolder() const { return dataRoot + QStringLiteral("/data/") + kSerial; }

qint64 DownloadTest::probeRows(int probe) const { return probePfs(probe).size(); }

QList<qint64> DownloadTest::probePfs(int probe) const {
    QList<qint64> out;
    const QString file = plantFolder() + QStringLiteral("/probe%1.mdb").arg(probe);
    // A missing file gives an empty list, so probeRows is 0 before anything is stored.
    if (!QFile::exists(file)) return out;
    SQLite::Database db(file.toStdString());
    SQLite::Statement q(db, "SELECT PF FROM data ORDER BY PF");
    while (q.executeStep()) out << q.getColumn(0).getInt64();
    return out;
}

QList<int> DownloadTest::blocksRead() const {
    QList<int> out;
    for (const auto& e : sim->log()) {
        if (e.operation != QLatin1String("ReadBlockChunk") || e.request.size() < 7) continue;
        // Only 0-255 fits the one byte taken as the block. Reads of 2, 2, 3 and 2 give [2, 3, 2].
        if (static_cast<quint8>(e.request[2]) != 0x80) continue;  // chunks only, not headers
        const int block = static_cast<quint8>(e.request[4]);
        if (out.isEmpty() || out.last() != block) out << block;
    }
    return out;
}

int DownloadTest::countOperation(const QString& name) const {
    int n = 0;
    for (const auto& e : sim->log())
        if (e.operation == name) ++n;
    return n;
}

QString DownloadTest::imagePath(int physical) const {
    // Physical 3 gives bin/S0012 3456B3.bin under the application folder.
    return app->path() + QStringLiteral("/bin/S") + kSerial + QStringLiteral("B%1.bin").arg(physical);
}

QString DownloadTest::dl(const char* key) {
    return tarsel::Translate(QStringLiteral("DOWNLOAD"), QString::fromLatin1(key));
}

}  // namespace dltest
