#pragma once
#include <QByteArray>
#include <QString>

namespace tarsel {

// Reads a text file's bytes: UTF-8 (a BOM is dropped) when valid, else
// line by line (a line ends at CR LF, LF or a lone CR, as the settings
// reader ends it), each line UTF-8 when valid, else Windows-1252.
QString decodeText(const QByteArray& bytes);
QString decodeCp1252(const QByteArray& bytes);
QByteArray encodeCp1252(const QString& text);  // unmappable -> '?'
bool isValidUtf8(const QByteArray& bytes);

}  // namespace tarsel
