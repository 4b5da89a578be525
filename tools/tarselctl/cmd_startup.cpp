// Start-up commands: how the program reads a command line.
#include "command.h"

#include "shell/commandline.h"

using namespace tarselctl;

namespace {

// Registers "cmdline" when the program starts. The handler prints the switches split from the
// joined arguments, then the viewer plant, then /DEV and /PATH only when they are present, then
// the /GX fields.
static Registrar cmdline(
    "cmdline", "cmdline <arguments...> - the switches, viewer plant, /DEV, /PATH and /GX fields of a command line",
    [](const QStringList& a) {
        // With no arguments, usage writes to stderr and returns 2.
        if (a.isEmpty()) return usage("cmdline <arguments...>");
        // The arguments are joined back into one line so that every parser below reads the same
        // text.
        const QString line = tarsel::joinCommandLine(a);
        for (const QString& s : tarsel::splitSwitches(line)) out() << "switch " << s << "\n";
        const tarsel::ViewerCommand v = tarsel::parseViewerCommand(line);
        out() << "plant " << v.plant << "\n";
        if (v.device) out() << "device " << *v.device << "\n";
        if (v.dataPath) out() << "path " << *v.dataPath << "\n";
        if (auto gx = tarsel::switchText(line, tarsel::kSwitchGx)) {
            tarsel::CommandLineError e;
            const auto g = tarsel::parseGx(*gx, &e);
            // A /GX value that can't be parsed prints its error number and description and exits
            // 1, after the earlier lines were already printed.
            if (!g) {
                out() << "gx error " << e.number << "-" << e.description << "\n";
                return 1;
            }
            out() << "gx top=" << g->top << " left=" << g->left << " height=" << g->height << " width=" << g->width
                  << " noheader=" << (g->noHeader ? 1 : 0) << " host=" << g->parentHwnd << "\n";
        }
        return 0;
    });

}  // namespace
