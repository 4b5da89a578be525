#pragma once
// The recorder operations: for each named exchange one request builder and
// one reply reader. A builder gives the request text (address first, no
// CRC), the expected reply length (whole frame, CRC included) and the
// time-out that callers pass to SendModBus. A reader takes the reply text
// and the address the request went to and returns the value, or nullopt
// when the reply is no valid answer: "Timeout", a frame from another
// address, another function code (an exception frame among them), a bad
// CRC, too few bytes, or a value that cannot be decoded.
//
// Tarsel 1000 answers the maker's function codes; Tarsel NT answers the
// holding-register read (0x03) and single-register write (0x06).
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tarsel {

struct LinkRequest {
    QString text;     // "D2,22"
    int replyLength;  // expected reply bytes
    int timeout;      // seconds; 0 = the transport's default
};

namespace fn {
constexpr quint8 kReadRegisters = 0x03;
constexpr quint8 kWriteRegister = 0x06;
constexpr quint8 kReportSlaveId = 0x11;
constexpr quint8 kWriteTextVariable = 0x1A;
constexpr quint8 kReadTextVariable = 0x1B;
constexpr quint8 kReadBlockChunk = 0x1F;
constexpr quint8 kWriteFlashChunk = 0x20;
constexpr quint8 kEraseFlashBlock = 0x21;
constexpr quint8 kReadClock = 0x22;
constexpr quint8 kParameter = 0x24;
}  // namespace fn

// The address byte of a gAddr text ("D2", "5"), or nullopt.
std::optional<quint8> addressByte(const QString& addr);

// The bytes of a reply text when it is a CRC-valid frame from `addr` with
// function code `code` and at least `minLength` bytes.
std::optional<QByteArray> checkedReply(const QString& reply, const QString& addr, quint8 code, int minLength);

// ---- Tarsel 1000 -------------------------------------------------------

struct ReadClock {
    struct Fields {  // plain bytes as the recorder sends them
        int seconds, minutes, hours, day, month, year;  // year: years after 2000
    };
    static LinkRequest request(const QString& addr);
    static std::optional<Fields> read(const QString& reply, const QString& addr);
};

struct ReportSlaveId {
    struct Versions {
        quint16 version1, version2;
    };
    static LinkRequest request(const QString& addr);
    static std::optional<Versions> read(const QString& reply, const QString& addr);
};

// Named variables. A name travels as the codes of its characters, "(" as E0.
QByteArray variableNameBytes(const QString& name);
// The name bytes of the serial number halves: C9 then "H" / "L".
inline const QByteArray kSerialHighName = QByteArray("\xC9H");
inline const QByteArray kSerialLowName = QByteArray("\xC9L");

struct ReadTextVariable {
    static LinkRequest request(const QString& addr, const QByteArray& nameBytes, int timeout = 3);
    static std::optional<float> read(const QString& reply, const QString& addr);
};

struct WriteTextVariable {
    // `value`: six-byte number (see sixbyte.h).
    static LinkRequest request(const QString& addr, const QByteArray& value, const QByteArray& nameBytes);
    static bool read(const QString& reply, const QString& addr);  // accepted
};

struct ReadParameter {
    struct Value {
        QString name;  // 4 characters
        quint16 word1, word2, raw;
        float offset, scale;
        float value() const { return (offset + static_cast<float>(raw)) * scale; }
    };
    static LinkRequest request(const QString& addr, int table, int parameter);
    static std::optional<Value> read(const QString& reply, const QString& addr);
};

struct WriteParameter {
    // nullopt when the raw value does not fit in 16 bits.
    static std::optional<LinkRequest> request(const QString& addr, int table, int parameter, int rawValue);
    // true: the recorder took the value; false: it refused it.
    static std::optional<bool> read(const QString& reply, const QString& addr);
};

struct ReadBlockChunk {
    static constexpr int kDataCount = 0x80;
    static constexpr int kHeaderCount = 0x0F;
    // `count` bytes of `block` from `offset`.
    static LinkRequest request(const QString& addr, int block, int offset, int count = kDataCount);
    // Header and block-map form: count, 00, block, 00, 00, 00.
    static LinkRequest headerRequest(const QString& addr, int block, int count = kHeaderCount);
    // Exactly `count` data bytes; a reply of any other length is no answer.
    static std::optional<QByteArray> read(const QString& reply, const QString& addr, int count);
};

struct WriteFlashChunk {
    static LinkRequest request(const QString& addr, int block, int position, const QByteArray& data);
    // Ends programming: count 01, block 00, position 00 00, data byte 0x32.
    static LinkRequest endRequest(const QString& addr);
    static bool read(const QString& reply, const QString& addr);
};

struct EraseFlashBlock {
    static LinkRequest request(const QString& addr, int block, int sector);
    static bool read(const QString& reply, const QString& addr);
};

// ---- Tarsel NT (holding registers) --------------------------------------

// Registers of a 0x03 reply: byte count 2 x `count`, then the words.
std::optional<std::vector<quint16>> readRegisterReply(const QString& reply, const QString& addr, int count);

namespace ntreg {
constexpr quint16 kSerial = 0x004C;
constexpr quint16 kClock = 0x03E8;        // hour, minute, second, year, month, day
constexpr quint16 kCurrentPf = 0x076C;    // low word, high word
constexpr quint16 kSelectPfLow = 0x076E;
constexpr quint16 kSelectPfHigh = 0x076F;
constexpr quint16 kRecord = 0x0770;       // 16 registers: the selected record
}  // namespace ntreg

struct ReadSerialNT {
    static LinkRequest request(const QString& addr);
    static std::optional<quint16> read(const QString& reply, const QString& addr);
};

struct ReadClockNT {
    // hour, minute, second, year, month, day as sent.
    static LinkRequest request(const QString& addr);
    static std::optional<std::array<quint16, 6>> read(const QString& reply, const QString& addr);
};

struct ReadCurrentPfNT {
    static LinkRequest request(const QString& addr);
    static std::optional<quint32> read(const QString& reply, const QString& addr);
};

struct SelectPfNT {
    // The two register writes, low word first.
    static std::pair<LinkRequest, LinkRequest> requests(const QString& addr, quint32 pf);
    // The reply must echo the request.
    static bool read(const QString& reply, const LinkRequest& request);
};

struct ReadPfRecordNT {
    static constexpr int kRecordBytes = 32;
    static LinkRequest request(const QString& addr);
    static std::optional<QByteArray> read(const QString& reply, const QString& addr);
};

}  // namespace tarsel
