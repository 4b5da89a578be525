#pragma once
// The profile controls of the graph window: the editable list txtProfile
// (choosing an entry applies it; "[", "]" and line breaks can't be typed),
// the delete button btnCancelProfile and the save command of the button
// bar. The rules are those of viewer/profiles.h.
#include "graphwindow/ui/graphcontrols.h"
#include "graphwindow/graphcontroller.h"

#include <QObject>

namespace tarsel::viewer::ui {

class ProfilePanel : public QObject {
    Q_OBJECT
public:
    ProfilePanel(QWidget* window, GraphControls& c, GraphController& controller);
    // LoadProfiles: refills the list and shows the default entry.
    void LoadProfiles();
    void txtProfile_Click(const QString& entry);
    // The save command (button 4).
    void save();
    void btnCancelProfile_Click();

private:
    GraphController& controller_;
    GraphControls& c_;
    bool filling_ = false;
};

}  // namespace tarsel::viewer::ui
