#pragma once
// On-disk layout of an indexed file: a data file that holds the truth as an append-only
// log of fixed-size entries, and a key file that is a checkpoint of the sorted key.
//
// Data file: a 64-byte header (magic, version, record length, key position and length, a
// random stamp, CRC), then entries of 12 + key length + record length bytes:
//   tag u32 | kind u8 | 3 zero bytes | old key | record | CRC u32 (seeded with the stamp).
// Kinds: add (record), remove (old key), replace (old key's record by record).
//
// Key file: magic, the data file's stamp, the data length it covers, the CRC of the last
// entry it covers, the number of keys and the key length, the CRC-32C of the covered
// entries, then the sorted normalised keys each with the offset of the entry holding that
// record, then a CRC-32C of all of it. It is written whole to a temporary file and renamed
// into place. The covered entries' CRC-32C lets an open check all of them in one pass at
// memory speed. A key file of the first version (another magic, no such CRC) is rebuilt.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/key_array.h"

namespace rt::files::catalog {

inline constexpr std::uint32_t header_size = 64;

struct Layout {
    std::uint32_t record_length = 0;
    std::uint32_t key_position = 0;
    std::uint32_t key_length = 0;
    friend bool operator==(const Layout&, const Layout&) = default;
};

struct Header {
    Layout layout;
    std::uint64_t stamp = 0;
};

std::vector<std::uint8_t> encode_header(const Header& h);
std::optional<Header> decode_header(std::span<const std::uint8_t> bytes);

enum class Kind : std::uint8_t { add = 1, remove = 2, replace = 3 };

inline std::uint32_t entry_size(const Layout& l) { return 12 + l.key_length + l.record_length; }

struct Entry {
    Kind kind = Kind::add;
    std::string old_key;               // normalised; empty for add
    std::vector<std::uint8_t> record;  // empty for remove
};

std::vector<std::uint8_t> encode_entry(const Header& h, const Entry& e);
// Empty when the bytes are not a sound entry of this file.
std::optional<Entry> decode_entry(const Header& h, std::span<const std::uint8_t> bytes);
std::uint32_t entry_checksum(std::span<const std::uint8_t> bytes);          // the CRC an entry carries
bool entry_is_sound(const Header& h, std::span<const std::uint8_t> bytes);  // decode_entry without the copy

// The key value as the key compares it: ASCII letters in capitals, trailing blanks and
// zero bytes as blanks, always `length` bytes.
std::string normalise_key(std::span<const std::uint8_t> field);
std::string record_key(const Layout& l, std::span<const std::uint8_t> record);

struct KeySlot {
    std::string key;
    std::uint64_t offset = 0;
};

struct KeyFile {
    std::uint64_t stamp = 0;
    std::uint64_t covered_end = 0;
    std::uint32_t last_checksum = 0;
    std::uint32_t key_length = 0;
    // CRC-32C of the data file's bytes from the end of its header to covered_end.
    std::uint32_t covered_checksum = 0;
    std::vector<KeySlot> slots;
};

std::vector<std::uint8_t> encode_key_file(const KeyFile& k);
std::optional<KeyFile> decode_key_file(std::span<const std::uint8_t> bytes);
// The largest key file a data file of `data_size` bytes can need: one slot per entry.
std::uint64_t max_key_file_size(const Layout& l, std::uint64_t data_size);
// Beyond the need, a key file is merely out of step and its checks tell; this much further
// it is no key file of this catalog, rebuilt without being read.
inline constexpr std::uint64_t key_file_slack = std::uint64_t(64) << 20;

// What stands in place of the key file once a change was written but neither synced nor
// undone: the data may then hold a change that was reported as failed, so the catalog is
// not trusted until the user decides (removing the mark rebuilds the key from the data).
std::vector<std::uint8_t> encode_damage_mark(std::uint64_t stamp);
bool is_damage_mark(std::span<const std::uint8_t> bytes, std::uint64_t stamp);

// The same with the slots in a KeyArray (k.slots is ignored on encoding and left empty on
// decoding), which is how an open catalog holds them.
std::vector<std::uint8_t> encode_key_file(const KeyFile& k, const KeyArray& keys);
std::optional<KeyFile> decode_key_file(std::span<const std::uint8_t> bytes, KeyArray& keys);
// Where the parts of a key file lie, once its size agrees with what it says of itself;
// nothing else is checked, so that an open can run the checks side by side.
struct KeyFileParts {
    KeyFile fields;                             // its slots left empty
    std::span<const std::uint8_t> checksummed;  // all but the stored checksum
    std::uint32_t stored_checksum = 0;
    std::span<const std::uint8_t> slots;  // in the KeyArray's byte form
};
std::optional<KeyFileParts> key_file_parts(std::span<const std::uint8_t> bytes);
// What the stored checksum must be: the CRC-32C of the rest.
std::uint32_t key_file_checksum(const KeyFileParts& parts);
// The checks an open runs over a key file whose slots `slots` holds (borrowed from the
// parts), in one pass of blocks that stay in the cache: whether the stored checksum is
// right, whether the slots are in order, and whether each points at one of the entries
// of `entry_size` bytes that the key file covers.
struct KeyFileCheck {
    bool checksum_right = false, sorted = false, on_entries = false;
};
KeyFileCheck check_key_file(const KeyFileParts& parts, const KeyArray& slots, std::uint32_t entry_size);

}  // namespace rt::files::catalog
