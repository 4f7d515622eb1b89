// Builds an installation database file from its SQL schema: mkdb <schema.sql> <file>.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdb <schema.sql> <database file>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "mkdb: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();

    const std::string target = argv[2];
    // The database is built under "<target>.building" and renamed to the target only after the
    // whole script has run, so a failing schema never leaves a half-built file under the target
    // name. Any leftover from an earlier failed run is removed first so its tables are not reused.
    const std::string temp = target + ".building";
    std::remove(temp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "mkdb: cannot create %s\n", temp.c_str());
        return 1;
    }
    char* error = nullptr;
    // sqlite3_exec runs every statement of the script in turn and stops at the first failure; the
    // message it stores in error is owned by SQLite and must be released with sqlite3_free.
    if (sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "mkdb: %s: %s\n", argv[1], error ? error : "error");
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(temp.c_str());
        return 1;
    }
    // The connection is closed before the rename so the finished file is moved, not one still open
    // for writing.
    sqlite3_close(db);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "mkdb: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
