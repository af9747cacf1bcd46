// The catalog through the ZORRTM21 driver, as the program uses it: record-count, a page
// of 15 records along the key, duplicate-check and rebuild-keys, measured as series;
// sqlite_catalog_bench.cpp measures the same on SQLite. The durable changes and the open
// are paired round by round in catalog_change_bench.cpp.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_workspace.h"
#include "catalog_fixture.h"
#include "catalog_sizes.h"
#include "runtime/errors.h"

namespace bench {
namespace {

bool opened(benchmark::State& state, const OpenCatalog& file) {
    if (file.error()) state.SkipWithError(("open failed: " + std::to_string(file.error())).c_str());
    return file.error() == 0;
}

bool check(benchmark::State& state, const char* what) {
    if (rt::error_code() == 0) return true;
    state.SkipWithError((std::string(what) + " failed: " + std::to_string(rt::error_code())).c_str());
    return false;
}

void record_count(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!opened(state, file)) return;
    for (auto _ : state) {
        std::uint32_t count = catalog::call(rt::fn::record_count).value;
        benchmark::DoNotOptimize(count);
        if (count != n) return state.SkipWithError("wrong count");
    }
}

// A page of the list: the record at (or after) the start key and the 14 after it.
bool read_page(benchmark::State& state, const std::string& from) {
    catalog::set_record(from, "");
    catalog::call_with_key(from.empty() ? rt::fn::key_first : rt::fn::key_seek);
    if (!check(state, "seek")) return false;
    for (int i = 1; i < page_lines; ++i) {
        catalog::call_with_key(rt::fn::key_next);
        if (!check(state, "next")) return false;
    }
    return true;
}

void page_start(benchmark::State& state) {
    OpenCatalog file(std::uint32_t(state.range(0)));
    if (!opened(state, file)) return;
    for (auto _ : state) {
        if (!read_page(state, "")) return;
    }
}

void page_middle(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!opened(state, file)) return;
    const std::string middle = style_name(n / 2);
    for (auto _ : state) {
        if (!read_page(state, middle)) return;
    }
    if (catalog::record_name() != style_name(n / 2 + page_lines - 1))
        state.SkipWithError("page ended on the wrong record");
}

void duplicate_check(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!opened(state, file)) return;
    std::mt19937 random(11);
    for (auto _ : state) {
        catalog::set_record(style_name(random() % n), "");
        if (catalog::call_with_key(rt::fn::duplicate_check).value == 0) return state.SkipWithError("key not found");
    }
}

void rebuild_keys(benchmark::State& state) {
    OpenCatalog file(std::uint32_t(state.range(0)));
    if (!opened(state, file)) return;
    for (auto _ : state) {
        catalog::call(rt::fn::rebuild_keys);
        if (!check(state, "rebuild")) return;
    }
}

}  // namespace

KROMATS_CATALOG_BENCHMARK(record_count, "catalog/record-count/kromats");
KROMATS_CATALOG_BENCHMARK(page_start, "catalog/page-start/kromats");
KROMATS_CATALOG_BENCHMARK(page_middle, "catalog/page-middle/kromats");
KROMATS_CATALOG_BENCHMARK(duplicate_check, "catalog/duplicate-check/kromats");
KROMATS_CATALOG_BENCHMARK(rebuild_keys, "catalog/rebuild-keys/kromats");

}  // namespace bench
