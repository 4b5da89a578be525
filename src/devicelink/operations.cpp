/*
 * Builds the request text and decodes the reply for each recorder exchange. Every reader goes
 * through checkedReply, which converts the reply text to bytes and requires the request's address
 * and function code, a valid CRC and a minimum length. Only then are fields picked by 1-based
 * position with at() and word(). Requests are comma-separated fields starting with the address
 * text. NT register requests are built from raw bytes through replyText, so each byte is written
 * as two digits.
 */
#include "devicelink/operations.h"

#include "devicelink/crc16.h"
#include "devicelink/requesttext.h"
#include "devicelink/sixbyte.h"

#include <QStringList>

namespace tarsel {
namespace {

// Field numbers count from 1 as in frame layouts: field 1 is the address and field 2 the function
// code. word() is big-endian, so fields 0x12, 0x34 give 0x1234.
quint8 at(const QByteArray& b, int field) { return static_cast<quint8>(b[field - 1]); }  // fields from 1
quint16 word(const QByteArray& b, int field) { return static_cast<quint16>(at(b, field) << 8 | at(b, field + 1)); }

// Produces the address text followed by one comma-separated hexField per value, in order.
QString join(const QString& addr, std::initializer_list<int> bytes) {
    QString text = addr;
    for (int b : bytes) text += QLatin1Char(',') + hexField(b);
    return text;
}

QString appendBytes(QString text, const QByteArray& bytes) {
    for (char b : bytes) text += QLatin1Char(',') + hexField(static_cast<quint8>(b));
    return text;
}

// Register requests are written with two digits per byte, as the Tarsel NT
// procedures write them.
QString registerText(const QString& addr, quint8 code, quint16 reg, quint16 value) {
    // Five bytes: the code, the register high then low, and the value high then low.
    const char bytes[] = {static_cast<char>(code), static_cast<char>(reg >> 8), static_cast<char>(reg & 0xFF),
                          static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    return addr + QLatin1Char(',') + replyText(QByteArray(bytes, sizeof bytes));
}

bool accepted(const QString& reply, const QString& addr, quint8 code) {
    // A write counts as accepted when its reply is a valid frame of at least 4 bytes with the same
    // address and code; no payload byte is checked.
    return checkedReply(reply, addr, code, 4).has_value();
}

}  // namespace

std::optional<quint8> addressByte(const QString& addr) {
    const RequestFrame f = parseRequestText(addr);
    // Only a single field is an address. Text containing a comma, or parsing to any other byte
    // count, gives nullopt.
    if (!f.ok() || f.bytes.size() != 1 || addr.contains(QLatin1Char(','))) return std::nullopt;
    return static_cast<quint8>(f.bytes[0]);
}

std::optional<QByteArray> checkedReply(const QString& reply, const QString& addr, quint8 code, int minLength) {
    const std::optional<quint8> address = addressByte(addr);
    std::optional<QByteArray> bytes = replyBytes(reply);
    // minLength is raised to at least 4, so address, code and a two-byte CRC are present before
    // at() reads fields 1 and 2.
    if (!address || !bytes || bytes->size() < qMax(minLength, 4) || !hasValidCrc(*bytes)) return std::nullopt;
    // A reply from another address or with any other code, an exception reply included, is
    // rejected.
    if (at(*bytes, 1) != *address || at(*bytes, 2) != code) return std::nullopt;
    return bytes;
}

// ---- Tarsel 1000 -------------------------------------------------------

LinkRequest ReadClock::request(const QString& addr) { return {join(addr, {fn::kReadClock}), 12, 2}; }

std::optional<ReadClock::Fields> ReadClock::read(const QString& reply, const QString& addr) {
    const auto b = checkedReply(reply, addr, fn::kReadClock, 12);
    if (!b) return std::nullopt;
    // Fields 3 to 8, in the order of Fields: seconds, minutes, hours, day, month, year.
    return Fields{at(*b, 3), at(*b, 4), at(*b, 5), at(*b, 6), at(*b, 7), at(*b, 8)};
}

LinkRequest ReportSlaveId::request(const QString& addr) { return {join(addr, {fn::kReportSlaveId}), 34, 3}; }

std::optional<ReportSlaveId::Versions> ReportSlaveId::read(const QString& reply, const QString& addr) {
    const auto b = checkedReply(reply, addr, fn::kReportSlaveId, 34);
    if (!b) return std::nullopt;
    // The versions are the big-endian words at fields 22–23 and 27–28 of the 34-byte reply.
    return Versions{word(*b, 22), word(*b, 27)};
}

QByteArray variableNameBytes(const QString& name) {
    QByteArray bytes;
    // A character outside Latin-1 becomes a zero byte through toLatin1.
    for (QChar c : name) bytes.append(c == QLatin1Char('(') ? '\xE0' : static_cast<char>(c.toLatin1()));
    return bytes;
}

LinkRequest ReadTextVariable::request(const QString& addr, const QByteArray& nameBytes, int timeout) {
    // The name bytes follow the function code and a final 2C field closes the request; the reply
    // is 10 bytes.
    return {appendBytes(join(addr, {fn::kReadTextVariable}), nameBytes) + QStringLiteral(",2C"), 10, timeout};
}

std::optional<float> ReadTextVariable::read(const QString& reply, const QString& addr) {
    const auto b = checkedReply(reply, addr, fn::kReadTextVariable, 10);
    if (!b) return std::nullopt;
    // mid(2, 6) starts at field 3: the six-byte number right after address and code.
    return sixByteNumber(b->mid(2, 6));
}

LinkRequest WriteTextVariable::request(const QString& addr, const QByteArray& value, const QByteArray& nameBytes) {
    // Only the first six bytes of value are sent, ahead of the name bytes.
    const QString text = join(addr, {fn::kWriteTextVariable}) + QLatin1Char(',') + sixByteFields(value.left(6));
    return {appendBytes(text, nameBytes), 4, 0};
}

bool WriteTextVariable::read(const QString& reply, const QString& addr) {
    return accepted(reply, addr, fn::kWriteTextVariable);
}

LinkRequest ReadParameter::request(const QString& addr, int table, int parameter) {
    // The 0 after the function code selects a read; WriteParameter sends 1 in that place.
    return {join(addr, {fn::kParameter, 0, table, parameter}), 27, 5};
}

std::optional<ReadParameter::Value> ReadParameter::read(const QString& reply, const QString& addr) {
    const auto b = checkedReply(reply, addr, fn::kParameter, 27);
    if (!b) return std::nullopt;
    // Offsets 13 and 19 are fields 14–19 and 20–25; the CRC then fills fields 26–27, which makes
    // the 27-byte length.
    const std::optional<float> offset = sixByteNumber(b->mid(13, 6));
    const std::optional<float> scale = sixByteNumber(b->mid(19, 6));
    if (!offset || !scale) return std::nullopt;
    QString name;
    // Each of fields 4 to 7 becomes one character by its byte code.
    for (int f = 4; f <= 7; ++f) name += QChar(at(*b, f));
    return Value{name, word(*b, 8), word(*b, 10), word(*b, 12), *offset, *scale};
}

std::optional<LinkRequest> WriteParameter::request(const QString& addr, int table, int parameter, int rawValue) {
    // Values outside 0..0xFFFF are refused before any text is built, since only two bytes carry
    // them.
    if (rawValue < 0 || rawValue > 0xFFFF) return std::nullopt;
    // The value goes high byte first: 0x1234 is sent as 0x12 then 0x34.
    return LinkRequest{join(addr, {fn::kParameter, 1, table, parameter, rawValue >> 8, rawValue & 0xFF}), 5, 0};
}

std::optional<bool> WriteParameter::read(const QString& reply, const QString& addr) {
    const auto b = checkedReply(reply, addr, fn::kParameter, 5);
    if (!b) return std::nullopt;
    // Field 3 is the recorder's verdict: 1 means taken, any other byte means refused.
    return at(*b, 3) == 1;
}

LinkRequest ReadBlockChunk::request(const QString& addr, int block, int offset, int count) {
    // The offset goes as two bytes, high first. The reply is fields 1–3, count data bytes and the
    // CRC, so count + 5 bytes.
    return {join(addr, {fn::kReadBlockChunk, count, 0, block, offset >> 8, offset & 0xFF}), count + 5, 0};
}

LinkRequest ReadBlockChunk::headerRequest(const QString& addr, int block, int count) {
    return {join(addr, {fn::kReadBlockChunk, count, 0, block, 0, 0, 0}), count + 5, 0};
}

std::optional<QByteArray> ReadBlockChunk::read(const QString& reply, const QString& addr, int count) {
    const auto b = checkedReply(reply, addr, fn::kReadBlockChunk, count + 5);
    // The exact size check rejects long replies as well as short ones, so mid(3, count) returns
    // exactly the data after field 3.
    if (!b || b->size() != count + 5) return std::nullopt;
    return b->mid(3, count);
}

LinkRequest WriteFlashChunk::request(const QString& addr, int block, int position, const QByteArray& data) {
    // The count field is data.size(), and the data bytes follow the block and position fields.
    const QString text = join(addr, {fn::kWriteFlashChunk, static_cast<int>(data.size()), 0, block, position >> 8,
                                     position & 0xFF});
    return {appendBytes(text, data), 4, 0};
}

LinkRequest WriteFlashChunk::endRequest(const QString& addr) {
    return {join(addr, {fn::kWriteFlashChunk, 1, 0, 0, 0, 0, 0x32}), 4, 0};
}

bool WriteFlashChunk::read(const QString& reply, const QString& addr) {
    return accepted(reply, addr, fn::kWriteFlashChunk);
}

LinkRequest EraseFlashBlock::request(const QString& addr, int block, int sector) {
    return {join(addr, {fn::kEraseFlashBlock, 0, block, sector, 0}), 4, 0};
}

bool EraseFlashBlock::read(const QString& reply, const QString& addr) {
    return accepted(reply, addr, fn::kEraseFlashBlock);
}

// ---- Tarsel NT ----------------------------------------------------------

std::optional<std::vector<quint16>> readRegisterReply(const QString& reply, const QString& addr, int count) {
    // A reply carrying count registers is address, code, byte count, 2 × count data bytes and CRC:
    // 5 + 2 × count bytes. Field 3 must equal 2 × count.
    const auto b = checkedReply(reply, addr, fn::kReadRegisters, 5 + 2 * count);
    if (!b || at(*b, 3) != 2 * count) return std::nullopt;
    std::vector<quint16> words(count);
    // Each word is big-endian, starting at field 4.
    for (int i = 0; i < count; ++i) words[i] = word(*b, 4 + 2 * i);
    return words;
}

namespace {
LinkRequest registerRead(const QString& addr, quint16 reg, int count, int timeout) {
    // In a read request the value field holds the register count.
    return {registerText(addr, fn::kReadRegisters, reg, static_cast<quint16>(count)), 5 + 2 * count, timeout};
}
}  // namespace

LinkRequest ReadSerialNT::request(const QString& addr) { return registerRead(addr, ntreg::kSerial, 2, 1); }

std::optional<quint16> ReadSerialNT::read(const QString& reply, const QString& addr) {
    const auto w = readRegisterReply(reply, addr, 2);
    if (!w) return std::nullopt;
    // Only the first of the two registers read is returned.
    return (*w)[0];
}

LinkRequest ReadClockNT::request(const QString& addr) { return registerRead(addr, ntreg::kClock, 6, 2); }

std::optional<std::array<quint16, 6>> ReadClockNT::read(const QString& reply, const QString& addr) {
    const auto w = readRegisterReply(reply, addr, 6);
    if (!w) return std::nullopt;
    std::array<quint16, 6> out{};
    std::copy(w->begin(), w->end(), out.begin());
    return out;
}

LinkRequest ReadCurrentPfNT::request(const QString& addr) { return registerRead(addr, ntreg::kCurrentPf, 2, 1); }

std::optional<quint32> ReadCurrentPfNT::read(const QString& reply, const QString& addr) {
    const auto w = readRegisterReply(reply, addr, 2);
    if (!w) return std::nullopt;
    // Low word first: registers 0x0001, 0x0002 give 0x0002 × 65536 + 1 = 131073.
    return static_cast<quint32>((*w)[0]) + static_cast<quint32>((*w)[1]) * 65536u;
}

std::pair<LinkRequest, LinkRequest> SelectPfNT::requests(const QString& addr, quint32 pf) {
    // pf is split into two 16-bit writes, each answered by an 8-byte reply. For pf 0x00012345,
    // 0x2345 goes to the low register and 0x0001 to the high one.
    return {{registerText(addr, fn::kWriteRegister, ntreg::kSelectPfLow, static_cast<quint16>(pf & 0xFFFF)), 8, 1},
            {registerText(addr, fn::kWriteRegister, ntreg::kSelectPfHigh, static_cast<quint16>(pf >> 16)), 8, 1}};
}

bool SelectPfNT::read(const QString& reply, const LinkRequest& request) {
    const RequestFrame sent = parseRequestText(request.text);
    // The address is recovered from the sent frame, so the reply is checked against the address
    // the request actually carried.
    if (!sent.ok() || sent.bytes.size() != 6) return false;
    const QString addr = hexField(static_cast<quint8>(sent.bytes[0]));
    const auto b = checkedReply(reply, addr, fn::kWriteRegister, 8);
    // The reply's first six bytes must repeat the sent bytes: address, code, register and value.
    return b && b->left(6) == sent.bytes;
}

LinkRequest ReadPfRecordNT::request(const QString& addr) { return registerRead(addr, ntreg::kRecord, 16, 1); }

std::optional<QByteArray> ReadPfRecordNT::read(const QString& reply, const QString& addr) {
    const auto b = checkedReply(reply, addr, fn::kReadRegisters, 37);
    // 16 registers are 32 bytes; with address, code, byte count and CRC the frame is 37 bytes. The
    // record is returned from field 4 on.
    if (!b || at(*b, 3) != kRecordBytes) return std::nullopt;
    return b->mid(3, kRecordBytes);
}

}  // namespace tarsel
