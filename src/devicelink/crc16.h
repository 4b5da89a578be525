#pragma once
// CRC-16/MODBUS of the recorder frames.
#include <QByteArray>
#include <cstdint>

namespace tarsel {

// The 16-bit CRC register after all bytes (start 0xFFFF, reflected
// polynomial 0xA001).
std::uint16_t crc16Value(const char* data, qsizetype size);
inline std::uint16_t crc16Value(const QByteArray& bytes) { return crc16Value(bytes.constData(), bytes.size()); }

// The two CRC bytes as they travel: low byte first, then high byte.
QByteArray CRC_16(const QByteArray& bytes);

// Whether the last two bytes of `frame` are the CRC of the bytes before
// them. A frame of fewer than two bytes has no CRC.
bool hasValidCrc(const QByteArray& frame);

// `bytes` with its CRC appended.
QByteArray withCrc(const QByteArray& bytes);

}  // namespace tarsel
