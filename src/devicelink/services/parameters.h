#pragma once
// The recorder's numbered parameters, grouped in tables: read one, write
// one. The request always goes to the context's gAddr; the address argument
// is kept for the callers' sake and not used.
#include <QString>

namespace tarsel {

// Stands for a parameter that was not read.
inline constexpr float kNoParameter = -99999.0f;

// The parameter's value (offset + raw) x scale, filling its name and two
// words; -99999 when there is no answer or the answer cannot be decoded
// (the latter also with the message "Error getting parameter:<t>.<p>").
// The output arguments are left alone on failure; null pointers are
// allowed.
float GetParameter(const QString& address, int table, int parameter, QString* name = nullptr,
                   int* word1 = nullptr, int* word2 = nullptr);

enum class ParameterWrite {
    Accepted,   // the recorder took the value
    Refused,    // the recorder answered that it did not
    NoAnswer,   // no valid answer
    OutOfRange  // the raw value is outside 0..65535: nothing sent
};

// Writes the 16-bit raw value without any message.
ParameterWrite writeParameter(int table, int parameter, qint64 value);

// True when the recorder accepted the value. No answer or a value outside
// 0..65535 shows "Error setting parameter:<t>.<p>"; a refusal says nothing.
bool SetParameter(const QString& address, int table, int parameter, qint64 value);

}  // namespace tarsel
