#pragma once
// The program's application object. After every event it delivers (a
// repaint among them) it clears the vector state that Qt's drawing leaves
// in use (see vectorstate.h), so the work the next event starts - a
// download's rows, a card import, a table read - runs at full speed.
#include <QApplication>

namespace tarsel::platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tarsel::platform
