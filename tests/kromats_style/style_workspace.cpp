/*
 * Builds a catalog through the indexed-file driver: it attaches fresh program data as the driver's
 * memory, creates and opens COLORS, adds the records, then closes and detaches. Each driver call
 * is followed by an error check that ends the function on failure.
 */
#include "style_workspace.h"

#include <cstdint>
#include <span>

#include "kromats/program_data.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/program.h"

namespace style_tool {

void write_catalog(const Records& records) {
    static kromats::ProgramData d;
    // The data is static, so this resets what an earlier call left in it.
    d = kromats::initial_program_data();
    rt::ProgramMemory::attach({rt::bytes_of(d), {}});
    rt::ZORRTM21(rt::fn::create, d.COLORS, {});
    ASSERT_EQ(rt::error_code(), rt::err::none) << rt::error_text();
    rt::ZORRTM21(rt::fn::open, d.COLORS, {rt::open_mode::normal, {}, {}});
    ASSERT_EQ(rt::error_code(), rt::err::none) << rt::error_text();
    for (const auto& [name, description] : records) {
        d.CLR.STYLE_FILE = name;
        d.CLR.DESCRIPTION = description;
        rt::ZORRTM21(rt::fn::add_record, d.COLORS, {});
        ASSERT_EQ(rt::error_code(), rt::err::none) << name << ": " << rt::error_text();
    }
    rt::ZORRTM21(rt::fn::close, d.COLORS, {});
    ASSERT_EQ(rt::error_code(), rt::err::none) << rt::error_text();
    rt::ProgramMemory::detach();
}

}  // namespace style_tool
