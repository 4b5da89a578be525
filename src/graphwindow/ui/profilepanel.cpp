#include "graphwindow/ui/profilepanel.h"

#include "platform/messages.h"
#include "shell/language.h"
#include "viewer/graphviewer.h"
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

ProfilePanel::ProfilePanel(QWidget* window, GraphControls& c, GraphViewer& viewer)
    : QObject(window), viewer_(viewer), c_(c) {
    c_.txtProfile->setEditable(true);
    c_.txtProfile->setInsertPolicy(QComboBox::NoInsert);
    c_.txtProfile->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\[\\]\\r\\n]*")), c_.txtProfile));
    // The box's text, typed or chosen, is the profile that saving, the
    // components and the exports work on.
    connect(c_.txtProfile, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { setProfileName(viewer_.state, text); });
    connect(c_.txtProfile, &QComboBox::textActivated, this, &ProfilePanel::txtProfile_Click);
    connect(c_.btnCancelProfile, &QToolButton::clicked, this, &ProfilePanel::btnCancelProfile_Click);
}

void ProfilePanel::LoadProfiles() {
    filling_ = true;
    c_.txtProfile->clear();
    c_.txtProfile->addItems(profileEntries(currentProfileFile(viewer_.state)));
    c_.txtProfile->setCurrentIndex(c_.txtProfile->count() - 1);
    filling_ = false;
}

void ProfilePanel::txtProfile_Click(const QString& entry) {
    if (filling_) return;
    if (chooseProfile(viewer_, currentProfileFile(viewer_.state), entry)) emit applied();
}

void ProfilePanel::save() {
    const QString name = c_.txtProfile->currentText();
    if (!validProfileName(name)) {
        myMsg(text("GRAPHIC", "200"), 1, text("GENERAL", "5"));
        return;
    }
    GraphState& st = viewer_.state;
    ProfileControls pc;
    pc.refText = {st.view.refValue[0] != 0 ? QString::number(st.view.refValue[0]) : QString(),
                  st.view.refValue[1] != 0 ? QString::number(st.view.refValue[1]) : QString()};
    pc.legendLeft = c_.Leyenda ? twipsOfPx(c_.Leyenda->x()) : 0;
    pc.legendTop = c_.Leyenda ? twipsOfPx(c_.Leyenda->y()) : 0;
    if (!saveProfile(currentProfileFile(viewer_.state), name, st, pc)) return;
    myMsg(text("GRAPHIC", "201"), 65, text("GENERAL", "5"));
    LoadProfiles();
    c_.txtProfile->setEditText(name);
}

void ProfilePanel::btnCancelProfile_Click() {
    const QString name = c_.txtProfile->currentText();
    if (name == defaultProfileEntry()) return;
    if (myMsg(text("GRAPHIC", "203"), 36, QString()) != 6) return;
    if (!deleteProfile(currentProfileFile(viewer_.state), name)) myMsg(QStringLiteral("Error on: btnCancelProfile"), 16, QString());
    LoadProfiles();
}

}  // namespace tarsel::viewer::ui
