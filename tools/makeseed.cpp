// Builds the seed library file from its SQL source: makeseed <source.sql> <out.db>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// Exit status is 2 for wrong usage, 1 for a failed step and 0 once the rename has succeeded.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source.sql> <out.db>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "makeseed: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();

    const std::string target = argv[2];
    // Sits beside the target, e.g. out.db.tmp for out.db, so the final rename stays within one
    // directory.
    const std::string temp = target + ".tmp";
    // SQLite would open a leftover file as an existing database and run the script on top of its
    // old contents.
    std::remove(temp.c_str());
    sqlite3 *db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "makeseed: cannot create %s\n", temp.c_str());
        return 1;
    }
    char *error = nullptr;
    // Runs the statements in order and stops at the first error.
    const int rc = sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "makeseed: %s\n", error ? error : "unknown error");
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(temp.c_str());
        return 1;
    }
    // Closing releases the file handle before the file is renamed.
    sqlite3_close(db);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::fprintf(stderr, "makeseed: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
