#pragma once
// Fault injection of the simulated recorder. A fault hits the requests of
// one operation (or of every operation, "*"), or one request by its number,
// a number of times.
//
// Text form (config files, --fault): <kind> [op=<operation>|*] [request=<n>]
//   [skip=<n>] [times=<n>] [delay=<ms>] [bytes=<n>] [value=<hex byte>]
#include <QByteArray>
#include <QString>
#include <optional>

namespace tarsel::sim {

enum class FaultKind {
    NoReply,       // the request is lost: no reply, no effect
    BadCrc,        // the reply's CRC is wrong
    Short,         // only `bytes` bytes of the reply, with a valid CRC
    Exception,     // exception frame: address, code | 0x80, `value` (default 04)
    OverLong,      // `bytes` extra bytes (default 2) before a valid CRC
    Split,         // sent in two parts, the first of `bytes` bytes, `delay` ms apart
    Late,          // sent `delay` ms late
    Unsolicited,   // `bytes` extra bytes (default 4) sent `delay` ms after the reply
    OtherAddress,  // the reply comes from address `value` (default: address + 1)
    RefuseWrite,   // a write is refused and changes nothing
    Drop,          // the TCP connection is closed instead of replying
};

struct Fault {
    FaultKind kind = FaultKind::NoReply;
    QString op = QStringLiteral("*");  // operation name or "*"
    int request = 0;  // > 0: only the device's request of that number (from 1)
    int skip = 0;     // matching requests let through first
    int times = -1;   // matching requests hit; -1: all
    int delayMs = 0;
    int bytes = -1;   // -1: the kind's default
    int value = -1;   // -1: the kind's default

    // Run-time counters.
    int seen = 0;
    int hits = 0;

    // Counts a request and says whether the fault hits it.
    bool take(const QString& operation, int requestNumber);
};

QString faultKindName(FaultKind kind);
std::optional<Fault> parseFault(const QString& text, QString* error);
QString describe(const Fault& f);

}  // namespace tarsel::sim
