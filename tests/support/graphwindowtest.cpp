/*
 * Builds a two-probe plant in a temporary application folder and a fixture on it. SetUp fixes the
 * clock at 2024-03-05 10:30 UTC, makes the plant's files, then loads the context from that folder.
 * openGraphFromMenu clicks the main menu's graph or table button and returns the window shown
 * under the name "frmGrafico".
 */
#include "support/graphwindowtest.h"

#include "platform/clock.h"
#include "shell/context.h"
#include "shell/mainmenu_logic.h"
#include "shell/ui/mainmenu.h"
#include "support/probefixtures.h"
#include "support/testenv.h"
#include "support/uitest.h"
#include "graphwindow/ui/graphwindow.h"

#include <QFile>

namespace tarsel::test {

viewer::GraphWindow* openGraphFromMenu(bool table) {
    auto* m = dynamic_cast<tarsel::ui::MainMenuWindow*>(WindowModel::instance().showMainMenu());
    if (!m) return nullptr;
    // Both buttons are looked up as the same window, "frmGrafico"; `table` only chooses which
    // button is clicked.
    m->MiBtn_Click(table ? tarsel::menu::kTable : tarsel::menu::kGraph);
    pump();
    return dynamic_cast<viewer::GraphWindow*>(visibleWindow("frmGrafico"));
}

bool makeTwoProbePlant(const TempAppDir& app) {
    app.writeFile("default.ini", "[DEFAULT]\r\nPLANT=123\r\n");
    app.writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=123\r\n[123]\r\nplantName=Store\r\n");
    app.writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\n");
    // An empty result from makeConfigDb counts as failure. The rows list AIR at index 0 and
    // PRODUCT at 1, both in C.
    if (makeConfigDb(app.path(), "123",
                     {{ConfigRow::Analog, "2024-01-01 00:00:00", "AIR", "0", "C"},
                      {ConfigRow::Analog, "2024-01-01 00:00:00", "PRODUCT", "1", "C"}})
            .isEmpty())
        return false;
    const QString file = app.path() + "/data/123/probe0.mdb";
    // This copies data/default/defaultprobe.mdb, which must already be in the application folder;
    // QFile::copy also fails when probe0.mdb already exists.
    if (!QFile::copy(app.path() + "/data/default/defaultprobe.mdb", file)) return false;
    // Owner read and write are set whatever the template's permissions were, and the result of
    // setting them is the function's result.
    return QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TwoProbePlantTest::SetUp() {
    ShellTest::SetUp();
    setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC));
    // A failed ASSERT returns from SetUp before the context is loaded.
    ASSERT_TRUE(makeTwoProbePlant(*app));
    ctx() = loadContext(app->path());
    ctx().gWorkAreaWidth = 800 * 15;
    ctx().gWorkAreaHeight = 600 * 15;
}

void TwoProbePlantTest::TearDown() {
    // The fixed clock is cleared before the base class tears down.
    setFixedNow(QDateTime());
    ShellTest::TearDown();
}

}  // namespace tarsel::test
