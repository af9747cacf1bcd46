// Style files through the ZORASCII driver and the element list's own reading and saving,
// paired round by round with their floors: a file of 100,000 elements read into the
// element queue beside one read of the whole file and a parse of its lines, and a queue of
// 1,000 saved back (durable) beside one write of the same bytes, fdatasync, rename and a
// sync of the folder.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_workspace.h"
#include "floors.h"
#include "kromat03/element_list.h"
#include "kromats/live_block.h"
#include "paired_rounds.h"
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

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void read(benchmark::State& state, std::uint32_t n) {
    PairedRounds rounds(state, "style/read/" + std::to_string(n));
    attach_program();
    const std::filesystem::path dir = style_fixture(n);
    EnterDir in(dir);
    std::vector<ParsedElement> parsed;
    const std::vector<Side> sides = {
        {measured_side,
         [] {
             if (!open_style_file()) return false;
             kromat03::read_style_file();
             close_style_file();
             return true;
         },
         [n] {
             const bool all = rt::queue_count(element_queue()) == std::int32_t(n);
             rt::queue_free(element_queue());
             return all;
         }},
        {"floor", [&] { return read_and_parse(dir / "BENCH.sty", parsed); }, [&] { return parsed.size() == n; }},
    };
    if (!rounds.warm_up(sides)) return;
    for (auto _ : state)
        if (!rounds.run(sides)) return;
}

void save(benchmark::State& state, std::uint32_t n) {
    PairedRounds rounds(state, "style/save/" + std::to_string(n));
    attach_program();
    const std::filesystem::path dir = style_fixture(n);
    EnterDir in(dir);
    if (!open_style_file()) return rounds.fail("open failed");
    kromat03::read_style_file();
    close_style_file();
    if (rt::queue_count(element_queue()) != std::int32_t(n)) return rounds.fail("wrong element count");
    // The floor writes what the Save writes.
    if (!open_style_file()) return rounds.fail("open failed");
    if (!kromat03::save_style_file()) return rounds.fail("save failed");
    const std::string saved = contents(dir / "BENCH.sty");
    const std::filesystem::path floor_file = fixture_dir("style-floor-" + std::to_string(n)) / "BENCH.sty";
    const std::vector<Side> sides = {
        {measured_side, [] { return kromat03::save_style_file(); },
         // The element list saves a file it opened; the save closes it.
         [] { return open_style_file(); }},
        {"floor", [&] { return replace_file(floor_file, saved); }},
    };
    if (!open_style_file()) return rounds.fail("open failed");
    if (rounds.warm_up(sides)) {
        for (auto _ : state)
            if (!rounds.run(sides)) break;
    }
    close_style_file();
    rt::queue_free(element_queue());
}

[[maybe_unused]] const bool registered = [] {
    register_paired("style/read/100000", 15, [](benchmark::State& s) { read(s, 100000); });
    register_paired("style/save/1000", 60, [](benchmark::State& s) { save(s, 1000); });
    return true;
}();

}  // namespace
}  // namespace bench
