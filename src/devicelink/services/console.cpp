/*
 * Service helpers behind the download and card windows. plantLabelAction maps a mouse-down shift
 * state to an action. runTestConsole asks for a line, parses it with parseConsoleLine and sends it
 * through SendModBus on the context's port. AskPort stores a new port number in the context and in
 * config.ini.
 */
#include "devicelink/services/console.h"

#include "devicelink/transport.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/language.h"

namespace tarsel {

PlantLabelAction plantLabelAction(int shiftState, bool cardWindow) {
    // The shift state is compared whole. Ctrl+Shift (3) opens the console in both windows, plain
    // Ctrl (2) opens calibration only outside the card window, and any other combination does
    // nothing.
    if (shiftState == 3) return PlantLabelAction::Console;
    if (shiftState == 2 && !cardWindow) return PlantLabelAction::Calibration;
    return PlantLabelAction::None;
}

std::optional<ConsoleCommand> parseConsoleLine(const QString& line, int defaultLength, QString* error) {
    if (error) error->clear();
    const QString text = line.trimmed();
    if (text.isEmpty()) return std::nullopt;
    ConsoleCommand cmd{text, defaultLength};
    // Only the first dash splits, so "1,3,0,0-7" sends "1,3,0,0" and expects 7 bytes. A second
    // dash stays in the length text and makes toInt fail.
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        cmd.request = text.left(dash).trimmed();
        const QString length = text.mid(dash + 1).trimmed();
        bool ok = false;
        const int n = length.toInt(&ok);
        if (!ok || n < 1 || n > 4096) {
            if (error) *error = Translate("DEVICE", "7") + QLatin1Char(' ') + length;
            return std::nullopt;
        }
        cmd.expectedLength = n;
    }
    // A line such as "-5" has a valid length but nothing to send.
    if (cmd.request.isEmpty()) {
        if (error) *error = Translate("DEVICE", "8");
        return std::nullopt;
    }
    return cmd;
}

QString runTestConsole(int defaultLength) {
    const QString line =
        myInput(QStringLiteral("COMMAND TO SEND WITHOUT CRC COMMA SEPARATED HEX"), 65, QStringLiteral("TS1000 TEST"));
    QString error;
    const auto cmd = parseConsoleLine(line, defaultLength, &error);
    if (!cmd) {
        if (!error.isEmpty()) myMsg(error, 16, QStringLiteral("TS1000 TEST"));
        return {};
    }
    const QString reply = SendModBus(cmd->request, cmd->expectedLength, ctx().gPort, kConsoleTimeout);
    myMsg(reply, 65, QStringLiteral("Answer"));
    return reply;
}

bool AskPort() {
    const QString answer = myInput(Translate("DOWNLOAD", "20"), 33, QStringLiteral("Tarsel 1000"));
    const auto n = leadingNumber(answer);
    // Only a leading number from 1 to 49 is taken. Anything else leaves gPort and config.ini
    // unchanged.
    if (!n || *n <= 0 || *n >= 50) return false;
    ctx().gPort = QString::number(*n);
    ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("port"), ctx().gPort);
    return true;
}

}  // namespace tarsel
