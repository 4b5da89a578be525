#pragma once
// The recorder's six-byte decimal number: a mantissa of 8 decimal digits
// packed two per byte (most significant first), a sign byte (0x00
// positive, anything else negative) and an exponent byte with excess 136.
// Value = sign x mantissa x 10^(exponent - 136); exponent 0 means 0.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tarsel {

// Decodes six comma-separated hexadecimal fields ("10,00,00,00,00,81").
// Each field counts by its last two characters; a missing field counts as
// "00", so "" gives 0. A mantissa byte that is not two decimal digits, or
// an exponent that is not hexadecimal, makes the number invalid (nullopt).
std::optional<float> sixByteNumber(const QString& fields);
// The same from six bytes (fewer bytes count as zeros).
std::optional<float> sixByteNumber(const QByteArray& bytes);

// The number of six reply fields as a single, or 0 for an invalid number
// with *ok set to false. Callers that can fail test ok (or use
// sixByteNumber) and take their failure path.
float DameFloat(const QString& fields, bool* ok = nullptr);

// Encodes a value with 8 significant digits. nullopt when the value is
// not finite or its exponent does not fit. 0 encodes as six zero bytes.
std::optional<QByteArray> encodeSixByte(double value);
// Two-digit fields of six bytes joined by "," ("10,00,00,00,00,81").
QString sixByteFields(const QByteArray& bytes);

}  // namespace tarsel
