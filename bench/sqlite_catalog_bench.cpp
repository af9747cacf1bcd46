// The peer of catalog_bench.cpp: the same records and reads on SQLite, with a unique
// case-insensitive index on the style name (the durable changes and the open are paired
// round by round in catalog_change_bench.cpp).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "catalog_fixture.h"
#include "catalog_sizes.h"
#include "sqlite_catalog.h"

namespace bench {
namespace {

// SkipWithError does not leave the benchmark function, so the caller has to return when this is
// false.
bool opened(benchmark::State& state, const Database& db) {
    if (!db.ok()) state.SkipWithError("sqlite open failed");
    return db.ok();
}

void record_count(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!opened(state, db)) return;
    // Declared after the database, so it is finalized first; sqlite3_close refuses a connection
    // that still has statements.
    Statement count(db.get(), "SELECT count(*) FROM styles");
    for (auto _ : state) {
        if (count.step() != SQLITE_ROW || sqlite3_column_int64(count.get(), 0) != n)
            return state.SkipWithError("wrong count");
        // Without the reset the next step would carry on past the single row instead of running
        // the query again.
        count.reset();
    }
}

bool read_page(benchmark::State& state, Statement& page) {
    int rows = 0;
    while (page.step() == SQLITE_ROW) {
        // Both columns are fetched so that the figure includes getting the text out, not just
        // finding the rows.
        benchmark::DoNotOptimize(sqlite3_column_text(page.get(), 0));
        benchmark::DoNotOptimize(sqlite3_column_text(page.get(), 1));
        ++rows;
    }
    page.reset();
    // The LIMIT 15 written in both page queries has to agree with page_lines, or each read fails
    // here.
    if (rows != page_lines) state.SkipWithError("short page");
    return rows == page_lines;
}

void page_start(benchmark::State& state) {
    Database db(std::uint32_t(state.range(0)));
    if (!opened(state, db)) return;
    Statement page(db.get(), "SELECT style_file, description FROM styles ORDER BY style_file COLLATE NOCASE LIMIT 15");
    for (auto _ : state) {
        if (!read_page(state, page)) return;
    }
}

void page_middle(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!opened(state, db)) return;
    // The NOCASE collation on both the comparison and the order has to match the index's for
    // SQLite to seek to the key and read on without sorting.
    Statement page(db.get(),
                   "SELECT style_file, description FROM styles WHERE style_file >= ?1 COLLATE NOCASE "
                   "ORDER BY style_file COLLATE NOCASE LIMIT 15");
    // Bound once, since a reset keeps the bindings: with n = 100,000 each pass starts at
    // style_name(50000).
    page.bind(1, style_name(n / 2));
    for (auto _ : state) {
        if (!read_page(state, page)) return;
    }
}

void duplicate_check(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    Database db(n);
    if (!opened(state, db)) return;
    Statement probe(db.get(), "SELECT 1 FROM styles WHERE style_file = ?1 COLLATE NOCASE");
    // The fixed seed makes each call of this function probe the same sequence of keys.
    std::mt19937 random(11);
    for (auto _ : state) {
        // The remainder lies in 0 to n - 1, so each name is expected to exist and a miss is
        // reported as an error. Making and binding the name are part of the measured time.
        probe.bind(1, style_name(random() % n));
        int rc = probe.step();
        // The reset comes before the next bind, which SQLite rejects on a statement still in
        // progress.
        probe.reset();
        if (rc != SQLITE_ROW) return state.SkipWithError("key not found");
    }
}

void rebuild_keys(benchmark::State& state) {
    Database db(std::uint32_t(state.range(0)));
    if (!opened(state, db)) return;
    // Given an index name, REINDEX rebuilds that index alone.
    Statement reindex(db.get(), "REINDEX styles_key");
    for (auto _ : state) {
        if (!reindex.run()) return state.SkipWithError("reindex failed");
    }
}

}  // namespace

// The functions take the record count from state.range(0), so the registration has to supply that
// argument.
KROMATS_CATALOG_BENCHMARK(record_count, "catalog/record-count/sqlite");
KROMATS_CATALOG_BENCHMARK(page_start, "catalog/page-start/sqlite");
KROMATS_CATALOG_BENCHMARK(page_middle, "catalog/page-middle/sqlite");
KROMATS_CATALOG_BENCHMARK(duplicate_check, "catalog/duplicate-check/sqlite");
KROMATS_CATALOG_BENCHMARK(rebuild_keys, "catalog/rebuild-keys/sqlite");

}  // namespace bench
