/*
 * Turns the catalog's header, entries, key file and damage mark into bytes and back, with integers
 * stored least significant byte first whatever the host's order. Each form carries a checksum, and
 * the decoders hand out no values when it or a field check fails. The header's stamp ties the rest
 * together: it seeds the entry checksums and is written into the key file and the damage mark. A
 * key file is first split by key_file_parts, which leaves its checksum to be compared later,
 * either by decode_key_file or, block by block, by check_key_file.
 */
#include "runtime/catalog_format.h"

#include <algorithm>
#include <cstring>

#include "checksum.h"
#include "runtime/crc32c.h"

namespace rt::files::catalog {

namespace {
constexpr char data_magic[8] = {'K', 'R', 'M', 'C', 'A', 'T', 0, 1};
constexpr char key_magic[8] = {'K', 'R', 'M', 'K', 'I', 'X', 0, 2};
constexpr char damage_magic[8] = {'K', 'R', 'M', 'K', 'D', 'M', 0, 1};
constexpr std::size_t key_file_overhead = 40 + 4;  // fields before the slots, the CRC after them
constexpr std::size_t damage_mark_size = 8 + 8 + 4;
constexpr std::uint32_t entry_tag = 0x314E454B;
constexpr std::uint32_t version = 1;

// Does not grow the buffer: `out` must already reach at + 4. 0x01020304 is stored as 04 03 02 01.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}
void put64(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t get32(std::span<const std::uint8_t> in, std::size_t at) {
    std::uint32_t v = 0;
    // The cast comes before the shift because a byte promotes to signed int, where 0x80 << 24
    // would reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(in[at + i]) << (8 * i);
    return v;
}
std::uint64_t get64(std::span<const std::uint8_t> in, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(in[at + i]) << (8 * i);
    return v;
}
// Folds both halves of the stamp into the seed, so 0x0000000100000002 gives 3. Writing and
// checking an entry must use the same seed, or the checksums differ.
std::uint32_t stamp_seed(std::uint64_t stamp) { return std::uint32_t(stamp ^ (stamp >> 32)); }
}  // namespace

std::vector<std::uint8_t> encode_header(const Header& h) {
    // The zero fill matters: bytes 32 to 59 are never set but are covered by the checksum at 60.
    std::vector<std::uint8_t> out(header_size, 0);
    std::memcpy(out.data(), data_magic, 8);
    put32(out, 8, version);
    put32(out, 12, h.layout.record_length);
    put32(out, 16, h.layout.key_position);
    put32(out, 20, h.layout.key_length);
    put64(out, 24, h.stamp);
    put32(out, 60, crc32(std::span(out).first(60)));
    return out;
}

std::optional<Header> decode_header(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < header_size || std::memcmp(bytes.data(), data_magic, 8) != 0) return std::nullopt;
    if (get32(bytes, 60) != crc32(bytes.first(60)) || get32(bytes, 8) != version) return std::nullopt;
    Header h;
    h.layout = {get32(bytes, 12), get32(bytes, 16), get32(bytes, 20)};
    h.stamp = get64(bytes, 24);
    const Layout& l = h.layout;
    // The sum is taken in 64 bits: position 0xFFFFFFFF plus length 2 would wrap to 1 in 32 bits
    // and pass. record_key relies on the key lying inside the record.
    if (l.record_length == 0 || l.key_length == 0 || std::uint64_t(l.key_position) + l.key_length > l.record_length ||
        l.record_length > 0xFFFF)
        return std::nullopt;
    return h;
}

std::vector<std::uint8_t> encode_entry(const Header& h, const Entry& e) {
    const Layout& l = h.layout;
    std::vector<std::uint8_t> out(entry_size(l), 0);
    put32(out, 0, entry_tag);
    out[4] = std::uint8_t(e.kind);
    // A key or record longer than its field is cut and a shorter one is followed by zeros, so
    // entries of one layout all have the same size. With a key length of 10 the old key takes
    // bytes 8 to 17 and the record starts at 18.
    std::copy_n(e.old_key.begin(), std::min<std::size_t>(e.old_key.size(), l.key_length), out.begin() + 8);
    std::copy_n(e.record.begin(), std::min<std::size_t>(e.record.size(), l.record_length),
                out.begin() + 8 + l.key_length);
    put32(out, out.size() - 4, crc32(std::span(out).first(out.size() - 4), stamp_seed(h.stamp)));
    return out;
}

// Needs at least four bytes, since the unsigned subtraction would wrap below that; entry_is_sound
// compares the size before it calls this.
std::uint32_t entry_checksum(std::span<const std::uint8_t> bytes) { return get32(bytes, bytes.size() - 4); }

bool entry_is_sound(const Header& h, std::span<const std::uint8_t> bytes) {
    if (bytes.size() != entry_size(h.layout) || get32(bytes, 0) != entry_tag) return false;
    if (bytes[4] < std::uint8_t(Kind::add) || bytes[4] > std::uint8_t(Kind::replace)) return false;
    return entry_checksum(bytes) == crc32(bytes.first(bytes.size() - 4), stamp_seed(h.stamp));
}

std::optional<Entry> decode_entry(const Header& h, std::span<const std::uint8_t> bytes) {
    const Layout& l = h.layout;
    if (!entry_is_sound(h, bytes)) return std::nullopt;
    Entry e;
    e.kind = Kind(bytes[4]);
    auto old_key = bytes.subspan(8, l.key_length);
    auto record = bytes.subspan(8 + l.key_length, l.record_length);
    // Fills in just the fields the kind uses; an add comes back with an empty old key, whatever
    // bytes stand in that field.
    switch (e.kind) {
    case Kind::add: e.record.assign(record.begin(), record.end()); break;
    case Kind::remove: e.old_key.assign(old_key.begin(), old_key.end()); break;
    case Kind::replace:
        e.old_key.assign(old_key.begin(), old_key.end());
        e.record.assign(record.begin(), record.end());
        break;
    default: return std::nullopt;
    }
    return e;
}

// Keeps the field's length, so keys of one layout stay equally long. Trailing blanks and zero
// bytes both become blanks and a to z become capitals: "ab", a zero byte and a blank give "AB" and
// two blanks. A zero byte before the last other character stays.
std::string normalise_key(std::span<const std::uint8_t> field) {
    std::string key(field.begin(), field.end());
    std::size_t end = key.size();
    while (end > 0 && (key[end - 1] == ' ' || key[end - 1] == 0)) --end;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (i >= end) key[i] = ' ';
        else if (key[i] >= 'a' && key[i] <= 'z') key[i] = char(key[i] - 'a' + 'A');
    }
    return key;
}

std::string record_key(const Layout& l, std::span<const std::uint8_t> record) {
    return normalise_key(record.subspan(l.key_position, l.key_length));
}

std::uint64_t max_key_file_size(const Layout& l, std::uint64_t data_size) {
    // An incomplete entry at the end is rounded away, and data no longer than the header counts as
    // none, which also keeps the subtraction from wrapping.
    const std::uint64_t entries = data_size > header_size ? (data_size - header_size) / entry_size(l) : 0;
    // The bound is one slot per entry: with a key length of 10, three entries allow 44 + 3 * 18 =
    // 98 bytes.
    return key_file_overhead + entries * (std::uint64_t(l.key_length) + 8);
}

std::vector<std::uint8_t> encode_damage_mark(std::uint64_t stamp) {
    std::vector<std::uint8_t> out(damage_mark_size, 0);
    std::memcpy(out.data(), damage_magic, 8);
    put64(out, 8, stamp);
    put32(out, 16, crc32(std::span(out).first(16)));
    return out;
}

bool is_damage_mark(std::span<const std::uint8_t> bytes, std::uint64_t stamp) {
    return bytes.size() == damage_mark_size && std::memcmp(bytes.data(), damage_magic, 8) == 0 &&
           get64(bytes, 8) == stamp && get32(bytes, 16) == crc32(bytes.first(16));
}

// The slots come from `keys`; k.slots is not looked at. k.key_length must be the length used in
// `keys`, or the size test in key_file_parts fails on reading.
std::vector<std::uint8_t> encode_key_file(const KeyFile& k, const KeyArray& keys) {
    const std::size_t slots = keys.raw_size();
    std::vector<std::uint8_t> out(key_file_overhead + slots, 0);
    std::memcpy(out.data(), key_magic, 8);
    put64(out, 8, k.stamp);
    put64(out, 16, k.covered_end);
    put32(out, 24, k.last_checksum);
    put32(out, 28, std::uint32_t(keys.size()));
    put32(out, 32, k.key_length);
    put32(out, 36, k.covered_checksum);
    keys.copy_raw(std::span(out).subspan(40, slots));
    const std::size_t at = 40 + slots;
    put32(out, at, crc32c(std::span(out).first(at)));
    return out;
}

std::vector<std::uint8_t> encode_key_file(const KeyFile& k) {
    KeyArray keys(k.key_length);
    keys.reserve(k.slots.size());
    for (const KeySlot& s : k.slots) keys.push_back(s.key, s.offset);
    return encode_key_file(k, keys);
}

// The spans returned point into `bytes`, which must outlive them, and fields.slots stays empty.
std::optional<KeyFileParts> key_file_parts(std::span<const std::uint8_t> bytes) {
    // A key file of the first version (another magic, no checksum of the data) is no key
    // file of this catalog any more: it is rebuilt from the data like any other.
    if (bytes.size() < key_file_overhead || std::memcmp(bytes.data(), key_magic, 8) != 0) return std::nullopt;
    KeyFileParts parts;
    KeyFile& k = parts.fields;
    k.stamp = get64(bytes, 8);
    k.covered_end = get64(bytes, 16);
    k.last_checksum = get32(bytes, 24);
    k.key_length = get32(bytes, 32);
    k.covered_checksum = get32(bytes, 36);
    std::uint64_t count = get32(bytes, 28);
    if (k.key_length == 0 || k.key_length > 0xFFFF || count > bytes.size()) return std::nullopt;  // no overflow below
    const std::uint64_t slot_size = std::uint64_t(k.key_length) + 8;
    // The size must match exactly, so a file cut short or with bytes added is refused before its
    // slots are touched.
    if (40 + count * slot_size + 4 != bytes.size()) return std::nullopt;
    const std::size_t end = bytes.size() - 4;
    parts.checksummed = bytes.first(end);
    parts.stored_checksum = get32(bytes, end);
    parts.slots = bytes.subspan(40, end - 40);
    return parts;
}

std::uint32_t key_file_checksum(const KeyFileParts& parts) { return crc32c(parts.checksummed); }

// `slots` must hold the same slots as parts.slots, because the loop takes its count from the one
// and its bytes from the other. Checksum and slot checks share one pass, and each finding gets its
// own flag.
KeyFileCheck check_key_file(const KeyFileParts& parts, const KeyArray& slots, std::uint32_t entry_size) {
    const KeyFile& k = parts.fields;
    KeyFileCheck check{true, true, true};
    std::uint32_t checksum = crc32c(parts.checksummed.first(parts.checksummed.size() - parts.slots.size()));
    const std::size_t stride = std::size_t(k.key_length) + 8;
    // About 32 KiB at a time: a key length of 10 gives 32768 / 18 = 1820 slots. The minimum of 1
    // keeps the loop advancing when a single slot is larger than that.
    const std::size_t per_block = std::max<std::size_t>(1, (std::size_t(32) << 10) / stride);
    for (std::size_t from = 0; from < slots.size(); from += per_block) {
        const std::size_t to = std::min(slots.size(), from + per_block);
        // Continues the sum begun over the 40 bytes of fields, so the blocks must be taken in file
        // order.
        checksum = crc32c(parts.slots.subspan(from * stride, (to - from) * stride), checksum);
        const KeyArray::Soundness block = slots.soundness(header_size, k.covered_end, entry_size, from, to);
        check.sorted &= block.sorted;
        check.on_entries &= block.on_grid;
    }
    check.checksum_right = checksum == parts.stored_checksum;
    return check;
}

std::optional<KeyFile> decode_key_file(std::span<const std::uint8_t> bytes, KeyArray& keys) {
    // Emptied first, so that a refused file leaves no earlier keys with the caller.
    keys = KeyArray();
    auto parts = key_file_parts(bytes);
    if (!parts || key_file_checksum(*parts) != parts->stored_checksum) return std::nullopt;
    KeyArray decoded(parts->fields.key_length);
    decoded.assign_raw(parts->slots);
    if (!decoded.strictly_sorted()) return std::nullopt;
    keys = std::move(decoded);
    return parts->fields;
}

std::optional<KeyFile> decode_key_file(std::span<const std::uint8_t> bytes) {
    KeyArray keys;
    auto k = decode_key_file(bytes, keys);
    if (!k) return std::nullopt;
    k->slots.reserve(keys.size());
    // Each key is copied into its own string because `keys` ends with this function.
    for (std::size_t i = 0; i < keys.size(); ++i) k->slots.push_back(KeySlot{std::string(keys.key(i)), keys.offset(i)});
    return k;
}

}  // namespace rt::files::catalog
