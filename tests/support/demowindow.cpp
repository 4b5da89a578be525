/*
 * Sets up window tests on the demo plant and opens the graph window the way a user does, through
 * the main menu's button. SetUp installs the model scope and presenter and fixes the clock if
 * asked. It then builds the plant, writes config.ini and default.ini naming it, and loads the
 * context from that folder. TearDown undoes these steps.
 */
#include "support/demowindow.h"

#include "platform/clock.h"
#include "shell/context.h"
#include "shell/mainmenu_logic.h"
#include "shell/ui/mainmenu.h"
#include "viewer/graphviewer.h"
#include "graphwindow/ui/graphwindow.h"

namespace tarsel::test {

viewer::GraphWindow* openGraphFromMenu() {
    auto* m = dynamic_cast<tarsel::ui::MainMenuWindow*>(WindowModel::instance().showMainMenu());
    if (!m) return nullptr;
    m->MiBtn_Click(tarsel::menu::kGraph);
    // pump lets pending events run, so the window is shown before it is looked up by its object
    // name.
    pump();
    return dynamic_cast<viewer::GraphWindow*>(visibleWindow("frmGrafico"));
}

void DemoWindowTest::SetUp() {
    scope = std::make_unique<ModelScope>();
    // The viewer's state outlives its window: no selection of an earlier
    // test's window stays.
    viewer::graphViewer().state = viewer::GraphState{};
    presenter = std::make_shared<RecordingPresenter>();
    setMessagePresenter(presenter);
    if (now_.isValid()) setFixedNow(now_);
    plant = std::make_unique<DemoPlant>();
    // A failed ASSERT returns from SetUp here, so no ini files are written for a plant that was
    // not made.
    ASSERT_TRUE(plant->ok()) << plant->output().toStdString();
    plant->app().writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\ndataPath=" +
                                             plant->dataRoot().toUtf8() + "\r\n");
    plant->app().writeFile("default.ini", "[DEFAULT]\r\nPLANT=" + plant->plant().toUtf8() + "\r\n");
    ctx() = loadContext(plant->app().path());
    // The work area is 800 * 15 by 600 * 15, that is 12000 by 9000 in the context's units.
    ctx().gWorkAreaWidth = 800 * 15;
    ctx().gWorkAreaHeight = 600 * 15;
}

void DemoWindowTest::TearDown() {
    // The clock is cleared only when SetUp fixed it.
    if (now_.isValid()) setFixedNow(QDateTime());
    setMessagePresenter(nullptr);
    scope.reset();
    // The plant goes last, taking its temporary folder with it after the scope has been torn down.
    plant.reset();
}

}  // namespace tarsel::test
