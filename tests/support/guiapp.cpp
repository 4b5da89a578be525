/*
 * Creates at most one QApplication for tests, and counts a PDF's pages by matching page objects in
 * its raw bytes.
 */
#include "support/guiapp.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

namespace tarsel::test {

void ensureGuiApp() {
    // These are static because QApplication keeps references to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    if (qApp) return;
    // The offscreen platform is used only when none is set, so a platform chosen in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

int pdfPageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The lookahead rules out "/Type /Pages", the page-tree node, so each page object counts once.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s])"));
    int n = 0;
    // Latin-1 decoding maps each byte to one character, so binary streams in the file cannot break
    // the text.
    for (auto it = page.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext(); it.next()) ++n;
    return n;
}

}  // namespace tarsel::test
