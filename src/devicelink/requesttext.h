#pragma once
// Request and reply texts of the recorder link.
//
// A request text is the frame without its CRC as comma-separated
// hexadecimal byte fields ("D2,22"); it ends at the first empty field.
// A reply text is every received byte, CRC included, as two upper-case
// hexadecimal digits joined by "," ("D2,22,1E,...,9F,3C"), or "Timeout".
#include <QByteArray>
#include <QString>
#include <optional>

namespace tarsel {

inline const QString kTimeout = QStringLiteral("Timeout");

struct RequestFrame {
    QByteArray bytes;   // address, function code, data; no CRC
    QString badField;   // the first field that is not a one-byte hexadecimal number
    bool ok() const { return badField.isNull(); }
};

// Reads the fields of a request text up to the first empty one. A field
// that is not a hexadecimal number of one byte makes the whole request
// invalid (badField is set).
RequestFrame parseRequestText(const QString& request);

// The value of one hexadecimal digit, or -1.
int hexDigitValue(QChar c);

// One byte as a field of a request text: upper-case hexadecimal without
// leading zeros ("0", "F", "D2").
QString hexField(int byteValue);
// Bytes as a request text (fields without leading zeros).
QString requestText(const QByteArray& bytes);

// Bytes as a reply text: two upper-case digits per byte joined by ",".
QString replyText(const QByteArray& bytes);
// The bytes of a reply text; nullopt for "Timeout", "" or a field that is
// not exactly two hexadecimal digits.
std::optional<QByteArray> replyBytes(const QString& reply);

// A reply text counts as an answer when it is neither "Timeout" nor empty.
inline bool isAnswer(const QString& reply) { return !reply.isEmpty() && reply != kTimeout; }

}  // namespace tarsel
