// The demo plant: the demo recorder's SD card (tools/demo) written to a
// temporary folder and imported into a data root by the card import, as a
// user's import stores it, then a view profile that selects every probe.
// A tool for the demo of scripts/run.sh and for tests; the program itself
// never runs it.
#include "command.h"

#include "acquisition/cards/sdcard.h"
#include "acquisition/cards/sddownload.h"
#include "acquisition/download/downloadcontroller.h"
#include "chart/selection.h"
#include "demo/demorecorder.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/rootowner.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/periodtext.h"
#include "shell/plantlist.h"
#include "viewer/period.h"
#include "viewer/proberows.h"
#include "viewer/profiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

using namespace tarselctl;

namespace {

const char* kUsage =
    "demo-plant <data root> [--days <1-14>] [--end \"yyyy/mm/dd HH:MM\"] - imports the demo recorder's "
    "card (8 probes, a door contact, an energy meter; one sample a minute from midnight <days> days "
    "before the end, default 7, until the end, default now) and saves the view profile \"Demo\"";

const QString kProfileName = QStringLiteral("Demo");

QString oneLine(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).replace(QLatin1Char('\n'), QStringLiteral(" | "));
}

// The import's boxes are printed; the plant name prompt gets the demo's name.
class DemoPresenter : public tarsel::MessagePresenter {
public:
    int message(const QString& text, int style, const QString& title) override {
        out() << "message " << style << "|" << title << "|" << oneLine(text) << "\n";
        return (style == 20 || style == 36) ? tarsel::kAnswerYes : tarsel::kAnswerOk;
    }
    QString input(const QString&, const QString&) override { return tarsel::demo::kDemoPlantName; }
    QString choice(const QString&, const QString&, const QStringList&) override { return QString(""); }
};

int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

// An axis from `low` to `high` in steps of `step`, as its boxes hold it.
void setAxis(tarsel::viewer::GraphState& st, int k, double low, double high, double step) {
    st.setAxis(k, float(low), float(high), float(step),
               {QString::number(low), QString::number(high), QString::number(step)});
}

// The view profile "Demo": the last day, every probe of the list selected
// by the selector's own click (the door and the meter recoloured by the
// palette's), the axes for the cold store's units (the
// temperature, the humidity, the energy meter's reading).
bool saveDemoProfile(const QString& dataRoot, const tarsel::demo::DemoSpan& span,
                     const tarsel::demo::DemoRecording& rec) {
    using namespace tarsel::viewer;
    const tarsel::AppContext& c = tarsel::ctx();
    GraphState st;
    st.plantData.plantId = tarsel::demo::kDemoPlantKey;
    st.plantData.dataSource = dataSourceOf(c.gMode);
    const ProbeSources src{dataRoot, tarsel::demo::kDemoPlantKey, st.plantData.dataSource, c.gClientPath, c.gPathZhq};
    const BuildReport built = CalcularSondas(st, src);
    if (!built.ok || st.probes.count() == 0) return false;
    const tarsel::chart::SelectionEnv env = tarsel::chart::SelectionEnv::fromState(st);
    // Palette swatches that stand out on white for the door's lane and the
    // meter, whose first free colours are pale.
    constexpr int kMaroon = 21, kDarkGreen = 19;
    for (int i = 0; i < int(st.probes.size()); ++i) {
        const QString tag = st.probes[size_t(i)].tag;
        if (!st.probes[size_t(i)].visible || tag.isEmpty()) continue;
        tarsel::chart::lblColor_Click(st, i, env, false);
        if (tag.startsWith(QLatin1String("digit"))) tarsel::chart::paleta_Click(st, i, kMaroon, env);
        if (tag.startsWith(QLatin1String("device"))) tarsel::chart::paleta_Click(st, i, kDarkGreen, env);
    }
    st.period.setQuickSel(tarsel::Translate(QStringLiteral("GRAPHIC"), QStringLiteral("26")));
    st.period.setFrom(tarsel::period::PeriodBox::of(span.end.addDays(-1)));
    st.period.setTo(tarsel::period::PeriodBox::of(span.end));
    setAxis(st, 0, -30, 30, 5);
    setAxis(st, 1, 0, 100, 10);
    const double low = std::floor(rec.meterFirst / 250) * 250;
    const double high = std::ceil(rec.meterLast / 250) * 250 + 250;
    setAxis(st, 2, low, high, 250);
    st.view.xGrid = true;
    st.view.yGrid = true;
    st.view.graphTitle = tarsel::demo::kDemoPlantName;
    const QString file = profileFile(tarsel::appDir(), dataRoot, dataSourceOf(c.gMode), tarsel::demo::kDemoPlantKey);
    return saveProfile(file, kProfileName, st, ProfileControls{});
}

static Registrar demoPlant("demo-plant", kUsage, [](const QStringList& a) {
    QStringList pos;
    tarsel::demo::DemoSpan span;
    span.end = tarsel::now();
    for (int i = 0; i < a.size(); ++i) {
        if ((a[i] == QLatin1String("--days") || a[i] == QLatin1String("--end")) && i + 1 >= a.size())
            return usage(QString::fromUtf8(kUsage));
        if (a[i] == QLatin1String("--days")) {
            bool ok = false;
            span.days = a[++i].toInt(&ok);
            if (!ok || span.days < 1 || span.days > tarsel::demo::kDemoMaxDays)
                return refused(QStringLiteral("days \"%1\"").arg(a[i]));
        } else if (a[i] == QLatin1String("--end")) {
            const auto end = tarsel::period::tagDate(a[++i]);
            if (!end) return refused(QStringLiteral("end \"%1\"").arg(a[i]));
            span.end = *end;
        } else if (a[i].startsWith(QLatin1String("--"))) {
            return refused(QStringLiteral("unknown option %1").arg(a[i]));
        } else {
            pos << a[i];
        }
    }
    if (pos.size() != 1) return usage(QString::fromUtf8(kUsage));
    // Wall-clock fields only: the recorder knows no time zone.
    span.end = QDateTime(span.end.date(), QTime(span.end.time().hour(), span.end.time().minute()), Qt::UTC);
    // A config.ini that can't be read is said before anything is made.
    if (!loadSettings()) return 1;
    if (!tarsel::rootowner::makePath(pos[0])) return refused(QStringLiteral("data root %1").arg(pos[0]));
    const QString dataRoot = QFileInfo(pos[0]).absoluteFilePath();
    // The card import goes on from the position it stored: a second demo
    // import into one data root would read nothing.
    if (QFileInfo::exists(tarsel::joinPath(dataRoot, QStringList{QStringLiteral("data"), tarsel::demo::kDemoPlantKey})))
        return refused(QStringLiteral("%1 already holds plant %2").arg(dataRoot, tarsel::demo::kDemoPlantKey));

    tarsel::ctx().gDataPath = dataRoot;
    tarsel::ctx().gPlantId = tarsel::demo::kDemoPlantKey;
    tarsel::PlantList::current().createIfMissing(tarsel::ctx().gMode);
    tarsel::setMessagePresenter(std::make_shared<DemoPresenter>());

    QTemporaryDir card;
    QString error;
    tarsel::demo::DemoRecording rec;
    if (!card.isValid() || !tarsel::demo::writeDemoCard(card.path(), span, &error, &rec)) {
        err() << "cannot write the demo card: " << error << Qt::endl;
        return 1;
    }
    tarsel::ctx().gSDPath = card.path() + QLatin1Char('/');
    const auto controller = std::make_shared<tarsel::download::DownloadController>();
    const tarsel::cards::SdImportResult r = tarsel::cards::btnSDCardDownload_Click(*controller);
    const bool imported = r.kind == tarsel::cards::SdImportResult::Tarsel1000 && r.plants.size() == 1 &&
                          r.plants[0].failed.isEmpty() && r.plants[0].decoded.size() == rec.blocks.size();
    if (!imported) {
        err() << "the demo card was not imported whole" << Qt::endl;
        return 1;
    }
    if (!saveDemoProfile(dataRoot, span, rec)) {
        err() << "cannot save the view profile \"" << kProfileName << "\"" << Qt::endl;
        return 1;
    }
    out() << "plant " << tarsel::demo::kDemoPlantKey << " blocks " << rec.blocks.size() << " samples "
          << span.samples() << " from " << tarsel::period::tagText(span.first()) << " to "
          << tarsel::period::tagText(span.end) << " profile " << kProfileName << "\n";
    return 0;
});

}  // namespace
