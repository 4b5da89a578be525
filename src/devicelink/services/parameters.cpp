/*
 * Reads and writes table parameters at currentAddress() and ignores the address argument.
 * writeParameter checks the range and classifies the outcome without any message. SetParameter
 * turns that outcome into a boolean and shows a message only for no answer or out of range.
 * GetParameter shows a message only for an answer it cannot decode.
 */
#include "devicelink/services/parameters.h"

#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "devicelink/services/exchange.h"
#include "platform/messages.h"

namespace tarsel {
namespace {

const QString kErrorTitle = QStringLiteral("TS1000 Data Manager");
constexpr int kCritical = 16;

QString address(int table, int parameter) { return QStringLiteral("%1.%2").arg(table).arg(parameter); }

}  // namespace

float GetParameter(const QString&, int table, int parameter, QString* name, int* word1, int* word2) {
    const QString addr = currentAddress();
    const QString reply = exchange(ReadParameter::request(addr, table, parameter));
    // No answer at all returns without a message; the message below is kept for replies that
    // arrived but do not decode.
    if (!isAnswer(reply)) return kNoParameter;
    const auto value = ReadParameter::read(reply, addr);
    if (!value) {
        myMsg(QStringLiteral("Error getting parameter:") + address(table, parameter), kCritical, kErrorTitle);
        return kNoParameter;
    }
    if (name) *name = value->name;
    if (word1) *word1 = value->word1;
    if (word2) *word2 = value->word2;
    return value->value();
}

ParameterWrite writeParameter(int table, int parameter, qint64 value) {
    // Checked before the request is built, so nothing is sent for values such as 70000 or -1; a
    // refusal by the request builder itself is also reported as out of range.
    if (value < 0 || value > 0xFFFF) return ParameterWrite::OutOfRange;
    const QString addr = currentAddress();
    const auto request = WriteParameter::request(addr, table, parameter, static_cast<int>(value));
    if (!request) return ParameterWrite::OutOfRange;
    const auto accepted = WriteParameter::read(exchange(*request), addr);
    if (!accepted) return ParameterWrite::NoAnswer;
    return *accepted ? ParameterWrite::Accepted : ParameterWrite::Refused;
}

bool SetParameter(const QString&, int table, int parameter, qint64 value) {
    switch (writeParameter(table, parameter, value)) {
    case ParameterWrite::Accepted:
        return true;
    case ParameterWrite::Refused:
        return false;
    case ParameterWrite::NoAnswer:
    case ParameterWrite::OutOfRange:
        break;
    }
    myMsg(QStringLiteral("Error setting parameter:") + address(table, parameter), kCritical, kErrorTitle);
    return false;
}

}  // namespace tarsel
