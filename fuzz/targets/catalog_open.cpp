// The catalog opened on arbitrary data and key file bytes. Input: a 16-bit length L (low
// byte first), then L bytes of the data file COLORS, then the key file COLORS.idx.
// Whatever the bytes, the open answers a code; a file it lets the program use must be
// walkable along its key with exactly record-count records, and a record added to it
// must be there after a close and a reopen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_workspace.h"
#include "runtime/catalog_format.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"

namespace {

bool open_usable() {
    fuzz::catalog(rt::fn::open, rt::open_mode::normal);
    std::uint16_t code = fuzz::catalog_code();
    if (code == rt::err::key_file_invalid) {
        fuzz::catalog(rt::fn::rebuild_keys);
        if (fuzz::catalog_code() != rt::err::none) {
            fuzz::catalog(rt::fn::close);
            return false;
        }
        code = rt::err::none;
    }
    if (code != rt::err::none) {
        fuzz::catalog(rt::fn::close);
        return false;
    }
    return true;
}

// Walks the whole key; the keys come strictly ascending.
std::uint32_t walk() {
    std::uint32_t seen = 0;
    std::string previous;
    for (fuzz::catalog(rt::fn::key_first); rt::error_code() == rt::err::none; fuzz::catalog(rt::fn::key_next)) {
        const auto& field = fuzz::block().CLR.STYLE_FILE.chars;
        std::string key =
            rt::files::catalog::normalise_key({reinterpret_cast<const std::uint8_t*>(field), sizeof field});
        if (seen > 0 && !(previous < key)) std::abort();
        previous = key;
        if (++seen > 70000) std::abort();  // more records than the data can hold
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workspace();
    if (size < 2) return 0;
    std::size_t data_length = std::min<std::size_t>(data[0] | std::size_t(data[1]) << 8, size - 2);
    fuzz::write_file("COLORS", {data + 2, data_length});
    fuzz::write_file("COLORS.idx", {data + 2 + data_length, size - 2 - data_length});

    if (!open_usable()) return 0;
    const std::uint32_t count = fuzz::catalog(rt::fn::record_count).value;
    if (rt::error_code() != rt::err::none) std::abort();
    const std::uint32_t seen = walk();
    if (rt::error_code() == rt::err::no_record && seen != count) std::abort();

    // An acknowledged add survives a close and a reopen.
    fuzz::block().CLR.STYLE_FILE = "ZZFUZZ";
    fuzz::block().CLR.DESCRIPTION = "added by the fuzzer";
    bool present = fuzz::catalog(rt::fn::duplicate_check).value != 0;
    fuzz::catalog(rt::fn::add_record);
    const bool added = rt::error_code() == rt::err::none;
    if (added && present) std::abort();  // a duplicate was taken
    fuzz::catalog(rt::fn::close);
    if (!added) return 0;
    if (!open_usable()) std::abort();
    if (fuzz::catalog(rt::fn::record_count).value != count + 1) std::abort();
    fuzz::block().CLR.STYLE_FILE = "zzfuzz";
    if (fuzz::catalog(rt::fn::duplicate_check).value == 0) std::abort();
    fuzz::catalog(rt::fn::close);
    return 0;
}
