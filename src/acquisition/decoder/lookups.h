#pragma once
// Texts and codes the decoder looks up in the data files beside the
// program: unit names (drivers/um.cfg, shell/unitnames.h), the recorder's packed names with
// their font table (language/font<L3>.lan) and the Network1 alarm codes of
// each device model (drivers/driver<model>.drm).
#include "shell/unitnames.h"

#include <QString>
#include <optional>

namespace tarsel::decoder {

using tarsel::GetUnitName;

// The recorder's font table: its variables L3 (file) and L4 (section), read
// when it was last connected; 0 and 0 when none was.
struct FontSelector {
    int table = 0;
    int section = 0;
};

// The font table's replacement for a character code, or the code itself
// when the file, section or key is missing or holds no number.
int MapFontChar(int code, const FontSelector& font);

// The ten characters packed 6 bits each in the low 12 bits of w1 and the
// 16 bits of w2, w3 and w4, most significant first; code c stands for
// character MapFontChar(c + 32). Not trimmed.
QString GetProbeName(qint32 w1, qint32 w2, qint32 w3, qint32 w4, const FontSelector& font);

// The alarm code of bit `bit` of alarm byte `byteNo` of a Network1 device
// model: [BYTE<byteNo>] <bit> of drivers/driver<model>.drm. 0 when the file,
// section or key is missing; nullopt when the value is not a number.
std::optional<qint32> GetNetAlarmCode(int model, int byteNo, int bit);

}  // namespace tarsel::decoder
