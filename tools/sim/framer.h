#pragma once
// Cuts a byte stream (TCP connection, pseudo-terminal) into request frames.
// A frame ends where its CRC is valid at a length its function code
// allows. Bytes that form no frame are given back as garbage: when no
// allowed length is left for them, or when `flush` is called after a quiet
// gap.
#include <QByteArray>
#include <functional>

namespace tarsel::sim {

class Framer {
public:
    using Sink = std::function<void(const QByteArray& bytes, bool isFrame)>;
    explicit Framer(Sink sink) : sink_(std::move(sink)) {}
    void feed(const QByteArray& bytes);
    // Hands over whatever is left: as a frame when its CRC is valid (a
    // frame of the address alone), else as garbage.
    void flush();
    bool pending() const { return !buffer_.isEmpty() || !garbage_.isEmpty(); }

private:
    void extract();
    void emitGarbage();
    QByteArray buffer_;
    QByteArray garbage_;
    Sink sink_;
};

}  // namespace tarsel::sim
