// Raw link access: one request text through the program's transport.
#include "command.h"

#include "devicelink/requesttext.h"
#include "devicelink/transport.h"
#include "platform/messages.h"
#include "shell/context.h"

using namespace tarselctl;

namespace {

constexpr const char* kUsage =
    "request <request text> <reply length> <port> [timeout s] [--tcp|--udp] [--sleep ms] [--baud n] - "
    "send one request (e.g. D2,22 12 127.0.0.1:45678) and print the reply text or Timeout";

int request(const QStringList& args) {
    // A config.ini that can't be read is said first, and nothing is sent:
    // its defaults would give another link.
    if (!loadSettings()) return 1;
    tarsel::AppContext& c = tarsel::ctx();
    // The link settings the download window loads from config.ini.
    c.gBaud = static_cast<int>(tarsel::configNumber(QStringLiteral("baud"), 19200, 1, 0x7FFFFFFF));
    c.gSleep = static_cast<int>(tarsel::configNumber(QStringLiteral("sleep"), 20, 1, 32767));
    c.gAnswerWait = static_cast<int>(tarsel::configNumber(QStringLiteral("AnswerWait"), 20, 1, 32767));

    QStringList positional;
    // The last of --tcp and --udp wins. --sleep and --baud take the next argument; when it is
    // missing or not a number, ok stays false and usage is printed. Zero is accepted here even
    // though the config bounds start at 1.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--tcp") || a == QLatin1String("--udp")) {
            c.gSerialToEthernet = a == QLatin1String("--tcp");
        } else if (a == QLatin1String("--sleep") || a == QLatin1String("--baud")) {
            bool ok = false;
            const int v = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || v < 0) return usage(kUsage);
            (a == QLatin1String("--sleep") ? c.gSleep : c.gBaud) = v;
        } else {
            positional << a;
        }
    }
    // The positionals are the request text, the reply length, the port and an optional timeout;
    // without a timeout, 0 is passed.
    if (positional.size() < 3 || positional.size() > 4) return usage(kUsage);
    bool okLength = false, okTimeout = true;
    const int length = positional[1].toInt(&okLength);
    const int timeout = positional.size() > 3 ? positional[3].toInt(&okTimeout) : 0;
    if (!okLength || length < 1 || length > 32767 || !okTimeout || timeout < 0 || timeout > 32767) return usage(kUsage);

    tarsel::messagePresenter();  // boxes are printed, never shown
    // The error text is kept before the send so that only one the send changed is printed; a send
    // that sets the identical text again prints nothing.
    const QString before = c.gLastDownloadError;
    const QString reply = tarsel::SendModBus(positional[0], length, positional[2], timeout);
    out() << reply << Qt::endl;
    if (c.gLastDownloadError != before) err() << c.gLastDownloadError << Qt::endl;
    // Only the timeout reply ends non-zero; any other reply text counts as success.
    return reply == tarsel::kTimeout ? 1 : 0;
}

static Registrar r("request", kUsage, request);

}  // namespace
