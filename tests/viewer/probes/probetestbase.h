#pragma once
// Shared set-up of the probe-list tests: a private application folder, a
// data root, a recorder of message boxes, and the time zone switch that
// runs date cases under more than one zone.
#include "platform/ini.h"
#include "platform/messages.h"
#include "support/msgrecorder.h"
#include "support/probefixtures.h"
#include "support/testenv.h"
#include "viewer/graphstate.h"
#include "viewer/probesources.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ctime>
#include <memory>

namespace tarsel::test {

inline constexpr const char* kProbePlant = "12345678";

// Sets TZ for its lifetime.
struct ZoneGuard {
    QByteArray old = qgetenv("TZ");
    bool had = qEnvironmentVariableIsSet("TZ");
    explicit ZoneGuard(const char* zone) { qputenv("TZ", zone); tzset(); }
    ~ZoneGuard() { had ? qputenv("TZ", old) : qunsetenv("TZ"); tzset(); }
};
inline const char* const kZones[] = {"UTC", "Europe/Berlin"};

class ProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<TempAppDir>();
        root = std::make_unique<QTemporaryDir>();
        boxes = std::make_shared<LineRecorder>();
        setMessagePresenter(boxes);
        src.dataRoot = root->path();
        src.plantId = kProbePlant;
        src.source = viewer::DataSource::Ts1000;
        src.clientPath = root->path() + "/zhq";
        src.pathZhq = root->path() + "/wnc";
        ini::clearCache();
    }
    void TearDown() override { setMessagePresenter(nullptr); }

    // The shown rows as "caption|unit|tag", in index order.
    QStringList shownRows() const {
        QStringList out;
        for (int i = 0; i < s.probes.count(); ++i)
            if (s.probes[i].visible) out << s.probes[i].caption + "|" + s.probes[i].unit + "|" + s.probes[i].tag;
        return out;
    }

    std::unique_ptr<TempAppDir> app;
    std::unique_ptr<QTemporaryDir> root;
    std::shared_ptr<LineRecorder> boxes;
    viewer::ProbeSources src;
    viewer::GraphState s;
};

}  // namespace tarsel::test
