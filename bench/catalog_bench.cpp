// The catalog through the ZORRTM21 driver, as the program uses it: open, record-count,
// a page of 15 records along the key, durable add/update/delete, duplicate-check and
// rebuild-keys. sqlite_catalog_bench.cpp measures the same operations on SQLite.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench_workspace.h"
#include "catalog_fixture.h"
#include "catalog_sizes.h"
#include "runtime/errors.h"

namespace bench {
namespace {

// The catalog of n records, open in the program's normal mode while the object lives.
class OpenCatalog {
public:
    explicit OpenCatalog(std::uint32_t n) : in_(kromats_catalog(n)) { code_ = catalog::open(rt::open_mode::normal); }
    ~OpenCatalog() { catalog::close(); }
    bool ok(benchmark::State& state) const {
        if (code_) state.SkipWithError(("open failed: " + std::to_string(code_)).c_str());
        return code_ == 0;
    }

private:
    EnterDir in_;
    std::uint16_t code_ = 0;
};

bool check(benchmark::State& state, const char* what) {
    if (rt::error_code() == 0) return true;
    state.SkipWithError((std::string(what) + " failed: " + std::to_string(rt::error_code())).c_str());
    return false;
}

void open(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    EnterDir in(kromats_catalog(n));
    for (auto _ : state) {
        if (catalog::open(rt::open_mode::normal)) return void(check(state, "open"));
        state.PauseTiming();
        catalog::close();
        state.ResumeTiming();
    }
}

void record_count(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!file.ok(state)) return;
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
    if (!file.ok(state)) return;
    for (auto _ : state) {
        if (!read_page(state, "")) return;
    }
}

void page_middle(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!file.ok(state)) return;
    const std::string middle = style_name(n / 2);
    for (auto _ : state) {
        if (!read_page(state, middle)) return;
    }
    if (catalog::record_name() != style_name(n / 2 + page_lines - 1))
        state.SkipWithError("page ended on the wrong record");
}

void add(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!file.ok(state)) return;
    std::mt19937 random(3);
    for (auto _ : state) {
        catalog::set_record(new_style_name(random() % n), "Added by the benchmark");
        catalog::call(rt::fn::add_record);
        state.PauseTiming();
        bool ok = check(state, "add");
        if (ok) {
            catalog::call(rt::fn::delete_record);  // the added record is the current one
            ok = check(state, "delete");
        }
        state.ResumeTiming();
        if (!ok) return;
    }
}

void update(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!file.ok(state)) return;
    std::mt19937 random(7);
    std::uint32_t serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        catalog::set_record(style_name(random() % n), "");
        catalog::call_with_key(rt::fn::key_seek);
        bool ok = check(state, "seek");
        kromats::data().CLR.DESCRIPTION = "Changed " + std::to_string(serial++);
        state.ResumeTiming();
        if (!ok) return;
        catalog::call(rt::fn::update_record);
        if (!check(state, "update")) return;
    }
}

void remove(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!file.ok(state)) return;
    std::mt19937 random(5);
    for (auto _ : state) {
        state.PauseTiming();
        catalog::set_record(new_style_name(random() % n), "To be deleted");
        catalog::call(rt::fn::add_record);
        bool ok = check(state, "add");
        state.ResumeTiming();
        if (!ok) return;
        catalog::call(rt::fn::delete_record);
        if (!check(state, "delete")) return;
    }
}

void duplicate_check(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    OpenCatalog file(n);
    if (!file.ok(state)) return;
    std::mt19937 random(11);
    for (auto _ : state) {
        catalog::set_record(style_name(random() % n), "");
        if (catalog::call_with_key(rt::fn::duplicate_check).value == 0) return state.SkipWithError("key not found");
    }
}

void rebuild_keys(benchmark::State& state) {
    OpenCatalog file(std::uint32_t(state.range(0)));
    if (!file.ok(state)) return;
    for (auto _ : state) {
        catalog::call(rt::fn::rebuild_keys);
        if (!check(state, "rebuild")) return;
    }
}

}  // namespace

KROMATS_CATALOG_BENCHMARK(open, "catalog/open/kromats");
KROMATS_CATALOG_BENCHMARK(record_count, "catalog/record-count/kromats");
KROMATS_CATALOG_BENCHMARK(page_start, "catalog/page-start/kromats");
KROMATS_CATALOG_BENCHMARK(page_middle, "catalog/page-middle/kromats");
KROMATS_CATALOG_BENCHMARK(add, "catalog/add/kromats");
KROMATS_CATALOG_BENCHMARK(update, "catalog/update/kromats");
KROMATS_CATALOG_BENCHMARK(remove, "catalog/delete/kromats");
KROMATS_CATALOG_BENCHMARK(duplicate_check, "catalog/duplicate-check/kromats");
KROMATS_CATALOG_BENCHMARK(rebuild_keys, "catalog/rebuild-keys/kromats");

}  // namespace bench
