#pragma once
// Small helpers of the device services: the address of the current link
// settings, the acknowledgement test, and the exact integer reading of the
// recorder's six-byte number. Requests go through exchange() of
// devicelink/transport.h (the context's gPort).
#include "devicelink/operations.h"
#include "devicelink/transport.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarsel {

// The request through SendModBus at the context's port; the reply text or
// "Timeout".
QString sendRequest(const LinkRequest& request);

// The address text of the current link settings (gAddr).
QString currentAddress();

// Whether `reply` is the four-byte acknowledgement (address, `code`, CRC)
// of the device at `addr`, whatever that address is.
bool isAcknowledgement(const QString& reply, const QString& addr, quint8 code);

// The six-byte number of `bytes` (six bytes) as an exact whole number: the
// decimal mantissa scaled by its power of ten in integer arithmetic,
// rounded half to even when the exponent leaves a fraction. nullopt when
// the mantissa is not BCD or the value does not fit 64 bits.
std::optional<qint64> sixByteInteger(const QByteArray& bytes);

// The six value bytes (fields 3-8) of a ReadTextVariable reply from `addr`,
// or nullopt when the reply is no valid answer.
std::optional<QByteArray> textVariableBytes(const QString& reply, const QString& addr);

}  // namespace tarsel
