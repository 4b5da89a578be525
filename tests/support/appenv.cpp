/*
 * Makes the test program's application object through a GoogleTest global environment.
 * addAppEnvironment registers an AppEnvironment, whose SetUp builds a QApplication (offscreen by
 * default) or a QCoreApplication unless one already exists. Its TearDown deletes only an object it
 * made itself.
 */
#include "support/appenv.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tarsel::test {
namespace {

class AppEnvironment : public ::testing::Environment {
public:
    AppEnvironment(const char* name, AppKind kind) : name_(name), kind_(kind) {}
    void SetUp() override {
        // Qt's application object keeps using argc and argv for as long as it lives, so they are
        // static here, and so is the copy of the name that argv[0] points into.
        static int argc = 1;
        static std::string name;
        static char* argv[] = {nullptr, nullptr};
        name = name_;
        argv[0] = name.data();
        if (kind_ == AppKind::Gui) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            if (!QCoreApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
            QApplication::setQuitOnLastWindowClosed(false);
        } else if (!QCoreApplication::instance()) {
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    void TearDown() override { app_.reset(); }

private:
    std::string name_;
    AppKind kind_;
    std::unique_ptr<QCoreApplication> app_;
};

}  // namespace

bool addAppEnvironment(const char* name, AppKind kind) {
    ::testing::AddGlobalTestEnvironment(new AppEnvironment(name, kind));
    return true;
}

}  // namespace tarsel::test
