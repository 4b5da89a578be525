// The view libraries below the windows run without widgets: no file of
// src/viewer, src/chart, src/tables, src/records or src/graphwindow outside a
// ui folder reaches a widget
// header or a header of a folder above its own, directly or through the
// program's own headers.
#include "support/testenv.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tarsel::tables {
namespace {

// The view folders from the bottom up; a file may include its own folder
// and those below it.
const QStringList kViewFolders{"viewer", "chart", "tables", "records", "graphwindow"};

bool isWidgetHeader(const QString& include) {
    static const QString qt = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    const QString name = include.section(QLatin1Char('/'), -1);
    if (!name.startsWith(QLatin1Char('Q'))) return false;
    if (include.startsWith(QLatin1String("QtWidgets")) || QFile::exists(qt + "/QtWidgets/" + name)) return true;
    // The print support's dialogs and preview are widgets; the printer is not.
    return QFile::exists(qt + "/QtPrintSupport/" + name) &&
           (name.contains(QLatin1String("Dialog")) || name.contains(QLatin1String("Widget")));
}

class Includes {
public:
    explicit Includes(QString src) : src_(std::move(src)) {}

    // The first widget header `file` (relative to src/) reaches, as the
    // chain of files leading to it; empty when there is none.
    QStringList widgetChain(const QString& file) {
        if (chains_.contains(file)) return chains_.value(file);
        chains_.insert(file, {});  // a loop ends here
        QStringList chain;
        for (const QString& inc : direct(file)) {
            if (isWidgetHeader(inc)) chain = {file, inc};
            else if (QFile::exists(src_ + "/" + inc))
                if (const QStringList below = widgetChain(inc); !below.isEmpty()) chain = QStringList{file} + below;
            if (!chain.isEmpty()) break;
        }
        chains_.insert(file, chain);
        return chain;
    }

    QStringList direct(const QString& file) const {
        static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])"),
                                                QRegularExpression::MultilineOption);
        QFile f(src_ + "/" + file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        auto it = include.globalMatch(QString::fromUtf8(f.readAll()));
        while (it.hasNext()) out << it.next().captured(1);
        return out;
    }

private:
    QString src_;
    QHash<QString, QStringList> chains_;
};

// Every source and header of `folder` outside its ui folders, relative to src/.
QStringList filesOf(const QString& src, const QString& folder) {
    QStringList out;
    QDirIterator it(src + "/" + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = it.next().mid(src.size() + 1);
        if (!rel.contains(QLatin1String("/ui/"))) out << rel;
    }
    out.sort();
    return out;
}

TEST(WidgetFolders, NoViewLibraryBelowTheWindowsReachesAWidgetOrAFolderAbove) {
    const QString src = test::sourceDir() + "/src";
    Includes includes(src);
    for (const QString folder : kViewFolders) {
        const QStringList files = filesOf(src, folder);
        ASSERT_FALSE(files.isEmpty()) << folder.toStdString();
        const qsizetype rank = kViewFolders.indexOf(folder);
        for (const QString& file : files) {
            const QStringList chain = includes.widgetChain(file);
            EXPECT_TRUE(chain.isEmpty()) << chain.join(" -> ").toStdString();
            for (const QString& inc : includes.direct(file))
                EXPECT_LE(kViewFolders.indexOf(inc.section(QLatin1Char('/'), 0, 0)), rank)
                    << file.toStdString() << " includes " << inc.toStdString();
        }
    }
}

TEST(WidgetFolders, WidgetHeadersAreToldApart) {
    for (const char* h : {"QWidget", "QFrame", "QDialog", "QMessageBox", "QApplication", "QtWidgets/QLabel",
                          "QPrintDialog", "QPrintPreviewWidget"})
        EXPECT_TRUE(isWidgetHeader(QString::fromLatin1(h))) << h;
    for (const char* h : {"QPrinter", "QPageLayout", "QPainter", "QString", "QCoreApplication", "chart/graphprint.h"})
        EXPECT_FALSE(isWidgetHeader(QString::fromLatin1(h))) << h;
}

}  // namespace
}  // namespace tarsel::tables
