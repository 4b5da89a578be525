#pragma once
// The program's command line. It is one text, the program's arguments
// joined by blanks. Only the switch names ("/TABLE", "/GRAPHIC", "/GX",
// "/DEV", "/PATH", followed by ":", a blank or the end) start a switch,
// wherever they stand, and a switch's text runs up to the next one, so a
// /PATH: value may hold "/" characters and "/GRAPHIC:1/DEV:T1" holds two
// switches. Names are compared with case: "/graphic:123" is no switch.
//
//   /TABLE:<plant>     the viewer in its table view
//   /GRAPHIC:<plant>   the viewer in its graph view
//   /GX:<plant>:<top>:<left>:<height>:<width>:[NOHEADER]:<host window>
//                      the graph view in its small size (twips), placed
//                      into another program's window
//   /DEV:<probe>       probe preselected in the viewer
//   /PATH:<data root>  data root of the viewer
#include <QString>
#include <QStringList>
#include <optional>

namespace tarsel {

inline const QString kSwitchTable = QStringLiteral("/TABLE");
inline const QString kSwitchGraphic = QStringLiteral("/GRAPHIC");
inline const QString kSwitchGx = QStringLiteral("/GX");
inline const QString kSwitchDev = QStringLiteral("/DEV");
inline const QString kSwitchPath = QStringLiteral("/PATH");

// The arguments (without the program name) joined by blanks.
QString joinCommandLine(const QStringList& arguments);

// The process's command line, set once by the program at start.
void setCommandLine(const QString& line);
const QString& commandLine();

// Every switch of the line in order, each from its "/" up to the next
// switch, trailing blanks removed.
QStringList splitSwitches(const QString& line);
// A switch's own fields: its text up to the character before the next "/"
// after its leading one ("/GRAPHIC:P1/dev:x" gives "/GRAPHIC:P1"). The
// viewer switches (/TABLE, /GRAPHIC, /GX) are read this way, since no field
// of theirs holds a "/"; a /PATH: value keeps the "/" of its folder.
QString ownFields(const QString& switchText);
// The text of the first switch that begins with `name`, or nullopt.
std::optional<QString> switchText(const QString& line, const QString& name);
inline bool hasSwitch(const QString& line, const QString& name) { return switchText(line, name).has_value(); }

// The /GX geometry and host window.
struct GxSwitch {
    qint32 top = 0, left = 0, height = 0, width = 0;  // twips
    bool noHeader = false;
    qint32 parentHwnd = 0;
};
// A field that does not convert: the error number and text the start-up
// failure message shows (13 "Type mismatch", 6 "Overflow").
struct CommandLineError {
    int number = 0;
    QString description;
};
// Fields 3 to 6 of the /GX text (its own fields) are the geometry, field 7 "NOHEADER" drops
// the header, field 8 the host window (converted after prefixing "0", so an
// empty field gives 0). The text is cut at 998 characters.
std::optional<GxSwitch> parseGx(const QString& gxText, CommandLineError* error);

// What the viewer takes from the command line.
struct ViewerCommand {
    QString plant;                    // "" when none
    std::optional<QString> device;    // /DEV
    std::optional<QString> dataPath;  // /PATH, only when not empty
};
// The plant is field 2 (trimmed) of the viewer switch's own fields (/TABLE,
// /GRAPHIC or /GX, the first of them in the line), or of the first switch's
// when the line has none of them: the plant key ends at the next "/".
ViewerCommand parseViewerCommand(const QString& line);

// What a command line starts the viewer on (all unset for an empty line):
// the plant (set, possibly "", whenever the line is not empty), the /DEV
// probe, and the /PATH: data root resolved when it names an existing folder,
// else the folder as written in `missingPath`.
struct ViewerStart {
    std::optional<QString> plant;
    std::optional<QString> device;
    std::optional<QString> dataRoot;
    std::optional<QString> missingPath;
};
ViewerStart viewerStart(const QString& line);

struct AppContext;
// The program's part of a viewer start: the plant into gPlantId, the /DEV
// probe into gCmdDevice and an existing /PATH: folder into gDataPath. The
// start-up applies it before it opens the viewer; the graph window's load
// writes no setting of the program.
void applyViewerStart(const ViewerStart& start, AppContext& c);

// A whole number as the program converts fields: blanks around it are
// allowed, a decimal part is rounded half to even; 13 for an empty or
// non-numeric text, 6 outside the 32-bit range.
std::optional<qint32> toLong(const QString& text, CommandLineError* error);

}  // namespace tarsel
