#pragma once
// SQLite holding the catalog's records (sqlite_catalog() in catalog_fixture.h builds the
// file): statements and the database as the SQLite side of the catalog figures uses them,
// with synchronous=FULL and journal_mode=WAL.
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace bench {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int i, const std::string& text) {
        sqlite3_bind_text(stmt_, i, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return sqlite3_step(stmt_); }
    void reset() { sqlite3_reset(stmt_); }
    sqlite3_stmt* get() { return stmt_; }

    // Runs a statement that returns no rows; true on success.
    bool run() {
        int rc = step();
        reset();
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The database of n records opened as the figures use it; null when it could not be opened.
sqlite3* open_database(std::uint32_t n);

class Database {
public:
    explicit Database(std::uint32_t n) : db_(open_database(n)) {}
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    sqlite3* get() const { return db_; }
    bool ok() const { return db_ != nullptr; }

private:
    sqlite3* db_;
};

}  // namespace bench
