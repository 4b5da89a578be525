// Card import commands: the SD card import (Tarsel 1000 block files or NT
// text files), the NT text file import alone, and the KRVT data card
// import, each on a folder. Name prompts are answered from --name
// arguments in order; every message box is printed as a line.
#include "command.h"

#include "acquisition/cards/cardformat.h"
#include "acquisition/cards/cardview.h"
#include "acquisition/cards/krvtimport.h"
#include "acquisition/cards/ntimport.h"
#include "acquisition/cards/sdcard.h"
#include "acquisition/cards/sddownload.h"
#include "acquisition/download/downloadcontroller.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QFileInfo>

using namespace tarselctl;

namespace {

QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).replace(QLatin1Char('\n'), QStringLiteral(" | "));
}

// Prints every box; inputs take the given answers in order, then "".
class ScriptedPresenter : public tarsel::MessagePresenter {
public:
    explicit ScriptedPresenter(QStringList answers) : answers_(std::move(answers)) {}
    int message(const QString& text, int style, const QString& title) override {
        out() << "message " << style << "|" << title << "|" << oneLine(text) << "\n";
        toldInBox(text);
        return (style == 20 || style == 36) ? tarsel::kAnswerYes : tarsel::kAnswerOk;
    }
    QString input(const QString& text, const QString& title) override {
        const QString answer = next_ < answers_.size() ? answers_[next_++] : QString("");
        out() << "input " << title << "|" << oneLine(text) << " -> " << answer << "\n";
        return answer;
    }
    QString choice(const QString& text, const QString& title, const QStringList&) override {
        out() << "choice " << title << "|" << oneLine(text) << "\n";
        return QString("");
    }

private:
    QStringList answers_;
    int next_ = 0;
};

class StatusView : public tarsel::cards::SdView {
public:
    void setStatus(const QString& t) override {
        if (!t.isEmpty()) out() << "status " << oneLine(t) << "\n";
    }
};

struct Args {
    QStringList positional;
    QStringList names;
    QString plant;
    bool plantGiven = false;
};

// Splits the arguments; false for an unknown option.
bool parse(const QStringList& a, Args* r, bool plantOption) {
    for (const QString& arg : a) {
        if (arg.startsWith(QLatin1String("--name="))) {
            r->names << arg.mid(7);
        } else if (plantOption && arg.startsWith(QLatin1String("--plant="))) {
            r->plant = arg.mid(8);
            r->plantGiven = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            r->positional << arg;
        }
    }
    return true;
}

int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

// The context of the application folder, with its plant list as start-up
// makes it; the prompts are answered from `names`. False, with nothing
// made, when config.ini can't be read.
bool prepare(const QStringList& names) {
    if (!loadSettings()) return false;
    tarsel::PlantList::current().createIfMissing(tarsel::ctx().gMode);
    tarsel::setMessagePresenter(std::make_shared<ScriptedPresenter>(names));
    return true;
}

QString numbers(const QList<qint64>& list) {
    QStringList t;
    for (qint64 n : list) t << QString::number(n);
    return t.isEmpty() ? QStringLiteral("-") : t.join(',');
}

const char* kSdUsage = "sd <card folder> [--name=<plant name>]... - imports an SD card (TSDATA block files or NT text files)";
const char* kNtUsage = "ntimport <file|folder> [--plant=<key>] - imports NT text files (the plant key from the file name unless given)";
const char* kKrvtUsage = "krvt <card folder> [--name=<plant name>]... - imports the *.REC files of a KRVT data card";

static Registrar sd("sd", kSdUsage, [](const QStringList& a) {
    Args args;
    if (!parse(a, &args, false) || args.positional.size() != 1) return usage(QString::fromUtf8(kSdUsage));
    const QFileInfo root(args.positional[0]);
    if (!root.isDir()) return refused(QStringLiteral("not a folder: %1").arg(args.positional[0]));
    if (!prepare(args.names)) return 1;
    tarsel::ctx().gSDPath = root.absoluteFilePath() + QLatin1Char('/');
    // The download window's controller, for its plant registration.
    const auto controller = std::make_shared<tarsel::download::DownloadController>();
    StatusView view;
    using tarsel::cards::SdImportResult;
    const SdImportResult r = tarsel::cards::btnSDCardDownload_Click(*controller, &view);
    static const char* kinds[] = {"none", "refused", "unreadable", "tarsel1000", "tarselnt"};
    out() << "card " << kinds[r.kind] << "\n";
    bool unstored = false;  // some samples (or a position) were not stored
    for (const auto& p : r.plants) {
        out() << "plant " << p.plantKey << " from " << p.name;
        if (r.kind == SdImportResult::Tarsel1000)
            out() << " decoded " << numbers(p.decoded) << " failed " << numbers(p.failed) << " position "
                  << (p.lastDownloadedBlock < 0 ? QStringLiteral("-") : QString::number(p.lastDownloadedBlock));
        if (p.storeFailed) out() << " not stored";
        out() << "\n";
        unstored = unstored || p.storeFailed || !p.failed.isEmpty();
    }
    for (const QString& n : r.refusedNames) out() << "refused " << n << "\n";
    for (const QString& n : r.skippedFiles) out() << "skipped " << n << "\n";
    for (const QString& n : r.notRegistered) out() << "not registered " << n << "\n";
    // A plant the registration refused was not imported: the run failed,
    // as a download whose recorder the list refuses does.
    const bool read = r.kind == SdImportResult::Tarsel1000 || r.kind == SdImportResult::TarselNT;
    // So is an import that stored only part of the card, as a download
    // that could not store every row.
    if (read && r.notRegistered.isEmpty() && !unstored) return 0;
    tellUnusableLock();
    return 1;
});

static Registrar ntimport("ntimport", kNtUsage, [](const QStringList& a) {
    Args args;
    if (!parse(a, &args, true) || args.positional.size() != 1) return usage(QString::fromUtf8(kNtUsage));
    const QFileInfo target(args.positional[0]);
    // A folder: its NT data files, each with the plant of its name unless
    // one is given; other text files are skipped. Every key is checked
    // before anything is imported.
    QStringList files, keys, skipped;
    if (target.isDir()) {
        const QString dir = target.absoluteFilePath();
        for (const QString& n : tarsel::listDir(dir, QStringLiteral("*_?.txt"))) {
            const QString key = tarsel::cards::ntCardFileKey(dir, n);
            if (key.isEmpty()) {
                skipped << n;
                continue;
            }
            files << dir + QLatin1Char('/') + n;
            keys << (args.plantGiven ? args.plant : key);
        }
    } else if (target.isFile()) {
        files << target.absoluteFilePath();
        keys << (args.plantGiven ? args.plant
                                 : tarsel::cards::integerText(target.fileName().section(QLatin1Char('_'), 0, 0)));
    } else {
        return refused(QStringLiteral("no such file or folder: %1").arg(args.positional[0]));
    }
    for (int i = 0; i < files.size(); ++i) {
        if (!tarsel::isValidPlantKey(keys[i])) return refused(QStringLiteral("plant key \"%1\" of %2").arg(keys[i], files[i]));
    }
    if (!prepare({})) return 1;
    // It writes the plants' databases: it holds the acquisition lock like
    // every other writer.
    tarsel::acquisition::Guard lock(QString(), QStringLiteral("NT import"));
    if (!lock.held()) {
        err() << tarsel::acquisition::refusalOr("a data acquisition is running: " + tarsel::acquisition::heldBy())
              << Qt::endl;
        return 1;
    }
    int failed = 0;
    for (int i = 0; i < files.size(); ++i) {
        tarsel::ctx().gDownloadPlantId = keys[i];
        tarsel::acquisition::setPlantKey(keys[i]);
        const auto r = tarsel::cards::ReadNTFile(files[i]);
        out() << "file " << QFileInfo(files[i]).fileName() << " plant " << keys[i] << " header "
              << (r.headerOk ? "ok" : "incorrect") << " samples " << r.sampleLines << " added " << r.added
              << " present " << r.present << " below " << r.belowLimit << " malformed " << r.malformedLines
              << "\n";
        if (!r.read || r.storeFailed) ++failed;
    }
    for (const QString& n : skipped) out() << "skipped " << n << "\n";
    return failed ? 1 : 0;
});

static Registrar krvt("krvt", kKrvtUsage, [](const QStringList& a) {
    Args args;
    if (!parse(a, &args, false) || args.positional.size() != 1) return usage(QString::fromUtf8(kKrvtUsage));
    const QFileInfo root(args.positional[0]);
    if (!root.isDir()) return refused(QStringLiteral("not a folder: %1").arg(args.positional[0]));
    if (!prepare(args.names)) return 1;
    StatusView view;
    const auto r = tarsel::cards::KrvtImport(&view).ExtractData(root.absoluteFilePath(), QStringLiteral("*.REC"));
    if (r.refused) {
        tellUnusableLock();
        return 1;
    }
    int failed = 0;
    for (const auto& f : r.files) {
        out() << "file " << f.file << " plant " << f.plantKey << " rows " << f.rows << " added " << f.added
              << " present " << f.present << " malformed " << f.malformed;
        if (!f.skippedColumns.isEmpty()) out() << " skipped-columns " << f.skippedColumns.join(',');
        out() << "\n";
        failed += f.failed ? 1 : 0;
    }
    for (const QString& n : r.refusedNames) out() << "refused " << n << "\n";
    for (const QString& n : r.notRegistered) out() << "not registered " << n << "\n";
    for (const QString& n : r.filesNotMade) out() << "files not made " << n << "\n";
    return failed || !r.notRegistered.isEmpty() || !r.filesNotMade.isEmpty() ? 1 : 0;
});

}  // namespace
