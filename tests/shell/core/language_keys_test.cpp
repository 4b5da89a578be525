// Every text the code asks for with a literal section and key, as in
// Translate("DOWNLOAD", "105", ...) or tr_("MAIN", "3"), must be in the
// English fallback file data/language/44.lan (or the user would see the
// "DOW:105" placeholder) and in every other shipped language file.
#include "platform/db.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSet>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Use {
    QString section, key, where;
};

QList<Use> literalTextUses(const QStringList& roots) {
    static const QRegularExpression call(
        QString::fromLatin1(R"re((?<![A-Za-z0-9_])(?:Translate|tr_)\s*\(\s*"([^"\\]*)"\s*,\s*"([^"\\]*)")re"));
    QList<Use> uses;
    for (const QString& root : roots) {
        QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString text = readAll(path);
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                const int line = text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
                uses.append({match.captured(1), match.captured(2),
                             QDir(root + "/..").relativeFilePath(path) + ":" + QString::number(line)});
            }
        }
    }
    return uses;
}

// Every shipped language file has every text the code uses: English is the
// fallback, and a text missing in Spanish would show in English.
TEST(LanguageKeys, EveryLiteralTextIsInEveryShippedLanguage) {
    const QString src = tarsel::test::sourceDir();
    const QList<Use> uses = literalTextUses({src + "/src", src + "/tools"});
    ASSERT_FALSE(uses.isEmpty());
    for (const char* file : {"44.lan", "34.lan"}) {
        const QString path = src + "/data/language/" + file;
        ASSERT_TRUE(QFile::exists(path)) << file;
        tarsel::ini::clearCache();
        QSet<QString> reported;
        for (const Use& u : uses) {
            const QString id = u.section + "/" + u.key;
            if (reported.contains(id)) continue;
            if (tarsel::ini::read(path, u.section, u.key).isEmpty()) {
                reported.insert(id);
                ADD_FAILURE() << "missing in data/language/" << file << ": " << id.toStdString() << " (used at "
                              << u.where.toStdString() << ")";
            }
        }
    }
}

// The Spanish file is complete: every key of the English file, also those
// the code reads without a literal (alarm codes, parameter names).
TEST(LanguageKeys, TheSpanishFileHasEveryEnglishText) {
    const QString folder = tarsel::test::sourceDir() + "/data/language";
    tarsel::ini::clearCache();
    QString section;
    int keys = 0;
    for (const QString& raw : readAll(folder + "/44.lan").split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.size() - 2);
        } else if (!line.startsWith(QLatin1Char(';')) && line.contains(QLatin1Char('='))) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            ++keys;
            EXPECT_FALSE(tarsel::ini::read(folder + "/34.lan", section, key).isEmpty())
                << "missing in data/language/34.lan: " << section.toStdString() << "/" << key.toStdString();
        }
    }
    EXPECT_GT(keys, 100);
}

// The language lists offer only languages whose file ships: any other
// choice would silently show English.
TEST(LanguageKeys, TheLanguageListNamesOnlyShippedFiles) {
    const QString folder = tarsel::test::sourceDir() + "/data/language";
    const QString list = folder + "/languages.lan";
    tarsel::ini::clearCache();
    const int n = tarsel::ini::read(list, "LANGUAGES", "Num").toInt();
    ASSERT_GE(n, 2);
    QSet<QString> codes;
    for (int i = 1; i <= n; ++i) {
        const QString code = tarsel::ini::read(list, "CODES", QString::number(i));
        EXPECT_FALSE(tarsel::ini::read(list, "LANGUAGES", QString::number(i)).isEmpty()) << i;
        EXPECT_TRUE(QFile::exists(folder + "/" + code + ".lan")) << "languages.lan offers " << code.toStdString();
        codes.insert(code);
    }
    EXPECT_TRUE(codes.contains("44"));
    EXPECT_TRUE(codes.contains("34"));
}

TEST(LanguageKeys, TheScannerFindsBothCallForms) {
    tarsel::test::TempAppDir dir(false);
    dir.writeFile("src/a.cpp",
                  "x = Translate(\"DOWNLOAD\", \"105\", gLanguage);\n"
                  "y = tr_( \"MAIN\",\n   \"3\");\n"
                  "z = myTranslate(\"NO\", \"1\"); w = Translate(section, \"2\");\n");
    const QList<Use> uses = literalTextUses({dir.path() + "/src"});
    ASSERT_EQ(uses.size(), 2);
    EXPECT_EQ(uses[0].section + "/" + uses[0].key, "DOWNLOAD/105");
    EXPECT_EQ(uses[1].section + "/" + uses[1].key, "MAIN/3");
}

// Every reason a file fault is told with ([FILES]: the writers', the
// system errors', the database library's) has its own text in every
// shipped language: a reason missing in Spanish would read in English.
TEST(LanguageKeys, EveryFileFaultReasonIsInEveryShippedLanguage) {
    const QString folder = tarsel::test::sourceDir() + "/data/language";
    tarsel::ini::clearCache();
    for (int r = 1; r <= int(tarsel::filefault::kLastReason); ++r) {
        const QString key = QString::number(r);
        const QString en = tarsel::ini::read(folder + "/44.lan", "FILES", key);
        const QString es = tarsel::ini::read(folder + "/34.lan", "FILES", key);
        EXPECT_FALSE(en.isEmpty()) << "missing in data/language/44.lan: FILES/" << r;
        EXPECT_FALSE(es.isEmpty()) << "missing in data/language/34.lan: FILES/" << r;
        EXPECT_NE(es, en) << "FILES/" << r << " is English in data/language/34.lan";
    }
}

// The system errors that have a reason of their own read in the user's
// language, whether they come as an error number or as Qt's text of it.
TEST(LanguageKeys, SystemErrorsReadInTheUsersLanguage) {
    tarsel::test::TempAppDir app;  // the shipped language files
    tarsel::ini::clearCache();
    const int saved = tarsel::ctx().gLanguage;
    const struct {
        int err;
        const char* system;  // the system's (Qt's) English text
        const char* en;
        const char* es;
    } cases[] = {
        {ENOSPC, "No space left on device", "No space left on device", "No queda espacio en el dispositivo"},
        {EDQUOT, "Disk quota exceeded", "Disk quota exceeded", "Se ha superado la cuota de disco"},
        {EFBIG, "File too large", "File too large", "Archivo demasiado grande"},
        {EROFS, "Read-only file system", "Read-only file system", "Sistema de archivos de solo lectura"},
        {EACCES, "Permission denied", "Permission denied", "Permiso denegado"},
        {EPERM, "Permission denied", "Permission denied", "Permiso denegado"},
        {EIO, "Input/output error", "Input/output error", "Error de entrada/salida"},
        {ENAMETOOLONG, "File name too long", "File name too long", "Nombre de archivo demasiado largo"},
        {ENOENT, "No such file or directory", "No such file or directory", "No existe el archivo o el directorio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        for (const int language : {44, 34}) {
            tarsel::ctx().gLanguage = language;
            const QString want = QString::fromUtf8(language == 34 ? c.es : c.en);
            EXPECT_EQ(tarsel::filefault::systemText(c.err).toStdString(), want.toStdString()) << language;
            EXPECT_EQ(tarsel::filefault::systemText(QString::fromUtf8(c.system)).toStdString(), want.toStdString())
                << language;
        }
    }
    tarsel::ctx().gLanguage = saved;
}

// A template copy that fails leads in with the user's words, naming the
// file, as the reason after it does.
TEST(LanguageKeys, ATemplateCopyFailsInTheUsersLanguage) {
    tarsel::test::TempAppDir app;
    tarsel::ini::clearCache();
    const int saved = tarsel::ctx().gLanguage;
    QTemporaryDir dir;
    const QString missing = dir.path() + "/none.mdb", to = dir.path() + "/config.mdb";
    for (const int language : {44, 34}) {
        tarsel::ctx().gLanguage = language;
        QString error;
        EXPECT_FALSE(tarsel::db::copyIfMissing(missing, to, &error));
        const QString want = language == 34 ? "No se puede leer " + missing + ": No existe el archivo o el directorio"
                                            : "Cannot read " + missing + ": No such file or directory";
        EXPECT_EQ(error.toStdString(), want.toStdString());
    }
    tarsel::ctx().gLanguage = saved;
}

}  // namespace
