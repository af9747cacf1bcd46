// The peer of catalog_bench.cpp: the same records and operations on SQLite, with a
// unique case-insensitive index on the style name, one transaction per change,
// synchronous=FULL and journal_mode=WAL.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>
#include <string>

#include "catalog_fixture.h"
#include "catalog_sizes.h"

namespace bench {
namespace {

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

sqlite3* open_database(std::uint32_t n) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(sqlite_catalog(n).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

class Database {
public:
    explicit Database(std::uint32_t n) : db_(open_database(n)) {}
    ~Database() { sqlite3_close(db_); }
    sqlite3* get() const { return db_; }
    bool ok(benchmark::State& state) const {
        if (!db_) state.SkipWithError("sqlite open failed");
        return db_ != nullptr;
    }

private:
    sqlite3* db_;
};

void open(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    sqlite_catalog(n);
    for (auto _ : state) {
        sqlite3* db = open_database(n);
        // SQLite reads the schema lazily: preparing a statement completes the open.
        sqlite3_stmt* stmt = nullptr;
        if (!db || sqlite3_prepare_v2(db, "SELECT count(*) FROM styles", -1, &stmt, nullptr) != SQLITE_OK)
            return state.SkipWithError("sqlite open failed");
        state.PauseTiming();
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void record_count(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!db.ok(state)) return;
    Statement count(db.get(), "SELECT count(*) FROM styles");
    for (auto _ : state) {
        if (count.step() != SQLITE_ROW || sqlite3_column_int64(count.get(), 0) != n)
            return state.SkipWithError("wrong count");
        count.reset();
    }
}

bool read_page(benchmark::State& state, Statement& page) {
    int rows = 0;
    while (page.step() == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(page.get(), 0));
        benchmark::DoNotOptimize(sqlite3_column_text(page.get(), 1));
        ++rows;
    }
    page.reset();
    if (rows != page_lines) state.SkipWithError("short page");
    return rows == page_lines;
}

void page_start(benchmark::State& state) {
    Database db(std::uint32_t(state.range(0)));
    if (!db.ok(state)) return;
    Statement page(db.get(), "SELECT style_file, description FROM styles ORDER BY style_file COLLATE NOCASE LIMIT 15");
    for (auto _ : state) {
        if (!read_page(state, page)) return;
    }
}

void page_middle(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!db.ok(state)) return;
    Statement page(db.get(),
                   "SELECT style_file, description FROM styles WHERE style_file >= ?1 COLLATE NOCASE "
                   "ORDER BY style_file COLLATE NOCASE LIMIT 15");
    page.bind(1, style_name(n / 2));
    for (auto _ : state) {
        if (!read_page(state, page)) return;
    }
}

void add(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!db.ok(state)) return;
    Statement insert(db.get(), "INSERT INTO styles VALUES(?1, ?2)");
    Statement erase(db.get(), "DELETE FROM styles WHERE style_file = ?1 COLLATE NOCASE");
    std::mt19937 random(3);
    for (auto _ : state) {
        std::string name = new_style_name(random() % n);
        if (!insert.bind(1, name).bind(2, "Added by the benchmark").run()) return state.SkipWithError("insert failed");
        state.PauseTiming();
        bool ok = erase.bind(1, name).run();
        state.ResumeTiming();
        if (!ok) return state.SkipWithError("delete failed");
    }
}

void update(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!db.ok(state)) return;
    Statement change(db.get(), "UPDATE styles SET description = ?2 WHERE style_file = ?1 COLLATE NOCASE");
    std::mt19937 random(7);
    std::uint32_t serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change.bind(1, style_name(random() % n)).bind(2, "Changed " + std::to_string(serial++));
        state.ResumeTiming();
        if (!change.run() || sqlite3_changes(db.get()) != 1) return state.SkipWithError("update failed");
    }
}

void remove(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!db.ok(state)) return;
    Statement insert(db.get(), "INSERT INTO styles VALUES(?1, ?2)");
    Statement erase(db.get(), "DELETE FROM styles WHERE style_file = ?1 COLLATE NOCASE");
    std::mt19937 random(5);
    for (auto _ : state) {
        state.PauseTiming();
        std::string name = new_style_name(random() % n);
        bool ok = insert.bind(1, name).bind(2, "To be deleted").run();
        erase.bind(1, name);
        state.ResumeTiming();
        if (!ok) return state.SkipWithError("insert failed");
        if (!erase.run() || sqlite3_changes(db.get()) != 1) return state.SkipWithError("delete failed");
    }
}

void duplicate_check(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!db.ok(state)) return;
    Statement probe(db.get(), "SELECT 1 FROM styles WHERE style_file = ?1 COLLATE NOCASE");
    std::mt19937 random(11);
    for (auto _ : state) {
        probe.bind(1, style_name(random() % n));
        int rc = probe.step();
        probe.reset();
        if (rc != SQLITE_ROW) return state.SkipWithError("key not found");
    }
}

void rebuild_keys(benchmark::State& state) {
    Database db(std::uint32_t(state.range(0)));
    if (!db.ok(state)) return;
    Statement reindex(db.get(), "REINDEX styles_key");
    for (auto _ : state) {
        if (!reindex.run()) return state.SkipWithError("reindex failed");
    }
}

}  // namespace

KROMATS_CATALOG_BENCHMARK(open, "catalog/open/sqlite");
KROMATS_CATALOG_BENCHMARK(record_count, "catalog/record-count/sqlite");
KROMATS_CATALOG_BENCHMARK(page_start, "catalog/page-start/sqlite");
KROMATS_CATALOG_BENCHMARK(page_middle, "catalog/page-middle/sqlite");
KROMATS_CATALOG_BENCHMARK(add, "catalog/add/sqlite");
KROMATS_CATALOG_BENCHMARK(update, "catalog/update/sqlite");
KROMATS_CATALOG_BENCHMARK(remove, "catalog/delete/sqlite");
KROMATS_CATALOG_BENCHMARK(duplicate_check, "catalog/duplicate-check/sqlite");
KROMATS_CATALOG_BENCHMARK(rebuild_keys, "catalog/rebuild-keys/sqlite");

}  // namespace bench
