#pragma once
// Whether a PDF file the print engine wrote is whole. The engine writes the
// file itself and drops its write errors (a full disk leaves an empty or a
// cut file behind a job that "succeeded"), so the file is read back before
// it is put in place: it must end with its end-of-file mark after the
// cross-reference table the trailer points at, and every object that table
// lists must start where the table says.
#include <QString>

namespace tarsel::print {

// "" when the PDF file at `path` is whole, else what is wrong with it. A
// file cut short is put down to a full disk when the disk of `folder`
// (that of `path` when empty) has no room left.
QString pdfFault(const QString& path, const QString& folder = QString());

}  // namespace tarsel::print
