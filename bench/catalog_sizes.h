#pragma once
// What both sides of the catalog benchmarks share: the sizes, the page length and the
// names of records added during a run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "kromats/program_data.h"

namespace bench {

inline constexpr int page_lines = 15;  // lines of the catalog list

// A name that no fixture record has, just after the fixture record `after` along the key
// (fixture names step by 10): changes land anywhere in the key, not only at its end.
inline std::string new_style_name(std::uint32_t after) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "S%07u", unsigned(10 * after + 5));
    return buf;
}

}  // namespace bench

#define KROMATS_CATALOG_BENCHMARK(function, name) \
    BENCHMARK(function)->Name(name)->Arg(100)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMicrosecond)
