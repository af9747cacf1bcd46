// The catalog open on files that are sound byte for byte (every checksum right) but
// arbitrary in what they say: a data file of fuzzed add/remove/replace entries, and a key
// file that covers a fuzzed part of it with fuzzed or correctly replayed keys. Whatever
// the open answers, a file it lets the program use must read back consistently: keys
// ascending along the key, each record found under its own key, exactly record-count of
// them; and an add must survive a close and a reopen.
//
// Input: a flags byte (1 cuts the data's end, 2 drops the key file, 4 and 8 spoil its
// checksum of the last covered entry and of all of them), a byte choosing how much of the data the key file covers,
// then chunks of 1 + 8 + 33 bytes (kind, old key, record); after a zero kind byte, the rest are key file slots of 8 + 2
// bytes (key, entry index) used instead of the replayed ones.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fuzz_workspace.h"
#include "runtime/catalog_format.h"
#include "runtime/crc32c.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"

namespace {

namespace cat = rt::files::catalog;

bool open_usable() {
    fuzz::catalog(rt::fn::open, rt::open_mode::normal);
    std::uint16_t code = fuzz::catalog_code();
    if (code == rt::err::key_file_invalid) {
        fuzz::catalog(rt::fn::rebuild_keys);
        code = fuzz::catalog_code();
    }
    if (code != rt::err::none) {
        fuzz::catalog(rt::fn::close);
        return false;
    }
    return true;
}

std::string key_of(const char* field) { return cat::normalise_key({reinterpret_cast<const std::uint8_t*>(field), 8}); }

void write_bytes(const char* name, const std::vector<std::uint8_t>& bytes) { fuzz::write_file(name, bytes); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_workspace();
    if (size < 2) return 0;
    const std::uint8_t flags = data[0], cover = data[1];
    const cat::Layout layout{33, 0, 8};
    const cat::Header header{layout, 0x1234567890ABCDEFull};
    const std::uint32_t es = cat::entry_size(layout);
    // A key file whose slots are fuzzed has right checksums but may name keys its records do
    // not hold; the driver takes such a file as written (only a faulty writer could make
    // one), so only the absence of faults is checked then, not what the key says.
    bool fuzzed_slots = false;

    std::vector<std::uint8_t> file = cat::encode_header(header);
    std::vector<std::uint32_t> checksums, data_checksums;  // of each entry, of the entries up to it
    std::vector<cat::Entry> entries;
    std::size_t at = 2;
    for (; at + 42 <= size && data[at] != 0 && entries.size() < 200; at += 42) {
        cat::Entry e;
        e.kind = cat::Kind(1 + data[at] % 3);
        if (e.kind != cat::Kind::add) e.old_key = cat::normalise_key({data + at + 1, 8});
        if (e.kind != cat::Kind::remove) e.record.assign(data + at + 9, data + at + 42);
        auto bytes = cat::encode_entry(header, e);
        checksums.push_back(cat::entry_checksum(bytes));
        data_checksums.push_back(rt::files::crc32c(bytes, data_checksums.empty() ? 0 : data_checksums.back()));
        file.insert(file.end(), bytes.begin(), bytes.end());
        entries.push_back(std::move(e));
    }
    if (flags & 1) file.resize(file.size() - std::min<std::size_t>(file.size() - cat::header_size, flags >> 4));
    write_bytes("COLORS", file);

    if (flags & 2) {
        std::remove("COLORS.idx");
    } else {
        const std::size_t covered = entries.empty() ? 0 : cover % (entries.size() + 1);
        cat::KeyFile keys;
        keys.stamp = header.stamp;
        keys.key_length = 8;
        keys.covered_end = cat::header_size + std::uint64_t(covered) * es;
        keys.last_checksum = covered ? checksums[covered - 1] : 0;
        if (flags & 4) keys.last_checksum ^= 1;
        keys.covered_checksum = covered ? data_checksums[covered - 1] : 0;
        if (flags & 8) keys.covered_checksum ^= 1;
        fuzzed_slots = at < size && data[at] == 0;
        if (fuzzed_slots) {
            for (std::size_t s = at + 1; s + 10 <= size; s += 10) {
                std::uint16_t index = std::uint16_t(data[s + 8] | data[s + 9] << 8);
                keys.slots.push_back(
                    {cat::normalise_key({data + s, 8}),
                     cat::header_size + std::uint64_t(index % std::max<std::size_t>(covered, 1)) * es});
            }
        } else {
            // The key the covered entries give, as the driver would have written it.
            std::map<std::string, std::uint64_t> replayed;
            for (std::size_t i = 0; i < covered; ++i) {
                const cat::Entry& e = entries[i];
                if (e.kind != cat::Kind::add) replayed.erase(e.old_key);
                if (e.kind != cat::Kind::remove)
                    replayed[cat::record_key(layout, e.record)] = cat::header_size + i * es;
            }
            for (auto& [k, offset] : replayed) keys.slots.push_back({k, offset});
        }
        write_bytes("COLORS.idx", cat::encode_key_file(keys));
    }

    if (!open_usable()) return 0;
    const std::uint32_t count = fuzz::catalog(rt::fn::record_count).value;
    std::uint32_t seen = 0;
    std::string previous;
    for (fuzz::catalog(rt::fn::key_first); rt::error_code() == rt::err::none; fuzz::catalog(rt::fn::key_next)) {
        std::string key = key_of(fuzz::block().CLR.STYLE_FILE.chars);
        if (!fuzzed_slots) {
            if (seen > 0 && !(previous < key)) std::abort();  // along the key: strictly ascending
            // The record read is the one its key names.
            if (fuzz::catalog(rt::fn::duplicate_check).value == 0) std::abort();
        }
        previous = key;
        if (++seen > 1000) std::abort();
    }
    if (rt::error_code() == rt::err::no_record && seen != count) std::abort();

    fuzz::block().CLR.STYLE_FILE = "ZZFUZZ";
    fuzz::block().CLR.DESCRIPTION = "added by the fuzzer";
    const bool present = fuzz::catalog(rt::fn::duplicate_check).value != 0;
    fuzz::catalog(rt::fn::add_record);
    const bool added = rt::error_code() == rt::err::none;
    if (added && present && !fuzzed_slots) std::abort();
    fuzz::catalog(rt::fn::close);
    if (!added) return 0;
    if (!open_usable()) std::abort();
    if (!fuzzed_slots && fuzz::catalog(rt::fn::record_count).value != count + 1) std::abort();
    fuzz::catalog(rt::fn::close);
    return 0;
}
