/*
 * Adapts the shared sample reader to the curve painter's row interface. sampleOpener returns a
 * function that, for one probe row and time window, locates the row's source and sorts out a
 * missing or refused file before opening anything. It then sets the time limits, adds PF limits
 * for recorder sources, and wraps an open stream in SampleRows. SampleRows turns each batch of
 * Samples into SeriesRows with a bad-state flag. sampleSeriesInput bundles that opener with
 * selection, degree-conversion and plant-hold callbacks, which read the graph state when called.
 */
#include "chart/seriessource.h"

#include "platform/filefaults.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/language.h"
#include "viewer/readingkind.h"
#include "viewer/refrigerant.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

namespace tarsel::chart {
namespace {

// Reads through a fixed 128-entry buffer, so one nextRows call yields at most 128 rows however
// large `max` is.
class SampleRows : public RowStream {
public:
    explicit SampleRows(std::unique_ptr<viewer::SampleStream> s) : s_(std::move(s)) {}
    // One slot through nextRows: true only when exactly one row came back.
    bool next(SeriesRow& row) override { return nextRows(&row, 1) == 1; }
    int nextRows(SeriesRow* rows, int max) override {
        const int n = s_->read(samples_.data(), std::min(max, int(samples_.size())));
        for (int k = 0; k < n; ++k) toRow(samples_[size_t(k)], rows[k]);
        return n;
    }
    void release() override { s_->release(); }
    // Error text is reported only while the stream's status is Failed; any other status gives an
    // empty string.
    QString error() const override {
        return s_->status() == viewer::SampleStream::Status::Failed ? s_->error() : QString();
    }

private:
    // badState turns true only when the sample carries a state and supervisionState classes it as
    // NoLink or Error; every other kind leaves it false.
    static void toRow(const viewer::Sample& sample, SeriesRow& row) {
        row.when = sample.when;
        row.value = sample.value;
        row.numeric = sample.numeric;
        row.pf = sample.pf;
        // A missing state (every recorder row) leaves the value to the
        // value's own rule.
        row.badState = false;
        if (!sample.stateNull) {
            const viewer::StateKind st =
                viewer::supervisionState(sample.stateNull, sample.state, sample.numeric, sample.value);
            row.badState = st == viewer::StateKind::NoLink || st == viewer::StateKind::Error;
        }
    }

    std::unique_ptr<viewer::SampleStream> s_;
    std::array<viewer::Sample, 128> samples_;
};

}  // namespace

std::function<RowOpen(int, const QDateTime&, const QDateTime&)> sampleOpener(const viewer::GraphState& st,
                                                                              viewer::SampleSettings settings) {
    // `st` is captured by reference and read on every call; `settings` is moved into the closure
    // and kept by value.
    return [&st, settings = std::move(settings)](int row, const QDateTime& from, const QDateTime& to) {
        RowOpen out;
        QString why;
        const auto source = viewer::locateSamples(settings, st, row, &why);
        // When locateSamples finds no source, the text it wrote into `why` is the error.
        if (!source) {
            out.status = RowOpen::Failed;
            out.error = why;
            return out;
        }
        // A probe whose file is not there is skipped; a missing Minaro
        // database ends the painting (the stream says Missing for it).
        if (source->kind != viewer::DataSource::Minaro && !QFileInfo(source->path).isFile()) {
            // Something that is not a file under the probe's name is no
            // missing file: it is named and left out.
            if (filefault::Reason kind{}; filefault::notAFile(source->path, &kind)) {
                out.status = RowOpen::Failed;
                out.error = filefault::named(source->path, kind);
                return out;
            }
            // Nothing at all under the name: the probe is skipped, with no error text.
            out.status = RowOpen::FileMissing;
            return out;
        }
        // The requested window passes through unchanged; the PF limits come from the state's
        // period at the time of the call.
        viewer::SampleLimits limits;
        limits.from = from;
        limits.to = to;
        if (viewer::isRecorderSource(source->kind)) {
            limits.pfFrom = st.period.pfFrom();
            limits.pfTo = st.period.pfTo();
        }
        auto stream = std::make_unique<viewer::SampleStream>(*source, limits);
        // On Missing or Failed the stream is destroyed when the lambda returns; on Ok SampleRows
        // takes ownership of it.
        switch (stream->status()) {
        case viewer::SampleStream::Status::Missing: out.status = RowOpen::SourceMissing; break;
        case viewer::SampleStream::Status::Failed:
            out.status = RowOpen::Failed;
            out.error = stream->error();
            break;
        case viewer::SampleStream::Status::Ok: out.stream = std::make_unique<SampleRows>(std::move(stream)); break;
        }
        return out;
    };
}

SeriesInput sampleSeriesInput(const viewer::GraphState& st, const viewer::SampleSettings& settings) {
    SeriesInput in;
    in.open = sampleOpener(st, settings);
    // A row at or past the end of st.probes counts as not selected.
    in.stillSelected = [&st](int row) { return row < int(st.probes.size()) && st.probes[size_t(row)].selected(); };
    in.toDegrees = [&st](float pressure) { return viewer::Bar2Grados(st, pressure); };
    in.source = settings.source;
    // The plant is taken once, when the input is built; each call creates a new PlantRead that is
    // handed the wait callback.
    in.holdPlant = [plant = settings.plant()](std::function<bool()> wait) {
        return std::make_unique<viewer::PlantRead>(plant, std::move(wait));
    };
    // The energy switch and the no-data text are read once, here, not at painting time.
    in.energyEnabled = ctx().gEnergyEnabled;
    in.noDataText = tr_("GRAPHIC", "36");
    return in;
}

}  // namespace tarsel::chart
