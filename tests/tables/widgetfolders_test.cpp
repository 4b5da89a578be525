// The libraries below the windows run without widgets: no file of a folder
// of src/ outside its ui folders reaches a widget header or a header of a
// ui folder, directly or through the program's own headers, and no file
// includes a header of a folder above its own; no folder of src/ gains a
// circle of includes among its own files. The build's list of
// libraries keeps the same rule for what they link.
#include "support/testenv.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace tarsel::tables {
namespace {

// The folders from the bottom up; a file may include its own folder and
// those below it.
const QStringList kViewFolders{"platform", "shell",  "devicelink", "acquisition", "viewer",
                               "chart",    "tables", "records",    "graphwindow"};

bool isUiPath(const QString& path) { return path.startsWith(QLatin1String("ui/")) || path.contains(QLatin1String("/ui/")); }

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
            if (isWidgetHeader(inc) || isUiPath(inc)) chain = {file, inc};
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
        if (!isUiPath(rel)) out << rel;
    }
    out.sort();
    return out;
}

TEST(WidgetFolders, NoViewLibraryBelowTheWindowsReachesAWidgetOrAFolderAbove) {
    const QString src = test::sourceDir() + "/src";
    Includes includes(src);
    for (const QString& folder : kViewFolders) {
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

// A ui folder sits on its own folder: its files, too, include nothing of a
// folder above.
TEST(WidgetFolders, NoUiFolderIncludesAFolderAbove) {
    const QString src = test::sourceDir() + "/src";
    Includes includes(src);
    for (const QString& folder : kViewFolders) {
        const qsizetype rank = kViewFolders.indexOf(folder);
        QDirIterator it(src + "/" + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next().mid(src.size() + 1);
            if (!isUiPath(file)) continue;
            for (const QString& inc : includes.direct(file))
                EXPECT_LE(kViewFolders.indexOf(inc.section(QLatin1Char('/'), 0, 0)), rank)
                    << file.toStdString() << " includes " << inc.toStdString();
        }
    }
}

// A header and its source are one unit: the path without its ending.
QString unitOf(const QString& file) { return file.section(QLatin1Char('.'), 0, -2); }

// The circles of includes among the units of `folder` below `src`: each
// as the units that reach one another through their includes, sorted
// (the strongly connected parts of the include graph with more than one
// unit), the circles in the order of their first unit.
QList<QStringList> includeCircles(const QString& src, const QString& folder) {
    Includes includes(src);
    QHash<QString, QSet<QString>> uses;
    QDirIterator it(src + "/" + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next().mid(src.size() + 1);
        const QString unit = unitOf(file);
        QSet<QString>& used = uses[unit];
        for (const QString& inc : includes.direct(file)) {
            if (QFile::exists(src + "/" + inc) && unitOf(inc) != unit) used.insert(unitOf(inc));
        }
    }
    // Tarjan's walk: a unit whose lowest reachable index on the stack is
    // its own closes the part above it on the stack.
    QHash<QString, int> index, low;
    QStringList stack;
    QList<QStringList> circles;
    int visited = 0;
    std::function<void(const QString&)> visit = [&](const QString& unit) {
        index[unit] = low[unit] = visited++;
        stack << unit;
        for (const QString& next : uses.value(unit)) {
            if (!uses.contains(next)) continue;  // another folder's
            if (!index.contains(next)) {
                visit(next);
                low[unit] = std::min(low[unit], low[next]);
            } else if (stack.contains(next)) {
                low[unit] = std::min(low[unit], index[next]);
            }
        }
        if (low[unit] != index[unit]) return;
        const QStringList part = stack.mid(stack.indexOf(unit));
        stack.resize(stack.indexOf(unit));
        if (part.size() > 1) circles << part;
    };
    QStringList units = uses.keys();
    units.sort();
    for (const QString& unit : units)
        if (!index.contains(unit)) visit(unit);
    for (QStringList& circle : circles) circle.sort();
    std::sort(circles.begin(), circles.end(), [](const QStringList& a, const QStringList& b) { return a[0] < b[0]; });
    return circles;
}

// The include circles left in the folders of src/, as docs/architecture.md
// lists them. Every other folder has none.
const QHash<QString, QList<QStringList>> kCirclesLeft{
    {"acquisition",
     {{"acquisition/autocycle/controllerhost", "acquisition/cards/sddownload", "acquisition/download/downloadcontroller"},
      {"acquisition/decoder/blockdecoder", "acquisition/decoder/blockwalk"}}},
    {"chart", {{"chart/frame", "chart/paintinput"}}},
    {"shell", {{"shell/context", "shell/general", "shell/language", "shell/plantlist", "shell/separatorcheck"}}},
    {"viewer", {{"viewer/axissettings", "viewer/defaultperiod", "viewer/period"}, {"viewer/pfstretch", "viewer/samples"}}},
};

// No folder of src/ gains an include circle: a folder without one keeps
// none, and in a folder with circles left each circle found lies within
// one of them (one may shrink or go, none grows or comes anew).
TEST(WidgetFolders, NoFolderGainsAnIncludeCircle) {
    const QString src = test::sourceDir() + "/src";
    const QStringList folders = QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_TRUE(folders.contains("platform")) << src.toStdString();
    for (const QString& folder : folders) {
        const QList<QStringList> left = kCirclesLeft.value(folder);
        for (const QStringList& circle : includeCircles(src, folder)) {
            const bool known = std::any_of(left.begin(), left.end(), [&circle](const QStringList& l) {
                return std::all_of(circle.begin(), circle.end(), [&l](const QString& u) { return l.contains(u); });
            });
            EXPECT_TRUE(known) << "a new include circle: " << circle.join(" <-> ").toStdString();
        }
    }
}

TEST(WidgetFolders, AnIncludeCircleIsFound) {
    QTemporaryDir dir;
    const auto write = [&dir](const QString& name, const QByteArray& text) {
        QDir(dir.path()).mkpath(QFileInfo(name).path());
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    ASSERT_TRUE(write("low/a.h", ""));
    ASSERT_TRUE(write("low/a.cpp", "#include \"low/a.h\"\n#include \"low/b.h\"\n"));
    ASSERT_TRUE(write("low/b.h", ""));
    ASSERT_TRUE(write("low/c.h", "#include \"low/a.h\"\n"));
    // Another folder's units close no circle of this one.
    ASSERT_TRUE(write("other/d.h", "#include \"low/c.h\"\n"));
    ASSERT_TRUE(write("low/e.h", "#include \"other/d.h\"\n"));
    EXPECT_TRUE(includeCircles(dir.path(), "low").isEmpty());
    ASSERT_TRUE(write("low/b.cpp", "#include \"low/c.h\"\n"));
    ASSERT_TRUE(write("low/sub/f.h", "#include \"low/g.h\"\n"));
    ASSERT_TRUE(write("low/g.h", ""));
    ASSERT_TRUE(write("low/g.cpp", "#include \"low/sub/f.h\"\n"));
    EXPECT_EQ(includeCircles(dir.path(), "low"),
              (QList<QStringList>{{"low/a", "low/b", "low/c"}, {"low/g", "low/sub/f"}}));
}

// The build's list of libraries (one line each: name, "ui" or "lib",
// "prints" or "-", the libraries it links).
struct Library {
    bool ui = false;
    bool prints = false;
    QStringList links;
};

QHash<QString, Library> builtLibraries() {
    QFile f(QFileInfo(test::buildAppDir()).absolutePath() + "/tarsel-libraries.txt");
    if (!f.open(QIODevice::ReadOnly)) return {};
    QHash<QString, Library> out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QStringList w = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() < 3) continue;
        out.insert(w[0], Library{w[1] == QLatin1String("ui"), w[2] == QLatin1String("prints"), w.mid(3)});
    }
    return out;
}

// Everything a library links, through the libraries it links.
QStringList reach(const QHash<QString, Library>& libs, const QString& name) {
    QStringList out;
    QStringList todo{name};
    while (!todo.isEmpty()) {
        for (const QString& l : libs.value(todo.takeFirst()).links)
            if (!out.contains(l)) {
                out << l;
                todo << l;
            }
    }
    return out;
}

TEST(WidgetFolders, NoLibraryOutsideTheUiFoldersLinksWidgetCode) {
    const QHash<QString, Library> libs = builtLibraries();
    ASSERT_FALSE(libs.isEmpty());
    for (auto it = libs.begin(); it != libs.end(); ++it) {
        const std::string name = it.key().toStdString();
        EXPECT_EQ(it->ui, it.key().endsWith(QLatin1String("_ui"))) << name;
        if (it->ui) continue;
        for (const QString& l : reach(libs, it.key())) {
            EXPECT_FALSE(l.endsWith(QLatin1String("_ui"))) << name << " links " << l.toStdString();
            EXPECT_FALSE(l.startsWith(QLatin1String("Qt6::Widgets"))) << name << " links " << l.toStdString();
        }
        // Qt's print support brings the widgets along: only a library that
        // prints names it.
        if (it->links.contains(QLatin1String("Qt6::PrintSupport"))) {
            EXPECT_TRUE(it->prints) << name;
        }
    }
    // Below the chart nothing prints, so no widget code is linked at all.
    for (const char* name : {"tarsel_platform", "tarsel_shell", "tarsel_devicelink", "tarsel_acquisition", "tarsel_viewer"}) {
        ASSERT_TRUE(libs.contains(QLatin1String(name))) << name;
        EXPECT_FALSE(reach(libs, QLatin1String(name)).contains(QLatin1String("Qt6::PrintSupport"))) << name;
    }
}

// Each folder with ui folders builds them into a library of its own.
TEST(WidgetFolders, EveryUiFolderIsALibraryOfItsOwn) {
    const QHash<QString, Library> libs = builtLibraries();
    const QString src = test::sourceDir() + "/src";
    for (const QString& folder : kViewFolders) {
        bool hasUi = false;
        QDirIterator it(src + "/" + folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (it.next().endsWith(QLatin1String("/ui"))) hasUi = true;
        const QString lib = "tarsel_" + folder;
        EXPECT_TRUE(libs.contains(lib)) << lib.toStdString();
        EXPECT_EQ(libs.contains(lib + "_ui"), hasUi) << lib.toStdString();
        if (hasUi) {
            EXPECT_TRUE(libs.value(lib + "_ui").links.contains(lib)) << lib.toStdString();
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
