/*
 * Finds request frames in a byte stream whose lengths are not known beforehand. Byte 0 is the
 * address and byte 1 the function code; candidateLengths lists the total lengths that code allows,
 * and the first length whose prefix has a valid CRC ends the frame. extract repeats this and moves
 * bytes that cannot start a frame into garbage_. Those bytes reach the sink just before the next
 * frame or on flush, so the sink sees garbage and frames in stream order.
 */
#include "sim/framer.h"

#include "devicelink/crc16.h"

#include <vector>

namespace tarsel::sim {
namespace {

// Unknown codes try every length up to this cap. A buffer that reaches it stops waiting for more
// bytes.
constexpr int kMaxFrame = 300;

// Frame lengths (CRC included) that a request starting like `buf` may have.
std::vector<int> candidateLengths(const QByteArray& buf) {
    const auto code = static_cast<quint8>(buf[1]);
    const int third = buf.size() > 2 ? static_cast<quint8>(buf[2]) : -1;
    switch (code) {
    case 0x11:
    case 0x22: return {4};
    case 0x03:
    case 0x06:
    case 0x21: return {8};
    case 0x1F: return {9, 10};
    // For 0x24, a third byte of 0 gives 7 and 1 gives 9; any other value tries both.
    case 0x24: return third == 0 ? std::vector<int>{7} : third == 1 ? std::vector<int>{9} : std::vector<int>{7, 9};
    // The third byte is a count: 10 there gives a 19-byte frame.
    case 0x20: return third < 0 ? std::vector<int>{} : std::vector<int>{third + 9};
    case 0x1B: {  // the name ends with 0x2C
        std::vector<int> out;
        // A comma at index i ends a frame of i + 3 bytes: the bytes through the comma plus two CRC
        // bytes. A comma at index 6 gives 9.
        for (int i = 2; i < buf.size(); ++i)
            if (buf[i] == ',') out.push_back(i + 3);
        return out;
    }
    default: {
        std::vector<int> out;
        // Lengths ascend, so the shortest length with a valid CRC wins.
        for (int n = code == 0x1A ? 11 : 4; n <= kMaxFrame; ++n) out.push_back(n);
        return out;
    }
    }
}

bool knownCode(quint8 code) {
    switch (code) {
    case 0x03: case 0x06: case 0x11: case 0x1A: case 0x1B: case 0x1F: case 0x20: case 0x21: case 0x22: case 0x24:
        return true;
    default:
        return false;
    }
}

// Whether a complete request of a known function code starts `buf`.
bool completeKnownFrame(const QByteArray& buf) {
    // Only known codes count, so resynchronising after garbage needs a whole request of a known
    // code.
    if (buf.size() < 4 || !knownCode(static_cast<quint8>(buf[1]))) return false;
    for (int n : candidateLengths(buf))
        if (n <= buf.size() && tarsel::hasValidCrc(buf.left(n))) return true;
    return false;
}

}  // namespace

void Framer::feed(const QByteArray& bytes) {
    buffer_ += bytes;
    extract();
}

void Framer::extract() {
    // Fewer than four bytes are too few for any request, so they wait for more input.
    while (buffer_.size() >= 4) {
        const std::vector<int> lengths = candidateLengths(buffer_);
        bool found = false, canGrow = buffer_[1] == 0x1B || (buffer_[1] == 0x20 && buffer_.size() < 3);
        // Lengths are ascending, so the first one too long for the buffer means every later one is
        // too long as well.
        for (int n : lengths) {
            if (n > buffer_.size()) {
                canGrow = true;
                break;
            }
            if (tarsel::hasValidCrc(buffer_.left(n))) {
                const QByteArray frame = buffer_.left(n);
                buffer_.remove(0, n);
                // Garbage before this frame is handed over first, so the sink sees the stream in
                // its order.
                emitGarbage();
                sink_(frame, true);
                found = true;
                break;
            }
        }
        if (found) continue;
        if (canGrow && buffer_.size() < kMaxFrame) {
            // Still incomplete, unless a whole request follows: then the
            // bytes before it were garbage.
            qsizetype p = 1;
            while (p + 4 <= buffer_.size() && !completeKnownFrame(buffer_.mid(p))) ++p;
            // No complete frame further on either: wait for more bytes.
            if (p + 4 > buffer_.size()) return;
            garbage_ += buffer_.left(p);
            buffer_.remove(0, p);
            continue;
        }
        // No frame can start here: give up one byte and look again.
        garbage_ += buffer_.left(1);
        buffer_.remove(0, 1);
    }
}

void Framer::emitGarbage() {
    if (garbage_.isEmpty()) return;
    const QByteArray g = garbage_;
    garbage_.clear();
    sink_(g, false);
}

void Framer::flush() {
    emitGarbage();
    if (buffer_.isEmpty()) return;
    const QByteArray rest = buffer_;
    buffer_.clear();
    // Garbage is handed over before the rest, so order is kept here too.
    sink_(rest, rest.size() >= 3 && tarsel::hasValidCrc(rest));
}

}  // namespace tarsel::sim
