#pragma once
// A private application folder that is also the work folder and the data
// root, with a fresh context, for the viewer's load tests.
#include "platform/ini.h"
#include "shell/commandline.h"
#include "shell/context.h"
#include "support/testenv.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace tarsel::viewer {

class ViewerFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<test::TempAppDir>();
        ctx() = AppContext{};
        ctx().gWorkPath = app->path();
        ctx().gDataPath = app->path();
        ctx().gSepDec = ".";
        QDir().mkpath(app->path() + "/data");
        setCommandLine(QString());
        ini::clearCache();
    }
    void TearDown() override { setCommandLine(QString()); }
    std::unique_ptr<test::TempAppDir> app;
};

}  // namespace tarsel::viewer
