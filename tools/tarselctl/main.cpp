// tarselctl: the program's library code as subcommands, for shells and
// tests without a screen. It adds no behaviour of its own.
#include "command.h"
#include "platform/folderlock.h"
#include "shell/acquisition_lock.h"

#include "platform/ui/application.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "viewer/datafault.h"

#include <QCoreApplication>
#include <QApplication>
#include <map>

namespace tarselctl {
namespace {
struct Entry {
    QString usage;
    Handler handler;
};
std::map<QString, Entry>& registry() {
    static std::map<QString, Entry> r;
    return r;
}
}  // namespace

Registrar::Registrar(const char* name, const char* usageText, Handler handler) {
    registry()[QString::fromUtf8(name)] = Entry{QString::fromUtf8(usageText), std::move(handler)};
}

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}
int usage(const QString& usageText) {
    err() << "usage: tarselctl " << usageText << Qt::endl;
    return 2;
}
bool namedOptions(const QStringList& args, int first, const QStringList& allowed, QHash<QString, QString>& out) {
    for (int i = first; i < args.size(); i += 2) {
        if (!allowed.contains(args[i]) || i + 1 >= args.size() || out.contains(args[i])) return false;
        out.insert(args[i], args[i + 1]);
    }
    return true;
}

namespace {
// The unreadable settings files a command told itself ("nothing done: ..."),
// not told again at its end.
QStringList& toldFaults() {
    static QStringList told;
    return told;
}
QStringList& boxTexts() {
    static QStringList told;
    return told;
}
}  // namespace

void toldInBox(const QString& text) { boxTexts() << text; }

void tellUnusableLock() {
    const QString refusal = tarsel::acquisition::unusableLockText();
    if (refusal.isEmpty()) return;
    for (const QString& box : boxTexts())
        if (box.contains(refusal)) return;
    err() << refusal << Qt::endl;
}

bool loadSettings() {
    tarsel::loadProcessContext();
    const QString why = tarsel::ini::readProblem(tarsel::configIniPath());
    if (why.isEmpty()) return true;
    err() << "nothing done: " << why << Qt::endl;
    toldFaults() << why;
    return false;
}

bool plantFolderOpen(const QString& plant, const QString& folder) {
    const QString closed = tarsel::viewer::plantFolderFault(plant, folder);
    if (!closed.isEmpty()) err() << closed << Qt::endl;
    return closed.isEmpty();
}

QString enterPlant(const QString& plant, int* code) {
    const QString folder = tarsel::plantFolder(tarsel::ctx().gDataPath, plant);
    if (folder.isEmpty()) {
        err() << "refused plant key: " << plant << Qt::endl;
        *code = 2;
        return folder;
    }
    *code = 1;
    return plantFolderOpen(plant, folder) ? folder : QString();
}

int failedOn(const QString& text, const QString& fault) {
    err() << text << Qt::endl;
    toldFaults() << fault;
    return 1;
}

}  // namespace tarselctl

int main(int argc, char** argv) {
    // A GUI application object (offscreen when there is no display) so the
    // library's printing and picture code works; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tarsel::platform::Application app(argc, argv);
    // Boxes print to the console and answer at once; nothing waits on a
    // window nobody can see.
    tarsel::messagePresenter();
    // A plant's turn file that can't be used is told once on the standard
    // error.
    tarsel::folderlock::setTurnFaultSink([](const QString& text) { tarselctl::err() << text << Qt::endl; });
    QStringList args = app.arguments().mid(1);
    auto& reg = tarselctl::registry();
    if (args.isEmpty() || args[0] == "help" || args[0] == "--help") {
        tarselctl::out() << "usage: tarselctl <command> [arguments]\ncommands:\n";
        for (auto& [name, e] : reg) tarselctl::out() << "  " << e.usage << "\n";
        tarselctl::out().flush();
        return args.isEmpty() ? 2 : 0;
    }
    auto it = reg.find(args[0]);
    if (it == reg.end()) {
        tarselctl::err() << "unknown command: " << args[0] << Qt::endl;
        return 2;
    }
    int rc = it->second.handler(args.mid(1));
    // A settings file that could not be read (a pipe or a device in its
    // place) is named, and the run did not end well.
    const QStringList unreadable = tarsel::ini::takeUnreadableFiles();
    for (const QString& why : unreadable)
        if (!tarselctl::toldFaults().contains(why)) tarselctl::err() << "unreadable settings file: " << why << Qt::endl;
    if (!unreadable.isEmpty() && rc == 0) rc = 1;
    tarselctl::out().flush();
    tarselctl::err().flush();
    return rc;
}
