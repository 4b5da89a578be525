// tarsel-mkdb <schema.sql> <out.mdb>: writes one database template from its
// schema text. Build step only; the program never creates tables itself.
#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarsel-mkdb <schema.sql> <out.mdb>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();
    std::filesystem::path out(argv[2]);
    std::filesystem::create_directories(out.parent_path());
    // The schema is built in "<out>.tmp", removed first so that no tables from an earlier run
    // remain, and is renamed over the output only on success. A failing statement therefore leaves
    // no half-built template.
    std::filesystem::path tmp = out;
    tmp += ".tmp";
    std::filesystem::remove(tmp);
    try {
        {
            // Scoped so that the database is closed before the rename below.
            SQLite::Database db(tmp.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(sql.str());
        }
        std::filesystem::rename(tmp, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        std::filesystem::remove(tmp);
        return 1;
    }
    return 0;
}
