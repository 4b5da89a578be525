#pragma once
// The side panel's boxes show their whole text on any screen: the period
// boxes txtFrom and txtTo take the largest font (down to a small minimum)
// in which every period text of the user's locale fits, the profile list
// txtProfile one in which its default entry fits, and the configuration
// periods txtNetwork one in which a period fits, down to its minutes in a
// narrow panel (its open list shows the whole period); a chosen or listed
// entry is shown from its start (a longer name loses its end, never its
// beginning).
#include "graphwindow/ui/graphcontrols.h"

#include <QObject>

namespace tarsel::viewer::ui {

class FilterFit : public QObject {
    Q_OBJECT
public:
    FilterFit(GraphControls& c, QObject* parent);
    // Fits the fonts again (after the texts of a language were set).
    void fit();

    // The room for text inside a box, in pixels.
    static int textRoom(const QLineEdit* box);
    static int textRoom(const QComboBox* box);

private:
    GraphControls& c_;
};

}  // namespace tarsel::viewer::ui
