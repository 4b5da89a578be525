#pragma once
// Shared set-up of the registry tests: a temporary application folder that
// is also the data root, a fresh context, and a message presenter that
// records every box and answers with a chosen value.
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/plantlist.h"
#include "support/guiapp.h"
#include "support/msgrecorder.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace regtest {

inline void ensureApp() { tarsel::test::ensureGuiApp(); }

// Records every box; Yes/No questions take `questionAnswer` (Yes unless
// a test says otherwise).
class RecordingPresenter : public tarsel::test::BoxRecorder {
public:
    RecordingPresenter() { questionAnswer = tarsel::kAnswerYes; }
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv("TARSEL_AUTOANSWER");
        app = std::make_unique<tarsel::test::TempAppDir>();
        tarsel::ctx() = tarsel::AppContext{};
        tarsel::ctx().gDataPath = app->path();
        tarsel::ctx().gWorkPath = app->path();
        tarsel::ctx().gLanguage = 44;
        tarsel::ctx().gSepList = ";";
        tarsel::ctx().gSepDec = ",";
        tarsel::ctx().gSepMil = ".";
        presenter = std::make_shared<RecordingPresenter>();
        tarsel::setMessagePresenter(presenter);
        ASSERT_TRUE(plants().createIfMissing("TS1000"));
    }
    void TearDown() override {
        tarsel::setMessagePresenter(nullptr);
        app.reset();
    }

    tarsel::PlantList plants() const { return tarsel::PlantList(app->path()); }
    QString path(const QString& rel) const { return app->path() + "/" + rel; }
    QString plantDir(const QString& key) const { return path("data/" + key); }
    // Registers a plant and gives it a folder with two database files.
    void addPlant(const QString& key, const QString& name, bool withFolder = true) {
        ASSERT_EQ(plants().addPlant(key, name), tarsel::PlantListResult::Done);
        if (withFolder) {
            app->writeFile("data/" + key + "/config.mdb", "x");
            app->writeFile("data/" + key + "/probe1.mdb", "x");
        }
    }
    QString translate(const char* section, const char* key) const {
        return tarsel::ini::read(path("language/44.lan"), section, key);
    }

    std::unique_ptr<tarsel::test::TempAppDir> app;
    std::shared_ptr<RecordingPresenter> presenter;
};

}  // namespace regtest
