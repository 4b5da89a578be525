// The Tarsel 1000 download as the download window runs it: connect to the
// recorder at a port (COM port number or host:port), register its plant,
// and download the blocks written since the last download into a data
// root. Every message box is printed; the plant-name prompt is answered
// from --name.
#include "command.h"

#include "acquisition/download/downloadcontroller.h"
#include "devicelink/operations.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/rootowner.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QDir>
#include <QFileInfo>

using namespace tarselctl;

namespace {

// This text is also what usage() prints when the positional count is wrong. It names both
// positional arguments, the port first and the data root second.
const char* kUsage =
    "download <port> <data root> [--addr=<address>] [--name=<plant name>] [--auto] - connects to the Tarsel 1000 "
    "at <port> (stored as config.ini [config] port, as the port entry does) and downloads its new blocks";

// CRLF is replaced before a lone LF so that no stray CR is left before the separator; for example
// "a\r\nb\nc" becomes "a | b | c" and a box stays on one output line.
QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).replace(QLatin1Char('\n'), QStringLiteral(" | "));
}

// Prints every box; the plant-name prompt gets `name`.
class PrintingPresenter : public tarsel::MessagePresenter {
public:
    explicit PrintingPresenter(QString name) : name_(std::move(name)) {}
    // The text is handed to toldInBox after the flushed line. The answer is kAnswerOk for every
    // box, so any question the run asks is taken as confirmed.
    int message(const QString& text, int style, const QString& title) override {
        out() << "message " << style << "|" << title << "|" << oneLine(text) << "\n";
        out().flush();
        toldInBox(text);
        return tarsel::kAnswerOk;
    }
    // Every prompt gets the same name_, which is empty when --name was not given.
    QString input(const QString& text, const QString& title) override {
        out() << "input " << title << "|" << oneLine(text) << " -> " << name_ << "\n";
        return name_;
    }
    // No option is ever picked; the empty string is the answer to every choice.
    QString choice(const QString& text, const QString& title, const QStringList&) override {
        out() << "choice " << title << "|" << oneLine(text) << "\n";
        return QString();
    }

private:
    QString name_;
};

// Refusals end with 2, apart from the 1 used for failures met after the arguments were accepted.
int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

// Options may stand anywhere among the positionals. The address defaults to D2 and is upper-cased,
// and an unknown "--" option is refused before anything is written.
static Registrar download("download", kUsage, [](const QStringList& a) {
    QStringList pos;
    QString addr = QStringLiteral("D2"), name;
    bool automatic = false;
    for (const QString& arg : a) {
        if (arg.startsWith(QLatin1String("--addr="))) addr = arg.mid(7).toUpper();
        else if (arg.startsWith(QLatin1String("--name="))) name = arg.mid(7);
        else if (arg == QLatin1String("--auto")) automatic = true;
        else if (arg.startsWith(QLatin1String("--"))) return refused(QStringLiteral("unknown option %1").arg(arg));
        else pos << arg;
    }
    if (pos.size() != 2) return usage(QString::fromUtf8(kUsage));
    // Both tests must pass: addressByte has to accept the text and it may have at most two
    // characters, so "0D2" is refused whatever addressByte says of it.
    if (!tarsel::addressByte(addr) || addr.size() > 2)
        return refused(QStringLiteral("address %1 (one or two hexadecimal digits, e.g. D2)").arg(addr));
    const QString port = pos[0].trimmed();
    // The port is written as one config.ini value, so a port with a line break is refused.
    if (port.isEmpty() || port.contains(QLatin1Char('\n'))) return refused(QStringLiteral("port \"%1\"").arg(pos[0]));

    if (!loadSettings()) return 1;
    tarsel::AppContext& c = tarsel::ctx();
    // A fresh data root is made as start-up makes it.
    if (!tarsel::rootowner::makePath(pos[1])) return refused(QStringLiteral("data root %1").arg(pos[1]));
    // The data root is kept as an absolute path, taken after makePath has created it.
    c.gDataPath = QFileInfo(pos[1]).absoluteFilePath();
    QString why;
    if (!tarsel::PlantList(c.gDataPath).createIfMissing(c.gMode, &why)) {
        err() << "cannot create " << tarsel::PlantList(c.gDataPath).file() << ": " << why << Qt::endl;
        return 1;
    }
    // The port is stored before the controller is made and loaded.
    if (!tarsel::ini::write(tarsel::configIniPath(), QStringLiteral("config"), QStringLiteral("port"), port)) {
        err() << "cannot write " << tarsel::ini::lastErrorOr(tarsel::configIniPath()) << Qt::endl;
        return 1;
    }
    // The presenter is installed before the controller exists, so boxes from Form_Load and from
    // the run are printed too.
    tarsel::setMessagePresenter(std::make_shared<PrintingPresenter>(name));

    auto window = std::make_shared<tarsel::download::DownloadController>();
    window->Form_Load();
    // The address is set after Form_Load, so the context holds this address for the run whatever
    // Form_Load left there.
    c.gAddr = addr;
    QString result;
    // With --auto, LanzaIncremental gets the address and an empty second argument. Otherwise
    // isAuto is cleared and passed to DescargaIncremental.
    if (automatic) {
        result = window->LanzaIncremental(addr, QString());
    } else {
        window->isAuto = false;
        result = window->DescargaIncremental(window->isAuto);
    }
    const auto& run = window->run();
    out() << "plant " << (run.plantKey.isEmpty() ? QStringLiteral("-") : run.plantKey) << "\n";
    if (!run.plantKey.isEmpty())
        out() << "lastDownloadedBlock " << tarsel::PlantList(c.gDataPath).lastDownloadedBlock(run.plantKey) << "\n";
    out() << "blocks " << window->blockStep << "/" << window->blockTotal << " cycle " << window->ringCycle << "\n";
    if (!result.isEmpty()) out() << "result " << result << "\n";
    if (!c.gLastDownloadError.isEmpty()) out() << "lastError " << oneLine(c.gLastDownloadError) << "\n";
    // The exit code follows lastRunOk: 0 when it holds, 1 otherwise, with tellUnusableLock called
    // on failure.
    out() << (window->lastRunOk() ? "downloaded" : "failed") << "\n";
    if (!window->lastRunOk()) tellUnusableLock();
    return window->lastRunOk() ? 0 : 1;
});

}  // namespace
