/*
 * Turns request frames into reply frames for one Device. The request's second byte selects a
 * handler from an OperationTable built for the device family, and each handler reads or changes
 * the Device. A handler replies with the request's first two bytes followed by its data, or with a
 * three-byte exception frame: the address, the code with its high bit set, and the exception.
 * operationName and isWriteOperation name requests and tell which of them change state, and
 * refusal builds the reply for a request that is turned down.
 */
#include "sim/dispatch.h"

#include "devicelink/sixbyte.h"

namespace tarsel::sim {
namespace {

quint8 b(const QByteArray& r, int i) { return static_cast<quint8>(r[i]); }
// A big-endian word from bytes i and i+1, so 07 6E gives 0x076E.
quint16 w(const QByteArray& r, int i) { return static_cast<quint16>(b(r, i) << 8 | b(r, i + 1)); }
void putWord(QByteArray& out, quint16 v) {
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xFF));
}
// The address and function code, echoed at the start of every normal reply.
QByteArray head(const QByteArray& request) { return request.left(2); }
// Falls back to six zero bytes when the value cannot be encoded.
QByteArray sixBytes(double v) { return tarsel::encodeSixByte(v).value_or(QByteArray(6, '\0')); }

std::optional<QByteArray> readClock(Device& d, const QByteArray& req) {
    const QDateTime t = d.clock();
    QByteArray out = head(req);
    // The order is second, minute, hour, day, month, year as an offset from 2000, weekday (Monday
    // 1 to Sunday 7) and a trailing 0.
    for (int v : {t.time().second(), t.time().minute(), t.time().hour(), t.date().day(), t.date().month(),
                  t.date().year() - 2000, t.date().dayOfWeek(), 0})
        out.append(static_cast<char>(v));
    return out;
}

std::optional<QByteArray> reportSlaveId(Device& d, const QByteArray& req) {
    // The body has 30 bytes after the head: a count of 29, the identity text from body byte 2, and
    // the two versions written big-endian, so 261 becomes 01 05.
    QByteArray body(30, '\0');
    body[0] = 29;  // bytes that follow
    const QByteArray id("TARSEL 1000");
    for (int i = 0; i < id.size(); ++i) body[2 + i] = id[i];
    // Fields 22-23 and 27-28 of the frame: version 1 and version 2.
    body[19] = static_cast<char>(d.version1 >> 8);
    body[20] = static_cast<char>(d.version1 & 0xFF);
    body[24] = static_cast<char>(d.version2 >> 8);
    body[25] = static_cast<char>(d.version2 & 0xFF);
    return head(req) + body;
}

std::optional<QByteArray> readTextVariable(Device& d, const QByteArray& req) {
    // The name runs from byte 2 to the first comma. A missing comma gives an illegal-value
    // exception and an unknown name an illegal-address exception.
    const qsizetype end = req.indexOf(',', 2);
    if (end < 0) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    const std::optional<double> v = d.variable(req.mid(2, end - 2));
    if (!v) return exceptionReply(d.address, b(req, 1), kIllegalAddress);
    return head(req) + sixBytes(*v);
}

std::optional<QByteArray> writeTextVariable(Device& d, const QByteArray& req) {
    // Bytes 2 to 7 hold the number and everything from byte 8 is the name, so at least one name
    // byte is required. The value passes through a float before it is stored under the raw name
    // bytes.
    if (req.size() < 9) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    const std::optional<float> v = tarsel::sixByteNumber(req.mid(2, 6));
    if (!v) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    d.variables[req.mid(8)] = *v;
    return head(req);
}

std::optional<QByteArray> parameter(Device& d, const QByteArray& req) {
    // Byte 2 selects write (01) or read (any other value), byte 3 the table and byte 4 the
    // parameter; a write carries the new raw value in bytes 5 and 6.
    if (req.size() < 5) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    const auto it = d.parameters.find({b(req, 3), b(req, 4)});
    if (b(req, 2) == 0x01) {  // write: field 3 says whether it was taken
        if (req.size() < 7) return exceptionReply(d.address, b(req, 1), kIllegalValue);
        // An unknown or read-only parameter is not an error: the reply simply carries 00 instead
        // of 01.
        const bool taken = it != d.parameters.end() && it->second.writable;
        if (taken) it->second.raw = w(req, 5);
        QByteArray out = head(req);
        out.append(taken ? '\x01' : '\x00');
        return out;
    }
    if (it == d.parameters.end()) return exceptionReply(d.address, b(req, 1), kIllegalAddress);
    const Parameter& p = it->second;
    // The reply holds a zero byte, the four-character name, word1, word2 and raw as big-endian
    // words, then offset and scale as six-byte numbers.
    QByteArray out = head(req);
    out.append('\0');
    out.append((p.name + "    ").left(4));
    putWord(out, p.word1);
    putWord(out, p.word2);
    putWord(out, p.raw);
    out.append(sixBytes(p.offset));
    out.append(sixBytes(p.scale));
    return out;
}

std::optional<QByteArray> readBlockChunk(Device& d, const QByteArray& req) {
    if (req.size() < 7) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    // Byte 2 is the count (0 to 255), byte 4 the block and bytes 5 and 6 the offset; byte 3 is not
    // read. Unwritten storage comes back as FF.
    const int count = b(req, 2);
    QByteArray out = head(req);
    out.append(static_cast<char>(count));
    out.append(d.storage.read(b(req, 4), w(req, 5), count));
    return out;
}

std::optional<QByteArray> readRegisters(Device& d, const QByteArray& req) {
    if (req.size() < 6) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    const quint16 first = w(req, 2), count = w(req, 4);
    // Limiting the count to 125 keeps the byte count 2 × count within one byte (at most 250).
    if (count < 1 || count > 125) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    QByteArray out = head(req);
    out.append(static_cast<char>(2 * count));
    for (int i = 0; i < count; ++i) putWord(out, d.holdingRegister(static_cast<quint16>(first + i)));
    return out;
}

std::optional<QByteArray> writeRegister(Device& d, const QByteArray& req) {
    if (req.size() < 6) return exceptionReply(d.address, b(req, 1), kIllegalValue);
    const quint16 reg = w(req, 2), value = w(req, 4);
    // 0x076E and 0x076F replace the low or high half of selectedPf and keep the other half. Any
    // other register is stored as hand-set, and from then on it overrides the computed read, so
    // writing 0x03E8 fixes the reported hour.
    if (reg == 0x076E) d.selectedPf = (d.selectedPf & 0xFFFF0000u) | value;
    else if (reg == 0x076F) d.selectedPf = (d.selectedPf & 0xFFFFu) | (static_cast<quint32>(value) << 16);
    else d.registers[reg] = value;
    // The reply echoes the register and value, the first six bytes of the request.
    return req.left(6);
}

}  // namespace

QByteArray exceptionReply(quint8 address, quint8 code, quint8 exception) {
    QByteArray out;
    out.append(static_cast<char>(address));
    out.append(static_cast<char>(code | 0x80));
    out.append(static_cast<char>(exception));
    return out;
}

// A Tarsel NT gets only the register functions plus the record feed, and a Tarsel 1000 only its
// own functions plus program flash. A function missing from the family's table gets an
// illegal-function reply.
OperationTable OperationTable::standard(Family family) {
    OperationTable t;
    if (family == Family::TarselNT) {
        t.set(0x03, readRegisters);
        t.set(0x06, writeRegister);
        addNtRecordFeed(t);  // records added over time (sim_ntstore.h)
        return t;
    }
    t.set(0x11, reportSlaveId);
    t.set(0x1A, writeTextVariable);
    t.set(0x1B, readTextVariable);
    t.set(0x1F, readBlockChunk);
    t.set(0x22, readClock);
    t.set(0x24, parameter);
    addProgramFlash(t);  // programming mode and the flash (sim_flash.h)
    return t;
}

std::optional<QByteArray> OperationTable::handle(Device& device, const QByteArray& request) const {
    // A frame too short to carry a function code gets no reply at all.
    if (request.size() < 2) return std::nullopt;
    const auto it = handlers_.find(b(request, 1));
    if (it == handlers_.end()) return exceptionReply(device.address, b(request, 1), kIllegalFunction);
    return it->second(device, request);
}

QByteArray OperationTable::refusal(const QByteArray& request) {
    // A refused parameter write gets the normal "not taken" reply, the same as for a read-only
    // parameter. Every other refusal is a device-failure exception sent from the request's own
    // address byte.
    if (request.size() >= 3 && b(request, 1) == 0x24 && b(request, 2) == 0x01) return head(request) + QByteArray(1, '\0');
    return exceptionReply(b(request, 0), b(request, 1), kDeviceFailure);
}

QString operationName(const QByteArray& r) {
    if (r.size() < 2) return QString();
    // Register reads are named by their first register only, and unknown codes become "Function"
    // with two lowercase hex digits, so 0x2B gives "Function2b".
    switch (b(r, 1)) {
    case 0x11: return QStringLiteral("ReportSlaveId");
    case 0x1A: return QStringLiteral("WriteTextVariable");
    case 0x1B: return QStringLiteral("ReadTextVariable");
    case 0x1F: return QStringLiteral("ReadBlockChunk");
    case 0x20: return QStringLiteral("WriteFlashChunk");
    case 0x21: return QStringLiteral("EraseFlashBlock");
    case 0x22: return QStringLiteral("ReadClock");
    case 0x24:
        if (r.size() < 3) return QStringLiteral("Parameter");
        return b(r, 2) == 0x01 ? QStringLiteral("WriteParameter") : QStringLiteral("ReadParameter");
    case 0x03:
        if (r.size() < 4) return QStringLiteral("ReadRegisters");
        switch (w(r, 2)) {
        case 0x004C: return QStringLiteral("ReadSerialNT");
        case 0x03E8: return QStringLiteral("ReadClockNT");
        case 0x076C: return QStringLiteral("ReadCurrentPfNT");
        case 0x0770: return QStringLiteral("ReadPfRecordNT");
        default: return QStringLiteral("ReadRegisters");
        }
    case 0x06:
        if (r.size() >= 4 && (w(r, 2) == 0x076E || w(r, 2) == 0x076F)) return QStringLiteral("SelectPfNT");
        return QStringLiteral("WriteRegister");
    default: return QStringLiteral("Function%1").arg(b(r, 1), 2, 16, QLatin1Char('0'));
    }
}

bool isWriteOperation(const QString& name) {
    // Matches the names produced by operationName; every read name counts as not a write.
    return name == QLatin1String("WriteTextVariable") || name == QLatin1String("WriteParameter") ||
           name == QLatin1String("WriteFlashChunk") || name == QLatin1String("EraseFlashBlock") ||
           name == QLatin1String("SelectPfNT") || name == QLatin1String("WriteRegister");
}

}  // namespace tarsel::sim
