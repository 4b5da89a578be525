/*
 * Supports NT download tests. NtTest builds a temporary application folder and an NT download
 * context, then a simulated NT recorder at D2 on a chosen link. It also builds a Window double
 * that counts what the download shows. Helpers then load records, faults or dropped replies into
 * the simulated device and read back plant-list and probe-database state. SetUp needs its order:
 * context before link, device before the clock offset, window before NtDownload. TearDown releases
 * them roughly in reverse.
 */
#include "support/ntfixture.h"

#include "acquisition/plant_databases.h"
#include "devicelink/transport.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/plantlist.h"
#include "sim/dispatch.h"
#include "sim/faults.h"
#include "sim/sim_ntstore.h"
#include "support/downloadenv.h"
#include "support/guiapp.h"


namespace nttest {

// Lays out a 32-byte record: the time word big-endian in bytes 0-1, the date word in 2-3, up to 12
// probe bytes from byte 4, and zeros after. A timeWord of 0x1234 gives r[0]=0x12 and r[1]=0x34.
QByteArray recordBytes(quint16 timeWord, quint16 dateWord, const QByteArray& probeBytes) {
    QByteArray r(32, '\0');
    r[0] = char(timeWord >> 8);
    r[1] = char(timeWord & 0xFF);
    r[2] = char(dateWord >> 8);
    r[3] = char(dateWord & 0xFF);
    for (int i = 0; i < probeBytes.size() && i < 12; ++i) r[4 + i] = probeBytes[i];
    return r;
}

// ---- window -----------------------------------------------------------------

void Window::ShowSystemIsNotConnected() {
    // This counts each call and leaves the window in the disconnected state.
    ++notConnected;
    noConnectLine = true;
    connected = false;
}

// Registration as the window does it in an automatic run (no name asked).
bool Window::AddPlant(const QString& plantKey, bool& isAutoRun) {
    using namespace tarsel;
    // A findSlot of 0 leads to addPlant, and a plant that is already listed skips it. An automatic
    // run names the plant "Serial: <key>"; otherwise the name is empty.
    PlantList plants(ctx().gDataPath);
    if (plants.findSlot(plantKey) == 0 &&
        plants.addPlant(plantKey, isAutoRun ? QStringLiteral("Serial: ") + plantKey : QString()) != PlantListResult::Done)
        return false;
    // The registration files are ensured even for a plant that was already listed.
    return plantdb::ensureFiles(ctx().gDataPath, plantKey, plantdb::registrationFiles()).ok;
}

void Window::RestoreDownloadScreen() {
    ++restores;
    // This resets the texts and button to the idle screen, counting each restore.
    texts[Text::Status].clear();
    texts[Text::Details].clear();
    texts[Text::StepNumber] = QStringLiteral("-");
    texts[Text::VirBlockNumber].clear();
    buttonVisible = buttonEnabled = true;
    downloading = false;
}

void Window::setText(Text control, const QString& text) {
    // Writes to Details are counted, and onText lets a test react to each text as it is set.
    if (control == Text::Details) ++detailWrites;
    texts[control] = text;
    if (onText) onText(control, text);
}

// ---- fixture -------------------------------------------------------------------

void NtTest::SetUp() {
    using namespace tarsel;
    test::ensureGuiApp();
    // Reply windows of 40 ms: short, yet long enough for a busy machine.
    setWaitScale(0.02);
    app = std::make_unique<test::TempAppDir>();
    // true selects NT; an empty result means plants.lst could not be made.
    dataRoot = test::resetDownloadContext(*app, true);
    ASSERT_FALSE(dataRoot.isEmpty());
    ctx().gAnswerWait = 1;
    setAcquisitionLogFolder(app->path());
    presenter = std::make_shared<Presenter>();
    setMessagePresenter(presenter);
    sim = std::make_unique<sim::Simulator>();
    // Address 0xD2 matches the gAddr "D2" that resetDownloadContext set.
    device = &sim->addDevice(sim::defaultDevice(0xD2, sim::Family::TarselNT));
    // This runs after addDevice, since it writes that device's clock offset.
    setRecorderClockOff(0);
    // The window is reset before NtDownload is made with it.
    window = Window{};
    nt = std::make_unique<nt::NtDownload>(window);
    // TCP is the default link; a test can call useLink again to switch.
    useLink(Link::Tcp);
}

void NtTest::TearDown() {
    using namespace tarsel;
    // The download goes first, before the simulator and folder it works against.
    nt.reset();
    frmModBus().closeAll();
    sim.reset();
    setMessagePresenter(nullptr);
    setAcquisitionLogFolder(QString());
    acquisition::release();
    app.reset();
    setWaitScale(1.0);
}

void NtTest::useLink(Link link) {
    using namespace tarsel;
    // The previous link's port is closed before a new one is opened.
    frmModBus().closeAll();
    QString error;
    const QString port = test::openSimLink(*sim, link, 3, &error);
    ASSERT_FALSE(port.isEmpty()) << qPrintable(error);
    // The connect reads the port from config.ini outside multi-IP mode.
    ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("config"), QStringLiteral("port"), port));
    // The port is also kept in the context.
    ctx().gPort = port;
}

void NtTest::setRecorderClockOff(qint64 offSecs) {
    using namespace tarsel;
    // These are the summer-time hours for today from gSummerTime, or 0 when none apply. With
    // offSecs 0 and 1 hour, clockOffsetSecs is -3600.
    const int hours = ctx().gSummerTime.forDate(now().date()).value_or(0);
    device->clockOffsetSecs = offSecs - 3600LL * hours;
}

// The default start is 2024-07-15 14:05, with one record a minute.
void NtTest::addRecords(quint32 first, quint32 last) { addRecords(first, last, *tarsel::db::makeDate(2024, 7, 15, 14, 5), 60); }

void NtTest::addRecords(quint32 first, quint32 last, const QDateTime& start, int stepSecs) {
    // Records first through last are inclusive; nothing is added when last < first.
    for (quint32 n = first; n <= last; ++n) {
        tarsel::sim::NtValues v;
        // Probe 0 cycles through 0.0..49.9 (n = 1234 gives 234 / 10 = 23.4); probe 1 is always
        // -5.2.
        v[0] = static_cast<double>(n % 500) / 10.0;
        v[1] = -5.2;
        // Record n is stamped start + stepSecs * (n - first): for n = first + 2 at 60 s, that is
        // start + 120 s.
        device->ntRecords.set(n, tarsel::sim::encodeNtRecord(start.addSecs(qint64(stepSecs) * (n - first)), v));
    }
}

void NtTest::addFault(const QString& text) {
    QString error;
    const auto f = tarsel::sim::parseFault(text, &error);
    ASSERT_TRUE(f) << qPrintable(text) << ": " << qPrintable(error);
    device->faults.push_back(*f);
}

void NtTest::failRecord(quint32 n, int times) {
    namespace s = tarsel::sim;
    // The table is copied before the override, so the new handler can hand every other request to
    // the original.
    const s::OperationTable base = sim->operations(s::Family::TarselNT);
    auto left = std::make_shared<int>(times);
    sim->operations(s::Family::TarselNT)
        .set(0x03, [base, n, left](s::Device& d, const QByteArray& r) -> std::optional<QByteArray> {
            // A request whose bytes 2 and 3 are 0x07 0x70 counts as a record read.
            const bool recordRead = r.size() >= 4 && quint8(r[2]) == 0x07 && quint8(r[3]) == 0x70;
            // With times 2, the first two reads of record n get no reply and the third is
            // answered. A negative count never reaches zero, so the record fails every time; 0
            // never fails.
            if (recordRead && d.selectedPf == n && *left != 0) {
                if (*left > 0) --*left;
                // nullopt means the device sends no reply.
                return std::nullopt;
            }
            return base.handle(d, r);
        });
}

void NtTest::registerPlant(const QString& key) {
    // isAutoRun true registers the plant under the name "Serial: <key>".
    bool isAutoRun = true;
    ASSERT_TRUE(window.AddPlant(key, isAutoRun));
}

qint64 NtTest::lastDownloadedBlock(const QString& key) const {
    return tarsel::PlantList(dataRoot).lastDownloadedBlock(key);
}

void NtTest::setLastDownloadedBlock(qint64 n, const QString& key) {
    ASSERT_TRUE(tarsel::PlantList(dataRoot).setLastDownloadedBlock(key, n));
}

QStringList NtTest::probeRows(int probe, const QString& key) const {
    using namespace tarsel;
    const auto path = plantdb::filePath(dataRoot, key, plantdb::FileRef::probeFile(probe));
    // An empty list is returned when the file has no path or the database cannot be opened.
    if (!path) return {};
    db::Database d(path.path, db::Database::ReadOnly);
    if (!d.ok()) return {};
    // Each row comes back as "date|value|PF", in the order the rows were stored.
    return d.texts("SELECT date || '|' || value || '|' || PF FROM data ORDER BY rowid");
}

int NtTest::countOperation(const QString& name) const {
    int n = 0;
    // Each log entry whose operation matches adds 1.
    for (const auto& e : sim->log()) n += e.operation == name;
    return n;
}

QString NtTest::configValue(const QString& section, const QString& key) const {
    return tarsel::ini::read(tarsel::configIniPath(), section, key);
}

// The key is looked up in the DOWNLOAD section of the current language's texts.
QString NtTest::dl(const char* key) { return tarsel::Translate(QStringLiteral("DOWNLOAD"), QString::fromLatin1(key)); }

QString NtTest::manualDownload() {
    // For a manual run, autoFlag is cleared before it is passed along with the manual row.
    window.autoFlag = false;
    return nt->DescargaIncrementalNT(window.autoFlag, tarsel::nt::kManualRow);
}

QString NtTest::autoDownload(int gridRow) {
    // This starts an automatic download for the context's address with an empty second argument.
    return nt->LanzaIncrementalNT(tarsel::ctx().gAddr, QString(), gridRow);
}

}  // namespace nttest
