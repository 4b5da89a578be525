// The data-source mode read from the context's text: the six products'
// names exactly as written; anything else (other case, blanks, empty) reads
// the recorder's databases like TS1000 but is none of the named modes.
#include "viewer/datasource.h"

#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

TEST(DataSourceMode, ParsedFromTheContextText) {
    const struct {
        const char* text;
        DataSource source;
        bool recorder, client;
    } cases[] = {
        {"TS1000", DataSource::Ts1000, true, false},
        {"TS1000+", DataSource::Ts1000Plus, true, false},
        {"KRVT", DataSource::Krvt, true, false},
        {"MINARO", DataSource::Minaro, false, false},
        {"ZHQ", DataSource::Zhq, false, true},
        {"WNC", DataSource::Wnc, false, true},
        {"", DataSource::Other, true, false},
        {"minaro", DataSource::Other, true, false},
        {"Minaro", DataSource::Other, true, false},
        {"zhq", DataSource::Other, true, false},
        {"wnc", DataSource::Other, true, false},
        {"ts1000", DataSource::Other, true, false},
        {"krvt", DataSource::Other, true, false},
        {" MINARO", DataSource::Other, true, false},
        {"MINARO ", DataSource::Other, true, false},
        {"ZHQ\t", DataSource::Other, true, false},
        {" WNC ", DataSource::Other, true, false},
        {"TS1000 ", DataSource::Other, true, false},
        {"TS1000++", DataSource::Other, true, false},
        {"LAB", DataSource::Other, true, false},
    };
    for (const auto& c : cases) {
        const DataSource s = dataSourceOf(QString::fromLatin1(c.text));
        EXPECT_EQ(s, c.source) << '"' << c.text << '"';
        EXPECT_EQ(isRecorderSource(s), c.recorder) << '"' << c.text << '"';
        EXPECT_EQ(isSupervisionClient(s), c.client) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tarsel::viewer
