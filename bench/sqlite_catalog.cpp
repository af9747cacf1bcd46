/*
 * Opens the existing SQLite file for n records, sets its journal and sync modes, and returns a
 * connection the caller must close.
 */
#include "sqlite_catalog.h"

#include "catalog_fixture.h"

namespace bench {

sqlite3* open_database(std::uint32_t n) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(sqlite_catalog(n).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and it still has to be
        // released.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

}  // namespace bench
