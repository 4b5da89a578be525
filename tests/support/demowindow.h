#pragma once
// Window tests on the demo plant: the graph window opened from the main
// menu as a user opens it, with the demo plant as the menu's plant.
//
//   class MyTest : public tarsel::test::DemoWindowTest {};
//   TEST_F(MyTest, X) { auto* g = openGraphFromMenu(); ... }
#include "support/demoplant.h"
#include "support/uitest.h"

#include <QDateTime>
#include <memory>

namespace tarsel::viewer {
class GraphWindow;
}

namespace tarsel::test {

// The graph window opened by the main menu's graph button (nullptr when
// the menu or the window is not shown).
viewer::GraphWindow* openGraphFromMenu();

// The window model, a recording presenter and the demo plant (three days
// to 2026/03/10 12:00) as the plant of an English TS1000 application
// folder on an 800 x 600 work area. `now` (when valid) fixes the clock for
// the test.
class DemoWindowTest : public ::testing::Test {
protected:
    explicit DemoWindowTest(const QDateTime& now = QDateTime()) : now_(now) {}
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<ModelScope> scope;
    std::shared_ptr<RecordingPresenter> presenter;
    std::unique_ptr<DemoPlant> plant;

private:
    QDateTime now_;
};

}  // namespace tarsel::test
