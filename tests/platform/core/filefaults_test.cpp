// The reasons of file faults where no language is in place (the platform's
// own tests, a tool before its settings are read): every reason reads as
// its own English text, the one of data/language/44.lan, and no two read the
// same, so a fault told with the wrong reason is seen.
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "support/testenv.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tarsel;

TEST(FileFaultTexts, EveryReasonReadsAsItsOwnEnglishTextWithoutTheLanguageFiles) {
    const QString english = test::sourceDir() + "/data/language/44.lan";
    ini::clearCache();
    filefault::setTextSource({});
    QSet<QString> seen;
    for (int r = 1; r <= int(filefault::kLastReason); ++r) {
        const QString own = filefault::text(filefault::Reason(r));
        EXPECT_FALSE(own.isEmpty()) << "no English text of its own: FILES/" << r;
        EXPECT_EQ(own, ini::read(english, "FILES", QString::number(r))) << "FILES/" << r;
        EXPECT_FALSE(seen.contains(own)) << "FILES/" << r << " reads as another reason: " << own.toStdString();
        seen.insert(own);
    }
}
