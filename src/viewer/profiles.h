#pragma once
// View profiles: named snapshots of what the graph window shows, one INI
// section per profile in one file per plant. The list of profiles, reading
// and checking a profile, applying it to the window state (with the tail
// that recomputes and repaints through the viewer's hooks), saving the
// current view and deleting a profile. The window only shows the result.
//
// Every value read from a profile is checked: a date, a number or a name
// that can't be read keeps the window's current value. A profile without a
// period ("from" and "to" both missing, such as the VISIBILITY_PROBES
// section the selector writes) keeps the current period and selection.
#include "viewer/graphviewer.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tarsel::viewer {

// The profile file of `plant`: <app>/profiles/<plant>.ini when the program
// folder is the data root, else <root>/data/<plant>/profile.ini, or for the
// Minaro mode <root>/database/<plant>/profile.ini. "" for a refused key.
QString profileFile(const QString& appFolder, const QString& dataRoot, DataSource source, const QString& plant);
// The same for the window's plant and data source (the state's, set by the
// load) under the program's folder and data root.
QString currentProfileFile(const GraphState& st);

// The default entry of the list (GRAPHIC 34), never a stored section.
QString defaultProfileEntry();

// The profile box's text (typed or chosen) as the state's profile name,
// which saving, the configuration period's choice and the exports read:
// "" for the default entry.
void setProfileName(GraphState& st, const QString& boxText);

// The profile part of an export's proposed file name: the profile's name,
// or "export" without one, so that no proposal is a bare extension (a
// hidden file).
QString exportNamePart(const QString& profile);

// LoadProfiles: the section names of the file in file order (every header
// line, VISIBILITY_PROBES included), then the default entry.
QStringList profileEntries(const QString& file);

// A name the user may save under: not empty, not the default entry, none
// of "[", "]", "=" or a line break.
bool validProfileName(const QString& name);
// txtProfile_KeyPress: whether a typed character may enter the name.
bool profileKeyAccepted(QChar c);

// What the controls hold beyond the state when a view is saved.
struct ProfileControls {
    std::array<QString, 2> refText;   // the reference values as typed
    double legendLeft = 0, legendTop = 0;  // the coordinate legend's place now
};

// One profile section as read and checked. An empty optional is a value
// the profile does not set or that could not be read.
struct ProfileValues {
    bool hasPeriod = false;           // "from" or "to" present
    QString fromTag, toTag;           // canonical "yyyy/MM/dd HH:mm" or "" (empty in the file)
    bool fromBroken = false, toBroken = false;
    QString quickSel, network;
    std::array<std::optional<float>, 4> axisMax, axisMin, axisInc;
    std::array<AxisTexts, 4> axisTexts;  // the file's text of each value that reads as a number
    std::array<QString, 2> refText;
    std::array<int, 2> refOn{};
    QString title;
    QString xGrid, yGrid;             // "X" = on
    double legendX = 0, legendY = 0;
    std::optional<int> xAxisOrigin;   // nullopt = keep the current origin
    int orderBy = 0;
    bool hasProbes = false;
    QString probes;
};

// Reads section `name` of `file`; `decimalSeparator` is the locale's.
ProfileValues readProfile(const QString& file, const QString& name, const QString& decimalSeparator);

// Puts the values into the state as the profile's keys say; values that
// could not be read keep the state's.
void applyProfileValues(GraphState& st, const ProfileValues& v);

// The default entry: no probe selected, both reference lines off, the
// legend without a stored place, no X origin. Period and axes stay.
void applyDefaultProfile(GraphState& st);

// SaveProfile: writes every key into section `name` (other keys of the
// section stay). False when the name is refused or a write failed.
bool saveProfile(const QString& file, const QString& name, const GraphState& st, const ProfileControls& c);

// btnCancelProfile: removes every section called `name` (any case) with
// its lines; the default entry is ignored. False when the file could not
// be replaced (it is then as it was).
bool deleteProfile(const QString& file, const QString& name);

// The tail of a profile choice: the Minaro/ZHQ/WNC selection restore, the
// quick selection, lane numbers, repaint of graph and table, legend place,
// continuity check, components panel, then the refresh flags cleared.
void applyProfileTail(GraphViewer& v);

// txtProfile_Click without the widgets: applies `entry` (a stored profile
// or the default entry) and runs the tail. Nothing happens in help mode.
// Returns the values read (for the controls) or nullopt when
// nothing was applied.
std::optional<ProfileValues> chooseProfile(GraphViewer& v, const QString& file, const QString& entry);

}  // namespace tarsel::viewer
