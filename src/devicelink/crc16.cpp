/*
 * Computes the CRC-16/MODBUS of recorder frames bit by bit. The result is used to append the two
 * CRC bytes, low byte first, and to check the trailing pair of a received frame.
 */
#include "devicelink/crc16.h"

namespace tarsel {

std::uint16_t crc16Value(const char* data, qsizetype size) {
    std::uint16_t reg = 0xFFFF;
    for (qsizetype i = 0; i < size; ++i) {
        // Each byte is XORed into the low end of the register; on each of its eight shifts, 0xA001
        // is XORed in when the bit shifted out was 1.
        reg ^= static_cast<std::uint8_t>(data[i]);
        for (int bit = 0; bit < 8; ++bit) {
            const bool carry = reg & 1u;
            reg >>= 1;
            if (carry) reg ^= 0xA001;
        }
    }
    return reg;
}

QByteArray CRC_16(const QByteArray& bytes) {
    const std::uint16_t crc = crc16Value(bytes);
    QByteArray out(2, '\0');
    out[0] = static_cast<char>(crc & 0xFF);
    out[1] = static_cast<char>(crc >> 8);
    return out;
}

bool hasValidCrc(const QByteArray& frame) {
    if (frame.size() < 2) return false;
    // The CRC covers all but the last two bytes, which are compared low then high, the order
    // CRC_16 writes them.
    const std::uint16_t crc = crc16Value(frame.constData(), frame.size() - 2);
    return static_cast<std::uint8_t>(frame[frame.size() - 2]) == (crc & 0xFF) &&
           static_cast<std::uint8_t>(frame[frame.size() - 1]) == (crc >> 8);
}

QByteArray withCrc(const QByteArray& bytes) { return bytes + CRC_16(bytes); }

}  // namespace tarsel
