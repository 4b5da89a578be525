/*
 * Maps the config.ini mode text to a DataSource by exact comparison with a fixed table. Any text
 * not in the table, including other case or blanks, is Other.
 */
#include "viewer/datasource.h"

namespace tarsel::viewer {

DataSource dataSourceOf(const QString& mode) {
    static const struct {
        const char* text;
        DataSource source;
    } kModes[] = {
        {"TS1000", DataSource::Ts1000}, {"TS1000+", DataSource::Ts1000Plus}, {"KRVT", DataSource::Krvt},
        {"MINARO", DataSource::Minaro}, {"ZHQ", DataSource::Zhq},            {"WNC", DataSource::Wnc},
    };
    for (const auto& m : kModes)
        if (mode == QLatin1String(m.text)) return m.source;
    return DataSource::Other;
}

}  // namespace tarsel::viewer
