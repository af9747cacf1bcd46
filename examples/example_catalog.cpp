// Writes the example workspace's catalog COLORS into the current directory, through the
// program's own declarations (its data block with the catalog record, file and key
// control blocks) and the indexed-file driver, so the shipped catalog is exactly what
// kromats itself would write.
// The build runs it in an empty staging directory; a catalog already there is an error.
// The catalog carries a fixed stamp instead of a random one, so that every build ships
// the same bytes (a reproducible package). Every copy of the shipped workspace shares
// its stamp whichever it is, so a fixed one takes nothing from the stamp's use.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "kromats/program_data.h"
#include "runtime/address.h"
#include "runtime/catalog_stamp.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"

namespace {

struct ExampleStyle {
    std::string_view name;         // also the stem of its file: DEFAULT -> default.sty
    std::string_view description;  // up to 25 characters
};

// One record per style file shipped in examples/.
constexpr ExampleStyle styles[] = {
    {"DEFAULT", "Template for new styles"},
    {"BLUE", "Light text on blue"},
    {"DARK", "Grey and green on black"},
};

// Any value but 0 does; this one spells "kromats" in ASCII.
constexpr std::uint64_t example_stamp = 0x6b726f6d617473;

bool failed(std::string_view step) {
    if (rt::error_code() == rt::err::none) return false;
    std::fprintf(stderr, "example catalog: %.*s failed: %u %s (%s)\n", int(step.size()), step.data(),
                 unsigned(rt::error_code()), rt::error_text().c_str(), rt::error_file().c_str());
    return true;
}

}  // namespace

int main() {
    static_assert(sizeof(kromats::CatalogRecord{}.DESCRIPTION) == 25);
    for (const ExampleStyle& s : styles)
        if (s.name.size() > 8 || s.description.size() > 25) return 2;

    // The program's data block as it starts; the catalog needs no code, so none is attached.
    static kromats::ProgramData d = kromats::initial_program_data();
    rt::ProgramMemory::attach({std::span(reinterpret_cast<std::uint8_t*>(&d), sizeof d), {}});
    rt::FileControlBlock& catalog = d.COLORS;

    rt::clear_error();
    rt::files::create_catalog_with_stamp(catalog, example_stamp);
    if (failed("create")) return 1;
    rt::DriverExtra normal_open;
    normal_open.number = rt::open_mode::normal;
    rt::ZORRTM21(rt::fn::open, catalog, normal_open);
    if (failed("open")) return 1;
    for (const ExampleStyle& s : styles) {
        d.CLR.STYLE_FILE = s.name;
        d.CLR.DESCRIPTION = s.description;
        rt::ZORRTM21(rt::fn::add_record, catalog, {});
        if (failed("adding " + std::string(s.name))) return 1;
    }
    rt::ZORRTM21(rt::fn::close, catalog, {});
    if (failed("close")) return 1;
    return 0;
}
