// The catalog COLORS through the indexed-file driver ZORRTM21, opened to read beside
// anyone and walked along its key.
#include <memory>
#include <new>
#include <string_view>

#include "handles.h"
#include "kromats.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime_visit.h"
#include "texts.h"

namespace libkromats {
namespace {

[[nodiscard]] std::uint16_t call(VisitBlock& b, std::uint8_t function, std::uint32_t number = 0) {
    rt::clear_error();
    rt::ZORRTM21(function, b.program.COLORS, {number, rt::ProgramMemory::address_of(&b.program.CLR$STYLE_KEY), {}});
    return rt::error_code();
}

kromats_status list_catalog(VisitBlock& b, kromats_catalog& catalog) {
    // The verdicts of kromats' own open: a missing catalog, an invalid key file (46) and
    // unusable data (47) come back as they are. Reading never creates or repairs.
    if (const kromats_status opened = status_of(call(b, rt::fn::open, rt::open_mode::shared_read));
        opened != KROMATS_OK) {
        (void)call(b, rt::fn::close);  // an invalid key file leaves the block half open
        return opened;
    }
    // Read only: nothing of the file depends on the close.
    const AtScopeEnd closing([&] { (void)call(b, rt::fn::close); });
    std::uint16_t code = call(b, rt::fn::key_first);
    for (; code == rt::err::none; code = call(b, rt::fn::key_next))
        catalog.entries.push_back(
            {shown_utf8(b.program.CLR.STYLE_FILE.view()), shown_utf8(b.program.CLR.DESCRIPTION.view())});
    return code == rt::err::no_record ? KROMATS_OK : status_of(code);
}

}  // namespace
}  // namespace libkromats

using namespace libkromats;

extern "C" {

kromats_status kromats_catalog_read(const char* directory, kromats_catalog** catalog) {
    if (catalog) *catalog = nullptr;
    if (!directory || !catalog) return KROMATS_INVALID_ARGUMENT;
    return without_exceptions([&] { return read_into(directory, catalog, list_catalog); });
}

void kromats_catalog_free(kromats_catalog* catalog) { delete catalog; }

size_t kromats_catalog_count(const kromats_catalog* catalog) { return catalog ? catalog->entries.size() : 0; }

const char* kromats_catalog_name(const kromats_catalog* catalog, size_t index) {
    return catalog && index < catalog->entries.size() ? catalog->entries[index].name.c_str() : nullptr;
}

const char* kromats_catalog_description(const kromats_catalog* catalog, size_t index) {
    return catalog && index < catalog->entries.size() ? catalog->entries[index].description.c_str() : nullptr;
}

}  // extern "C"
