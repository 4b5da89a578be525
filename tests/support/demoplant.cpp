/*
 * Builds the demo plant by running the command-line tool with a temporary application folder and
 * keeping its exit code and output for ok() and output(). The folder, file and settings paths all
 * derive from the data root that the constructor sets.
 */
#include "support/demoplant.h"

#include "support/tarselctl.h"

#include <QDir>

namespace tarsel::test {

int makeDemoPlant(const QString& appDir, const QString& dataRoot, const DemoOptions& options, QString* output) {
    QString out;
    // The command line is "demo-plant <dataRoot> --days N --end <end>", so `options.end` must
    // already be in the tool's "yyyy/mm/dd HH:MM" form.
    const int code = runTarselctl(appDir,
                                  {QStringLiteral("demo-plant"), dataRoot, QStringLiteral("--days"),
                                   QString::number(options.days), QStringLiteral("--end"), options.end},
                                  &out);
    // The output is copied only when a pointer is given; the exit code is returned either way.
    if (output) *output = out;
    return code;
}

// app_ is made in the initializer list, so its path exists before root_ is derived from it.
DemoPlant::DemoPlant(const DemoOptions& options) : app_(std::make_unique<TempAppDir>()) {
    root_ = app_->path() + QStringLiteral("/dataroot");
    exitCode_ = makeDemoPlant(app_->path(), root_, options, &output_);
}

DemoPlant::~DemoPlant() = default;

QString DemoPlant::folder() const { return root_ + QStringLiteral("/data/") + kDemoPlantKey; }

viewer::SampleSettings DemoPlant::settings() const {
    viewer::SampleSettings s;
    s.dataPath = root_;
    s.plantId = kDemoPlantKey;
    return s;
}

}  // namespace tarsel::test
