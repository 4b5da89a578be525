// Block decoder commands: compile a block script into an image, and decode
// an image into a plant of a data root as the download does.
#include "command.h"

#include "acquisition/decoder/blockdecoder.h"
#include "platform/messages.h"
#include "platform/rootowner.h"
#include "platform/userfile.h"
#include "platform/paths.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "support/blockscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

using namespace tarselctl;

namespace {

// The decoder's boxes are answered at once: this command prints every
// report itself.
class AnswerAll : public tarsel::MessagePresenter {
public:
    int message(const QString&, int, const QString&) override { return tarsel::kAnswerOk; }
    QString input(const QString&, const QString&) override { return QString(""); }
    QString choice(const QString&, const QString&, const QStringList&) override { return QString(""); }
};

int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).replace(QLatin1Char('\n'), QStringLiteral(" | "));
}

const char* kMkblockUsage = "mkblock <script> <image> - compiles a block script into a 65,536-byte image";
const char* kDecodeUsage =
    "decode <image> <data root> <plant key> <block> [--auto] [--quiet] [--font=<L3>:<L4>] - "
    "decodes one block image into the plant's databases";

static Registrar mkblock("mkblock", kMkblockUsage, [](const QStringList& a) {
    if (a.size() != 2) return usage(QString::fromUtf8(kMkblockUsage));
    QFile in(a[0]);
    if (!in.open(QIODevice::ReadOnly)) return refused(QStringLiteral("cannot read %1").arg(a[0]));
    const tarsel::test::ScriptResult r = tarsel::test::compileBlockScript(QString::fromUtf8(in.readAll()));
    if (!r.ok) return refused(QStringLiteral("%1: %2").arg(a[0], r.error));
    tarsel::rootowner::makePath(QFileInfo(a[1]).absolutePath());
    // Written aside and put at its name whole: the rule gives the new file
    // its owner before it shows under the name.
    QString why;
    if (!tarsel::userfile::writeWhole(a[1], r.image, &why)) {
        err() << "cannot write " << a[1] << ": " << why << Qt::endl;
        return 1;
    }
    // One line per record: script line, code, raw start and end, and the
    // raw position after each field (the PF positions).
    for (const auto& rec : r.records) {
        QStringList after;
        for (int p : rec.mark.after) after << QString::number(p);
        out() << "line " << rec.line << " code "
              << (rec.mark.code < 0 ? QStringLiteral("raw")
                                    : QStringLiteral("%1").arg(rec.mark.code, 2, 16, QLatin1Char('0')).toUpper())
              << " start " << rec.mark.start << " end " << rec.mark.end << " after " << after.join(',') << "\n";
    }
    out() << "image " << a[1] << " " << r.image.size() << "\n";
    return 0;
});

static Registrar decode("decode", kDecodeUsage, [](const QStringList& a) {
    QStringList pos;
    tarsel::decoder::DecodeOptions o;
    for (const QString& arg : a) {
        if (arg == QLatin1String("--auto")) {
            o.automatic = true;
        } else if (arg == QLatin1String("--quiet")) {
            o.quiet = true;
        } else if (arg.startsWith(QLatin1String("--font="))) {
            const QStringList f = arg.mid(7).split(QLatin1Char(':'));
            bool ok1 = false, ok2 = false;
            if (f.size() != 2) return refused(arg);
            o.font = {f[0].toInt(&ok1), f[1].toInt(&ok2)};
            if (!ok1 || !ok2) return refused(arg);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return refused(QStringLiteral("unknown option %1").arg(arg));
        } else {
            pos << arg;
        }
    }
    if (pos.size() != 4) return usage(QString::fromUtf8(kDecodeUsage));
    if (!tarsel::isValidPlantKey(pos[2])) return refused(QStringLiteral("plant key \"%1\"").arg(pos[2]));
    bool ok = false;
    o.blockNo = pos[3].toLongLong(&ok);
    if (!ok || o.blockNo < 0 || o.blockNo > 92233720368547LL)
        return refused(QStringLiteral("block number \"%1\"").arg(pos[3]));
    // The data root of a fresh installation is made, as start-up does.
    if (!tarsel::rootowner::makePath(pos[1])) return refused(QStringLiteral("data root %1").arg(pos[1]));
    o.dataRoot = QFileInfo(pos[1]).absoluteFilePath();

    tarsel::setMessagePresenter(std::make_shared<AnswerAll>());
    // It writes the plant's databases: it holds the acquisition lock of the
    // data root like every other writer.
    tarsel::ctx().gDataPath = o.dataRoot;
    tarsel::acquisition::Guard lock(pos[2], QStringLiteral("block decoding"));
    if (!lock.held()) {
        err() << tarsel::acquisition::refusalOr("a data acquisition is running: " + tarsel::acquisition::heldBy())
              << Qt::endl;
        return 1;
    }
    const tarsel::decoder::DecodeResult r =
        tarsel::decoder::BlockDecoder::instance().ReadBlocks(pos[2], pos[0], o);
    for (const QString& text : r.reports) out() << "report " << oneLine(text) << "\n";
    const auto& c = r.counts;
    out() << "records " << c.records << " samples " << c.sampleRows << " skipped " << c.skippedBytes
          << " unknown " << c.unknownCodes << " errors " << c.recordErrors << "\n";
    out() << "added probe " << c.added.probe << " digit " << c.added.digit << " device " << c.added.device
          << " alarms " << c.added.alarm << " system " << c.added.system << " config " << c.added.config
          << "\n";
    out() << (r.ok ? "decoded" : "failed") << "\n";
    return r.ok ? 0 : 1;
});

}  // namespace
