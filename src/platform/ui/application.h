#pragma once
// The program's application object. After every event it delivers (a
// repaint among them) it clears the vector state that Qt's drawing leaves
// in use (see vectorstate.h), so the work the next event starts - a
// download's rows, a card import, a table read - runs at full speed. For
// its life it puts the platform's two widget dialogs in place: the plain
// box of platformMessage and the save-file dialog.
#include <QApplication>

namespace tarsel::platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tarsel::platform
