#pragma once
// The link settings the download window loads from config.ini [config] each
// time it is loaded, with every default and rule, and the small texts made
// from them (port caption, tool tips, the port entry).
#include <QString>
#include <optional>

namespace tarsel::download {

struct LinkSettings {
    qint16 numCicles = 15;      // cicles: scheduler ticks between two cycles
    qint32 interval = 60000;    // interval: scheduler tick in ms
    QString port = "1";         // port: gPort
    QString portCaption = "1";  // lblPuerto: the port, or "IP" for a LAN address
    QString downloadType;       // downloadtype: "SD" selects the card import
    qint32 baud = 19200;        // baud
    qint16 sleep = 20;          // sleep: pause after every exchange (ms)
    qint16 answerWait = 20;     // AnswerWait: LAN time-out (s)
    qint16 modBusRetry = 3;     // ModBusRetry: tries per chunk
};

// Reads the keys of `configFile` in the designed order. An automatic-mode
// Tarsel 1000 installation always uses 9600 baud. A `sleep` of 0 keeps
// `previousSleep` below 9600 baud. Values that do not fit their field take
// the default.
LinkSettings loadLinkSettings(const QString& configFile, bool autoMode, bool isNT, int previousSleep);

// lblPuerto for a port text: the text, or "IP" when it has 7 or more
// characters (a host:port).
QString portCaption(const QString& portText);

// The port entry: a number from 1 to 49 typed (blanks and leading zeros
// allowed) gives the port text ("07" gives "7"); anything else nothing.
std::optional<QString> portFromEntry(const QString& answer);

// Tool tips of the connect button and of the download button.
QString connectTooltip(const QString& port, int baud);
QString incrementalTooltip(int baud, int sleep, int answerWait, int modBusRetry);

}  // namespace tarsel::download
