#pragma once
// GUI test helpers: a QApplication for tests that paint, print or show
// windows (offscreen unless a platform is set), and the page count of a PDF
// file as Qt writes it.
#include <QString>

namespace tarsel::test {

void ensureGuiApp();
// Pages of a PDF file written by Qt (one "/Type /Page" object per page);
// -1 when the file can't be read.
int pdfPageCount(const QString& path);

}  // namespace tarsel::test
