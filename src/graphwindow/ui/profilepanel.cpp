/*
 * Connects the graph window's editable profile list and delete button to the controller, and saves
 * profiles. LoadProfiles refills the list from the profile file of the current state and makes the
 * last entry current. The `filling_` flag keeps that refill from applying a profile. Saving checks
 * the name, adds the reference texts and the legend position to the state, writes the profile,
 * then refills the list and puts the saved name back in the box. Deleting asks first and refills
 * the list afterwards.
 */
#include "graphwindow/ui/profilepanel.h"

#include <utility>

#include "platform/messages.h"
#include "shell/language.h"
#include "graphwindow/graphcontroller.h"
#include "viewer/profiles.h"
#include "graphwindow/ui/controlarrays.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace tarsel::viewer::ui {
namespace {
QString text(const char* section, const char* key) {
    return Translate(QString::fromLatin1(section), QString::fromLatin1(key));
}
}  // namespace

ProfilePanel::ProfilePanel(QWidget* window, GraphControls& c, GraphController& controller)
    : QObject(window), controller_(controller), c_(c) {
    c_.txtProfile->setEditable(true);
    c_.txtProfile->setInsertPolicy(QComboBox::NoInsert);
    // Any text without "[", "]", carriage return or line feed passes, including an empty one;
    // names with those characters can't be typed at all.
    c_.txtProfile->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\[\\]\\r\\n]*")), c_.txtProfile));
    // The box's text, typed or chosen, is the profile that saving, the
    // components and the exports work on.
    connect(c_.txtProfile, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { controller_.setProfileName(text); });
    connect(c_.txtProfile, &QComboBox::textActivated, this, &ProfilePanel::txtProfile_Click);
    connect(c_.btnCancelProfile, &QToolButton::clicked, this, &ProfilePanel::btnCancelProfile_Click);
}

void ProfilePanel::LoadProfiles() {
    // While set, txtProfile_Click ignores entries, so refilling applies no profile;
    // currentTextChanged still passes each interim text to setProfileName.
    filling_ = true;
    c_.txtProfile->clear();
    c_.txtProfile->addItems(profileEntries(currentProfileFile(std::as_const(controller_).state())));
    // On an empty list this is index -1, which leaves no entry current.
    c_.txtProfile->setCurrentIndex(c_.txtProfile->count() - 1);
    filling_ = false;
}

void ProfilePanel::txtProfile_Click(const QString& entry) {
    if (filling_) return;
    // What the profile set comes back to the window through the
    // controller's listeners (the period, the axes, the settings panel).
    controller_.applyProfile(currentProfileFile(std::as_const(controller_).state()), entry);
}

void ProfilePanel::save() {
    const QString name = c_.txtProfile->currentText();
    if (!validProfileName(name)) {
        myMsg(text("GRAPHIC", "200"), 1, text("GENERAL", "5"));
        return;
    }
    const GraphState& st = std::as_const(controller_).state();
    ProfileControls pc;
    // A reference value of exactly 0 is saved as empty text, so a zero reference reads back as no
    // reference.
    pc.refText = {st.view.refValue[0] != 0 ? QString::number(st.view.refValue[0]) : QString(),
                  st.view.refValue[1] != 0 ? QString::number(st.view.refValue[1]) : QString()};
    // The legend's pixel position is stored in twips; without a legend both are 0.
    pc.legendLeft = c_.Leyenda ? twipsOfPx(c_.Leyenda->x()) : 0;
    pc.legendTop = c_.Leyenda ? twipsOfPx(c_.Leyenda->y()) : 0;
    // A failed save shows nothing here and leaves the list as it was.
    if (!saveProfile(currentProfileFile(std::as_const(controller_).state()), name, st, pc)) return;
    myMsg(text("GRAPHIC", "201"), 65, text("GENERAL", "5"));
    LoadProfiles();
    // The refill made the last entry current; this writes the saved name back, which also reaches
    // setProfileName through currentTextChanged.
    c_.txtProfile->setEditText(name);
}

void ProfilePanel::btnCancelProfile_Click() {
    const QString name = c_.txtProfile->currentText();
    // The default entry is never deleted.
    if (name == defaultProfileEntry()) return;
    if (myMsg(text("GRAPHIC", "203"), 36, QString()) != 6) return;
    if (!deleteProfile(currentProfileFile(std::as_const(controller_).state()), name)) myMsg(QStringLiteral("Error on: btnCancelProfile"), 16, QString());
    LoadProfiles();
}

}  // namespace tarsel::viewer::ui
