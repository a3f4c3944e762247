// makedb SCHEMA OUTPUT: makes a new database file from a schema, replacing OUTPUT only when done.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedb SCHEMA OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream schema;
    schema << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "makedb: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path output(argv[2]);
    std::filesystem::create_directories(output.parent_path());
    const std::filesystem::path partial = output.string() + ".partial";
    // A file left by a run that was stopped would be opened as an existing database, and the
    // schema's statements would run against the tables already in it.
    std::filesystem::remove(partial);

    sqlite3 *db = nullptr;
    char *message = nullptr;
    int rc = sqlite3_open(partial.string().c_str(), &db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // A failed open leaves message null, so the text comes from the handle, which must still
        // be open when it is read.
        std::fprintf(stderr, "makedb: %s\n", message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        sqlite3_close(db);
        std::filesystem::remove(partial);
        return 1;
    }
    // The handle is closed before the rename so that OUTPUT receives a finished file.
    sqlite3_close(db);
    std::filesystem::rename(partial, output);
    return 0;
}
