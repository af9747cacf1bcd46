// Style files through the ZORASCII driver and the element list's own reading and saving:
// a file of n elements read into the element queue, and the queue saved back (durable).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_workspace.h"
#include "element_list.h"
#include "kromats/program_data.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/queues.h"

namespace bench {
namespace {

// A folder with BENCH.sty holding n data lines, written once per size.
std::filesystem::path style_fixture(std::uint32_t n) {
    std::filesystem::path dir = fixture_dir("style-" + std::to_string(n));
    if (!std::filesystem::exists(dir / "BENCH.sty")) {
        std::ofstream out(dir / "BENCH.sty", std::ios::binary);
        out << "* benchmark style\n";
        for (std::uint32_t i = 0; i < n; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "%03u,%03u,%03u,Element number %u\n", i % 256, (i * 7) % 256,
                          (i * 3) % 256, unsigned(i));
            out << line;
        }
    }
    return dir;
}

void attach_program() {
    if (!rt::ProgramMemory::attached()) rt::ProgramMemory::attach(kromats::program_image());
}

bool open_style_file() {
    kromats::data().STYLE_FILE_NAME = "BENCH.sty";
    rt::DriverExtra extra;
    extra.number = rt::open_mode::normal;
    rt::ZORASCII(rt::fn::open, kromats::data().STY_FILE, extra);
    return rt::error_code() == rt::err::none;
}

void close_style_file() { rt::ZORASCII(rt::fn::close, kromats::data().STY_FILE, {}); }

rt::QueueControlBlock& element_queue() { return kromats::data().SELECT_STYLE$TCB$MEMQUEUE; }

void read_into_queue(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    attach_program();
    EnterDir in(style_fixture(n));
    for (auto _ : state) {
        if (!open_style_file()) return state.SkipWithError("open failed");
        kromat03::read_style_file();
        close_style_file();
        state.PauseTiming();
        bool ok = rt::queue_count(element_queue()) == std::int32_t(n);
        rt::queue_free(element_queue());
        state.ResumeTiming();
        if (!ok) return state.SkipWithError("wrong element count");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void save(benchmark::State& state) {
    const auto n = std::uint32_t(state.range(0));
    attach_program();
    EnterDir in(style_fixture(n));
    if (!open_style_file()) return state.SkipWithError("open failed");
    kromat03::read_style_file();
    close_style_file();
    if (rt::queue_count(element_queue()) != std::int32_t(n)) return state.SkipWithError("wrong element count");
    for (auto _ : state) {
        // The element list saves a file it opened; the save opens it again (already open, 52).
        state.PauseTiming();
        bool ok = open_style_file();
        state.ResumeTiming();
        if (!ok) return state.SkipWithError("open failed");
        kromat03::save_style_file();
        if (rt::error_code() != rt::err::none) return state.SkipWithError("save failed");
    }
    rt::queue_free(element_queue());
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(read_into_queue)
    ->Name("style/read/kromats")
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(save)
    ->Name("style/save/kromats")
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace bench
