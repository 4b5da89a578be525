/*
 * Turns the [config] keys of a settings file into link settings and builds the short texts the
 * window shows from them. Each numeric key goes through numericSetting with a range and a
 * fallback. The port, port entry and tool-tip helpers stand alone and share no state.
 */
#include "acquisition/download/linksettings.h"

#include "shell/context.h"
#include "shell/general.h"

#include <limits>

namespace tarsel::download {
namespace {

constexpr qint64 kInt16Min = std::numeric_limits<qint16>::min();
constexpr qint64 kInt16Max = std::numeric_limits<qint16>::max();
constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();

// A 16-bit setting whose 0 (or missing, or unfitting value) means `def`.
qint16 nonZero16(const QString& value, qint16 def) {
    // The helper is asked for 0 as its default, so a missing, zero or out-of-range value all come
    // back as 0 and take `def`; for example, AnswerWait "0" gives 20.
    const qint64 v = numericSetting(value, 0, kInt16Min, kInt16Max);
    return v != 0 ? static_cast<qint16>(v) : def;
}

}  // namespace

LinkSettings loadLinkSettings(const QString& configFile, bool autoMode, bool isNT, int previousSleep) {
    auto key = [&configFile](const char* name) {
        return ReadINI(configFile, QStringLiteral("config"), QString::fromLatin1(name));
    };
    LinkSettings s;
    s.numCicles = static_cast<qint16>(numericSetting(key("cicles"), 15, 1, kInt16Max));
    s.interval = static_cast<qint32>(numericSetting(key("interval"), 60000, 1, kInt32Max));

    const QString port = key("port");
    // Only a leading number of 0 is replaced; text with no leading number passes through
    // value_or(1) unchanged.
    s.port = leadingNumber(port).value_or(1) != 0 ? port : QStringLiteral("1");
    s.portCaption = port.size() < 7 ? s.port : QStringLiteral("IP");
    s.downloadType = key("downloadtype");

    // The baud key is not read at all in this case.
    if (autoMode && !isNT) s.baud = 9600;
    else s.baud = static_cast<qint32>(numericSetting(key("baud"), 19200, 1, kInt32Max));

    const qint64 sleep = numericSetting(key("sleep"), 0, kInt16Min, kInt16Max);
    // When sleep is 0, baud 19200 gives 20 ms, while baud 4800 keeps `previousSleep`.
    if (sleep != 0) s.sleep = static_cast<qint16>(sleep);
    else s.sleep = static_cast<qint16>(s.baud >= 9600 ? 20 : previousSleep);

    s.answerWait = nonZero16(key("AnswerWait"), 20);
    s.modBusRetry = nonZero16(key("ModBusRetry"), 3);
    return s;
}

QString portCaption(const QString& portText) {
    return portText.size() < 7 ? portText : QStringLiteral("IP");
}

std::optional<QString> portFromEntry(const QString& answer) {
    const auto n = leadingNumber(answer);
    // "07" gives 7, which becomes "7"; "50" or "0" give nothing.
    if (!n || *n <= 0 || *n >= 50) return std::nullopt;
    return QString::number(*n);
}

QString connectTooltip(const QString& port, int baud) {
    return QStringLiteral("Port: ") + port + QStringLiteral(" Baud: ") + QString::number(baud);
}

QString incrementalTooltip(int baud, int sleep, int answerWait, int modBusRetry) {
    return QStringLiteral("Baud: %1 Sleep: %2 AnswerWait: %3 ModbusRetry: %4")
        .arg(baud)
        .arg(sleep)
        .arg(answerWait)
        .arg(modBusRetry);
}

}  // namespace tarsel::download
