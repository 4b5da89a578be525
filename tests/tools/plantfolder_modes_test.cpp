// A plant folder of another user, viewed by a user who may enter it but not
// list it (mode 711), or neither (mode 000): `table-csv`, `stats` and
// `graph` read every file that reads, and name the folder's own fault
// where nothing can be read.
#include "support/demoplant.h"
#include "support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarsel;

namespace {

const test::Identity kViewer{4252, 4353, {}};

class PlantFolderModes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plant_ = std::make_unique<test::DemoPlant>(); }
    static void TearDownTestSuite() { plant_.reset(); }
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to view as another user";
        ASSERT_TRUE(plant_->ok()) << plant_->output().toStdString();
        ASSERT_TRUE(home.isValid());
        // The application folder and the data root reach every user; the
        // files in the plant's folder read for everyone.
        for (const QString& p : {plant_->app().path(), plant_->dataRoot(), plant_->dataRoot() + "/data"})
            ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0755), 0);
        for (const char* f : {"config.mdb", "probe0.mdb", "probe1.mdb"})
            ASSERT_EQ(::chmod(QFile::encodeName(plant_->folder() + "/" + f).constData(), 0644), 0);
        ::chmod(QFile::encodeName(home.path()).constData(), 01777);
        // The viewer's own folder for its home, runtime and temporary files,
        // as a user's session gives it: whatever the test's TMPDIR, nothing
        // of the viewer's own start-up is refused.
        ASSERT_TRUE(QDir().mkpath(own()));
        ASSERT_EQ(::chown(QFile::encodeName(own()).constData(), kViewer.uid, kViewer.gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(own()).constData(), 0700), 0);
    }
    QString own() const { return home.filePath("viewer"); }
    void TearDown() override {
        if (plant_) ::chmod(QFile::encodeName(plant_->folder()).constData(), 0755);
    }
    // The three views of 2026/03/09 for probe0 and probe1 as the viewer,
    // with the plant folder in `mode`.
    std::vector<std::pair<QString, test::CtlRun>> views(mode_t mode) const {
        EXPECT_EQ(::chmod(QFile::encodeName(plant_->folder()).constData(), mode), 0);
        const QStringList period{plant_->plant(), "--data", plant_->dataRoot(), "--from", "2026/03/09 00:00",
                                 "--to",          "2026/03/09 23:59", "--select", "probe0,probe1"};
        std::vector<std::pair<QString, test::CtlRun>> out;
        for (const auto& [name, extra] : std::vector<std::pair<QString, QStringList>>{
                 {"table-csv", {"--out", home.filePath("view.csv")}},
                 {"stats", {}},
                 {"graph", {"--png", home.filePath("view.png")}}})
            out.emplace_back(name, test::runTarselctlAs(&kViewer, plant_->app().path(), own(),
                                                        QStringList{name} + period + extra, {"TMPDIR=" + own()}));
        return out;
    }

    static std::unique_ptr<test::DemoPlant> plant_;
    QTemporaryDir home;
};

std::unique_ptr<test::DemoPlant> PlantFolderModes::plant_;

// The plant lock reads on, unlocked, where it can enter the folder but
// can't open it for its lock.
TEST_F(PlantFolderModes, AFolderThatCanBeEnteredButNotListedReadsEveryFile) {
    for (const auto& [name, r] : views(0711)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("Permission denied")) << r.out.toStdString() << r.err.toStdString();
    }
    const auto shown = views(0711);
    EXPECT_TRUE(shown[0].second.out.contains("rows 1440 columns 3")) << shown[0].second.out.toStdString();
    EXPECT_TRUE(shown[1].second.out.contains("COLD ROOM1|")) << shown[1].second.out.toStdString();
    EXPECT_TRUE(shown[2].second.out.contains("probe probe0 rows=1440")) << shown[2].second.out.toStdString();
    EXPECT_TRUE(shown[2].second.out.contains("probe probe1 rows=1440")) << shown[2].second.out.toStdString();
}

TEST_F(PlantFolderModes, AFolderThatCanNotBeEnteredIsNamedWithItsReason) {
    const QString told = "The folder of plant " + plant_->plant() + " can't be opened: " + plant_->folder() +
                         ": Permission denied";
    for (const auto& [name, r] : views(0)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE((r.out + r.err).contains(told)) << r.out.toStdString() << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("no such file")) << r.out.toStdString() << r.err.toStdString();
    }
}

}  // namespace
