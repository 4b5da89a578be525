#pragma once
// The operations a simulated recorder answers: one handler per function
// code, per family. A handler gets the request frame without its CRC and
// returns the reply frame without its CRC, or nullopt for no reply.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "sim/device.h"

namespace tarsel::sim {

using Handler = std::function<std::optional<QByteArray>(Device&, const QByteArray& request)>;

// ModBus exception codes used by the simulator.
constexpr quint8 kIllegalFunction = 0x01;
constexpr quint8 kIllegalAddress = 0x02;
constexpr quint8 kIllegalValue = 0x03;
constexpr quint8 kDeviceFailure = 0x04;

QByteArray exceptionReply(quint8 address, quint8 code, quint8 exception);

class OperationTable {
public:
    // The Tarsel 1000 codes (0x11, 0x1A, 0x1B, 0x1F, 0x20, 0x21, 0x22,
    // 0x24) or the Tarsel NT register codes (0x03, 0x06).
    static OperationTable standard(Family family);
    void set(quint8 code, Handler handler) { handlers_[code] = std::move(handler); }
    // A code without a handler gets the exception "illegal function".
    std::optional<QByteArray> handle(Device& device, const QByteArray& request) const;
    // The refusal of a write: WriteParameter answers 00, the others an
    // exception frame.
    static QByteArray refusal(const QByteArray& request);

private:
    std::map<quint8, Handler> handlers_;
};

// The name of the operation a request frame asks for (ReadClock,
// ReadParameter, SelectPfNT ...; ReadRegisters / WriteRegister for other
// registers; "" for a frame too short to tell).
QString operationName(const QByteArray& request);
bool isWriteOperation(const QString& name);

}  // namespace tarsel::sim
