// The indexed-file driver's storage; the design is described in docs/catalog-file.md and
// the bytes in catalog_format.h.
#include "catalog_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>

#include "cut_tail.h"
#include "file_copy.h"
#include "runtime/block_checksum.h"
#include "runtime/checkpoint_interval.h"
#include "runtime/crc32c.h"
#include "runtime/errors.h"
#include "shared_open.h"

namespace rt::files::catalog {

namespace {
constexpr off_t small_tail = 256;  // entries replayed straight into the sorted array

std::uint64_t new_stamp() {
    std::random_device device;
    std::uint64_t stamp = (std::uint64_t(device()) << 32) ^ device();
    return stamp ? stamp : 1;
}

// Applies one entry to a key held as a sorted array; false when the entry does not fit it.
bool apply(const Layout& l, const Entry& e, std::uint64_t offset, KeyArray& keys) {
    if (e.kind != Kind::add) {
        auto at = keys.find(e.old_key);
        if (!at) return false;
        keys.erase(*at);
    }
    if (e.kind != Kind::remove) {
        std::string key = record_key(l, e.record);
        std::size_t at = keys.lower_bound(key);
        if (at < keys.size() && keys.key(at) == key) return false;
        keys.insert(at, key, offset);
    }
    return true;
}

// A key file's temporary, held as a live rewrite's temporary is, so that the removal of
// the leftovers of killed processes (rewrite_leftovers.h) never takes it from a live one.
std::uint16_t write_key_temporary(const std::string& key_name, std::span<const std::uint8_t> content, std::string& temp,
                                  Fd& fd) {
    if (auto code = write_temporary(key_name, content, temp, fd)) return code;
    (void)acquire_share(fd.get(), ShareMode{true, false, false, false});  // else its age still guards it
    return err::none;
}

// normalise_key of an 8-byte key field as one number (its bytes in memory order), a byte
// at a time in parallel: the open takes in every covered entry's key this way.
std::uint64_t normalised_key8(const std::uint8_t* field) {
    constexpr std::uint64_t ones = 0x0101010101010101, high = 0x8080808080808080, low7 = 0x7F7F7F7F7F7F7F7F;
    std::uint64_t v = 0;
    std::memcpy(&v, field, 8);
    // The high bit of each byte that is neither blank nor zero: the key ends after the last.
    const std::uint64_t t = v & ~(0x20 * ones);
    const std::uint64_t kept = (((t & low7) + low7) | t) & high;
    if (!kept) return 0x20 * ones;
    const int last = 63 - std::countl_zero(kept);
    const std::uint64_t within = last == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (last + 1)) - 1;
    // Lower-case ASCII letters (0x61 to 0x7A) within it become capitals.
    const std::uint64_t b = v & low7;
    const std::uint64_t lower = (b + (0x80 - 'a') * ones) & ~(b + (0x80 - 'z' - 1) * ones) & ~v & high;
    v ^= (lower >> 2) & within;
    return (v & within) | (0x20 * ones & ~within);
}

// A key's fingerprint, never 0 (which stands for an entry without a record): 32 bits of a
// hash of the key as the key compares it, so that the open's look-ups of one per slot stay
// in the cache.
inline std::uint32_t fingerprint_of(std::uint64_t key_value) {
    return std::uint32_t((key_value * 0x9E3779B97F4A7C15) >> 32) | 1;
}

// A digest of an entry's number and a key's fingerprint, summed over the slots and over
// the entries they mark: a mix of the two, so that no exchange of keys between entries
// keeps the sum.
std::uint64_t pair_digest(std::uint64_t entry, std::uint32_t fingerprint) {
    std::uint64_t x = ((entry << 32) ^ fingerprint) * 0xBF58476D1CE4E5B9;
    x ^= x >> 31;
    x *= 0x94D049BB133111EB;
    return x ^ (x >> 29);
}

std::uint64_t bytes8(const std::uint8_t* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint64_t little_endian64(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) return bytes8(p);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t(p[i]) << (8 * i);
    return v;
}

// The fingerprint of a key of any other length than 8, from two CRC-32Cs of it. With
// `normalise` the field is normalised first (normalise_key without its allocation: it runs
// once for every covered entry).
std::uint32_t key_fingerprint(std::span<const std::uint8_t> field, bool normalise) {
    std::size_t end = field.size();
    if (normalise)
        while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == 0)) --end;
    std::array<std::uint8_t, 64> chunk;
    std::uint32_t low = 0, high = 0x9E3779B9;
    for (std::size_t from = 0; from < field.size(); from += chunk.size()) {
        const std::size_t n = std::min(chunk.size(), field.size() - from);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t c = field[from + i];
            if (normalise) c = from + i >= end ? std::uint8_t(' ') : c >= 'a' && c <= 'z' ? std::uint8_t(c - 32) : c;
            chunk[i] = c;
        }
        low = crc32c({chunk.data(), n}, low);
        high = crc32c({chunk.data(), n}, high);
    }
    return fingerprint_of((std::uint64_t(high) << 32) | low);
}

// Takes in the entries of one block of the covered data (blocks of whole entries).
void note_entry_keys(void* context, std::span<const std::uint8_t> bytes, off_t at) {
    CoveredKeys& keys = *static_cast<CoveredKeys*>(context);
    const Layout& l = keys.layout;
    const std::size_t es = entry_size(l), key_at = 8 + l.key_length + l.key_position;
    const std::size_t first = std::size_t(at - off_t(header_size)) / es;
    const std::size_t n = std::min(bytes.size() / es, keys.entries - std::min(first, keys.entries));
    std::uint32_t* out = keys.fingerprints.get() + first;
    const std::uint8_t* entry = bytes.data();
    auto holds_record = [](const std::uint8_t* e) {
        return e[4] == std::uint8_t(Kind::add) || e[4] == std::uint8_t(Kind::replace);
    };
    if (l.key_length == 8) {
        for (std::size_t i = 0; i < n; ++i, entry += es)
            out[i] = holds_record(entry) ? fingerprint_of(normalised_key8(entry + key_at)) : 0;
    } else {
        for (std::size_t i = 0; i < n; ++i, entry += es)
            out[i] = holds_record(entry) ? key_fingerprint({entry + key_at, l.key_length}, true) : 0;
    }
    entry = bytes.data();
    for (std::size_t i = 0; i < n; ++i, entry += es)
        keys.records += (entry[4] == std::uint8_t(Kind::add)) - (entry[4] == std::uint8_t(Kind::remove));
}

bool apply(const Layout& l, const Entry& e, std::uint64_t offset, std::map<std::string, std::uint64_t>& keys) {
    if (e.kind != Kind::add) {
        if (keys.erase(e.old_key) != 1) return false;
    }
    if (e.kind != Kind::remove) {
        if (!keys.emplace(record_key(l, e.record), offset).second) return false;
    }
    return true;
}
}  // namespace

std::uint16_t CatalogFile::noted(std::uint16_t code, std::string file, std::string_view text) {
    noted_file_ = std::move(file);
    noted_text_ = text;
    return code;
}

std::uint16_t CatalogFile::create(const std::string& name, const Layout& layout, std::uint64_t stamp) {
    noted(err::none, {});
    const std::string keys_name = key_file_name(name);
    struct stat st {};
    // Whatever stands at the key file's name is replaced only if it is a regular file.
    if (::lstat(keys_name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return noted(err::not_regular_file, keys_name);

    Header header{layout, stamp ? stamp : new_stamp()};
    KeyFile keys;
    keys.stamp = header.stamp;
    keys.covered_end = header_size;
    keys.key_length = layout.key_length;
    const ShareMode held{true, true, false, true};  // the normal open mode
    std::string data_temp, keys_temp;
    Fd data, unused;
    if (auto code = write_temporary(name, encode_header(header), data_temp, data)) return code;
    // Locked before it has its name, so no other process can open it for writing first.
    std::uint16_t code = acquire_share(data.get(), held);
    if (!code) code = write_key_temporary(keys_name, encode_key_file(keys), keys_temp, unused);
    if (code) {
        ::unlink(data_temp.c_str());
        return code;
    }
    // The link decides between processes creating at once: it never replaces a name, so
    // one gets the catalog and the others find the name taken and touch nothing.
    const int linked = ::link(data_temp.c_str(), name.c_str());
    const int link_error = errno;
    ::unlink(data_temp.c_str());
    if (linked != 0) {
        ::unlink(keys_temp.c_str());
        return code_for_errno(link_error);
    }
    const bool keys_in_place = ::rename(keys_temp.c_str(), keys_name.c_str()) == 0;
    code = keys_in_place ? sync_directory() : code_for_errno(errno);
    if (code) {
        // Nothing could have been written to the new catalog yet: it goes as a whole.
        ::unlink(keys_in_place ? keys_name.c_str() : keys_temp.c_str());
        ::unlink(name.c_str());
        (void)sync_directory();
        return code;
    }
    if (::fstat(data.get(), &st) != 0) return code_for_errno(errno);
    fd_ = std::move(data);
    name_ = name;
    mode_ = held;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    just_created_ = true;
    return err::none;
}

std::uint16_t CatalogFile::open(const std::string& name, const Layout& layout, const ShareMode& mode) {
    noted(err::none, {});
    if (just_created_) {
        just_created_ = false;
        if (mode != mode_) {
            release_share(fd_.get());
            if (auto code = acquire_share(fd_.get(), mode)) {
                fd_.reset();
                return code;
            }
        }
    } else {
        name_ = name;
        if (auto code = open_shared(name, mode, fd_, dev_, ino_)) return code;
    }
    mode_ = mode;
    return load(layout);
}

std::uint16_t Verdict::error_code() const {
    switch (kind) {
    case sound: return err::none;
    case rebuild_keys: return err::key_file_invalid;
    case damaged: return err::fatal_file_error;
    case unusable: break;
    }
    return code;
}

std::uint16_t CatalogFile::load(const Layout& layout) {
    keys_valid_ = false;
    off_t size = 0;
    ScanResult tail;
    std::uint16_t code = check_open(layout, size, tail).error_code();
    // The end of the log failed its check. It was never acknowledged if a crash cut the
    // append short, but it may have been (a damaged disk): either way it is dropped as the
    // log's end, but kept, and the caller is told. An open that cannot write leaves it for
    // the next writer and is told all the same.
    if (!code && tail.torn) code = mode_.write ? cut_off(data_end_, size) : err::last_change_unread;
    if (code == err::key_file_invalid) {
        keys_.clear();
        return code;
    }
    if (code != err::none && code != err::last_change_moved && code != err::last_change_unread) {
        keys_.clear();
        fd_.reset();
        return code;
    }
    keys_valid_ = true;
    return code;
}

Verdict CatalogFile::check_open(const Layout& layout, off_t& size, ScanResult& tail) {
    if (auto code = file_size(fd_.get(), size)) return Verdict::of(code);
    std::vector<std::uint8_t> head(header_size);
    std::size_t got = 0;
    if (auto code = read_at(fd_.get(), head, 0, got)) return Verdict::of(code);
    auto header = decode_header(std::span(head).first(got));
    if (!header || !(header->layout == layout)) return {Verdict::damaged};
    header_ = *header;
    keys_ = KeyArray(layout.key_length);

    off_t covered = 0;
    const Verdict keys = load_key_file(size, covered);
    if (keys.kind == Verdict::rebuild_keys) {
        // Tell a damaged data file from a key file that only needs a rebuild.
        KeyArray scratch(header_.layout.key_length);
        const Verdict data = scan(header_size, size, scratch, true, 0).verdict;
        return data.is_sound() ? keys : data;
    }
    if (!keys.is_sound()) return keys;
    tail = scan(covered, size, keys_, false, data_checksum_);
    data_end_ = tail.valid_end;
    data_checksum_ = tail.data_checksum;
    unsaved_entries_ = std::uint32_t((data_end_ - covered) / off_t(entry_size(header_.layout)));
    return tail.verdict;
}

Verdict CatalogFile::load_key_file(off_t size, off_t& covered_end) {
    const Layout& l = header_.layout;
    const off_t es = entry_size(l);
    const std::string keys_name = key_file_name(name_);
    const Verdict rebuild{Verdict::rebuild_keys}, damaged{Verdict::damaged};
    // A key file that cannot be read: the catalog is not used, and what stands in its place stays.
    auto unreadable = [&](std::uint16_t code) { return Verdict::of(noted(code, keys_name)); };
    Fd key_fd;
    if (auto code = open_regular(keys_name, O_RDONLY, key_fd)) {
        // Only a key file that is not there is rebuilt; anything else under its name stays.
        return code == err::file_not_found ? rebuild : unreadable(code);
    }
    off_t key_size = 0;
    if (auto code = file_size(key_fd.get(), key_size)) return unreadable(code);
    // Far larger than this catalog can need: not read at all, and rebuilt like any other
    // key file that does not fit the data (it is derived from the data alone).
    if (key_size > off_t(max_key_file_size(l, std::uint64_t(size)) + key_file_slack)) return rebuild;
    // The key is used where the copy holds it, so the copy lives as long as the slots are
    // borrowed (until the first change). A key file cut short meanwhile reads short, and
    // its checks tell.
    auto copy = std::make_shared<FileCopy>();
    if (auto code = copy->read(key_fd.get(), std::size_t(key_size))) return unreadable(code);
    const std::span<const std::uint8_t> raw = copy->bytes();
    if (is_damage_mark(raw, header_.stamp)) {
        noted(err::none, keys_name, "Change Neither Saved Nor Undone");
        return damaged;
    }
    auto parts = key_file_parts(raw);
    if (!parts || parts->fields.stamp != header_.stamp || parts->fields.key_length != l.key_length) return rebuild;
    const KeyFile& keys = parts->fields;
    if (keys.covered_end < header_size || keys.covered_end > std::uint64_t(std::numeric_limits<off_t>::max()) ||
        (keys.covered_end - header_size) % std::uint64_t(es) != 0)
        return rebuild;
    const off_t covered = off_t(keys.covered_end);
    KeyArray slots(l.key_length);
    slots.borrow_raw(parts->slots, copy);
    const KeyFileCheck check = check_key_file(*parts, slots, std::uint32_t(es));
    if (!check.checksum_right || !check.sorted) return rebuild;
    // Data the key file knows was acknowledged and is now lost, whether the cut fell inside
    // an entry or between two.
    if (covered > size) return damaged;
    if (covered > off_t(header_size)) {
        EntryRead last;
        read_entry(covered - es, last);
        if (last.code) return Verdict::of(last.code);
        if (last.bytes.size() != std::size_t(es)) return rebuild;
        if (!entry_is_sound(header_, last.bytes)) return damaged;
        if (entry_checksum(last.bytes) != keys.last_checksum) return rebuild;
    }
    if (!check.on_entries) return rebuild;
    if (const Verdict entries = check_covered_entries(keys, parts->slots, covered); !entries.is_sound()) return entries;
    keys_ = std::move(slots);
    last_checksum_ = keys.last_checksum;
    covered_end = covered;
    return {};
}

void CatalogFile::read_entry(off_t at, EntryRead& entry) {
    entry.bytes.resize(entry_size(header_.layout));
    std::size_t got = 0;
    entry.code = read_at(fd_.get(), entry.bytes, at, got);
    entry.bytes.resize(got);
}

BlockChecksum CatalogFile::covered_check(off_t covered, CoveredKeys& entry_keys) {
    const std::size_t es = entry_size(header_.layout);
    const std::size_t entries = std::size_t(covered - off_t(header_size)) / es;
    entry_keys.layout = header_.layout;
    entry_keys.entries = entries;
    // Not cleared: the check writes every entry's before the data counts as whole.
    entry_keys.fingerprints = std::make_unique_for_overwrite<std::uint32_t[]>(entries);
    // Blocks of whole entries, so that each block's own entries can be taken in.
    const std::size_t block = std::max<std::size_t>(1, BlockChecksum::block_size / es) * es;
    return BlockChecksum(fd_.get(), off_t(header_size), covered, std::min(block, BlockChecksum::block_size),
                         note_entry_keys, &entry_keys);
}

// Every acknowledged entry is checked, so a damaged data file is never used as sound: all
// of them at once against the key file's CRC-32C.
Verdict CatalogFile::check_covered_entries(const KeyFile& keys, std::span<const std::uint8_t> raw_slots,
                                           off_t covered) {
    // Each slot against the entry it points at, by sums of digests (docs/catalog-file.md, the
    // open's checks). The offsets are on the grid of entries by now, so an entry's number is
    // an exact division, done as a multiplication by the inverse of the entry size's odd part.
    const std::uint64_t es = entry_size(header_.layout);
    const std::size_t entries = std::size_t((covered - off_t(header_size)) / off_t(es));
    const int shift = std::countr_zero(es);
    const std::uint64_t odd = es >> shift;
    std::uint64_t inverse = odd;  // Newton's iteration, each step doubling the correct bits
    for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    const std::size_t key_length = header_.layout.key_length, stride = key_length + 8;
    std::vector<std::uint64_t> marked(entries / 64 + 1, 0);
    std::uint64_t slot_sum = 0;
    bool in_range = true;
    auto mark_all = [&](auto fingerprint) {
        for (const std::uint8_t *slot = raw_slots.data(), *end = slot + raw_slots.size(); slot < end; slot += stride) {
            const std::uint64_t offset = little_endian64(slot + key_length);
            const std::size_t index = std::size_t(((offset - header_size) >> shift) * inverse);
            in_range &= index < entries;
            const std::size_t at = std::min(index, entries);
            marked[at / 64] |= std::uint64_t(1) << (at % 64);
            slot_sum += pair_digest(at, fingerprint(slot));
        }
    };
    if (key_length == 8) mark_all([](const std::uint8_t* slot) { return fingerprint_of(bytes8(slot)); });
    else mark_all([&](const std::uint8_t* slot) { return key_fingerprint({slot, key_length}, false); });

    CoveredKeys entry_keys;
    const BlockChecksum::Sum sum = covered_check(covered, entry_keys).read();
    if (sum.code) return Verdict::of(sum.code);
    if (!sum.whole) return {Verdict::damaged};
    data_checksum_ = sum.checksum;
    // A mismatch is damage, or a key file of other data with the same stamp: the scan of
    // the whole data that follows a 46 tells the two apart.
    if (data_checksum_ != keys.covered_checksum || !in_range) return {Verdict::rebuild_keys};
    const std::uint32_t* fingerprints = entry_keys.fingerprints.get();
    std::uint64_t entry_sum = 0;
    for (std::size_t word = 0; word < marked.size(); ++word) {
        for (std::uint64_t bits = marked[word]; bits; bits &= bits - 1) {
            const std::size_t at = word * 64 + std::size_t(std::countr_zero(bits));
            entry_sum += pair_digest(at, fingerprints[at]);
        }
    }
    // The sums tie each slot to an entry holding its key; the count makes sure that no
    // record of the data lacks its slot (a key file written before the key took a change).
    const bool every_record = entry_keys.records == std::int64_t(raw_slots.size() / stride);
    return slot_sum == entry_sum && every_record ? Verdict{} : Verdict{Verdict::rebuild_keys};
}

std::uint16_t CatalogFile::cut_off(off_t from, off_t size) {
    std::vector<std::uint8_t> bytes(std::size_t(size - from));
    std::size_t got = 0;
    if (auto code = read_at(fd_.get(), bytes, from, got)) return code;
    std::string kept;
    if (auto code = keep_cut_bytes(name_, std::span(bytes).first(got), kept)) return code;
    if (::ftruncate(fd_.get(), from) != 0) return code_for_errno(errno);
    if (auto code = sync_data(fd_.get())) return code;
    return noted(err::last_change_moved, kept);
}

CatalogFile::ScanResult CatalogFile::scan(off_t from, off_t size, KeyArray& slots, bool strict,
                                          std::uint32_t data_checksum) {
    const Layout& l = header_.layout;
    const off_t es = entry_size(l);
    ScanResult result;
    result.valid_end = from;
    result.data_checksum = data_checksum;
    const bool use_map = (size - from) / es > small_tail;
    std::map<std::string, std::uint64_t> keys;
    if (use_map) {
        for (std::size_t i = 0; i < slots.size(); ++i) keys.emplace_hint(keys.end(), slots.key(i), slots.offset(i));
    }
    const Verdict misfit{strict ? Verdict::damaged : Verdict::rebuild_keys};
    std::vector<std::uint8_t> chunk;
    const off_t per_chunk = std::max<off_t>(1, (1 << 20) / es);
    off_t at = from;
    while (at < size) {
        off_t entries = std::min<off_t>(per_chunk, (size - at + es - 1) / es);
        chunk.resize(std::size_t(entries * es));
        std::size_t got = 0;
        if (auto code = read_at(fd_.get(), chunk, at, got)) {
            result.verdict = Verdict::of(code);
            return result;
        }
        std::size_t pos = 0;
        for (; pos < got; pos += std::size_t(es), at += es) {
            std::span<const std::uint8_t> bytes(chunk.data() + pos, std::min<std::size_t>(std::size_t(es), got - pos));
            auto entry = decode_entry(header_, bytes);
            if (!entry) {
                if (at + es >= size) {
                    result.torn = true;  // only the last entry may be unfinished
                    size = at;
                    break;
                }
                result.verdict = {Verdict::damaged};
                return result;
            }
            bool fits =
                use_map ? apply(l, *entry, std::uint64_t(at), keys) : apply(l, *entry, std::uint64_t(at), slots);
            if (!fits) {
                result.verdict = misfit;
                return result;
            }
            last_checksum_ = entry_checksum(bytes);
            result.data_checksum = crc32c(bytes, result.data_checksum);
            result.valid_end = at + es;
        }
        if (got < chunk.size() || result.torn) break;
    }
    if (use_map) {
        slots.clear();
        slots.reserve(keys.size());
        for (auto& [key, offset] : keys) slots.push_back(key, offset);
    }
    return result;
}

std::uint16_t CatalogFile::rebuild() {
    if (!fd_.valid()) return err::not_open;
    if (!mode_.write) return err::access_denied;
    off_t size = 0;
    if (auto code = file_size(fd_.get(), size)) return code;
    if (size < off_t(header_size)) return err::fatal_file_error;
    KeyArray slots(header_.layout.key_length);
    last_checksum_ = 0;
    noted(err::none, {});
    ScanResult all = scan(header_size, size, slots, true, 0);
    if (auto code = all.verdict.error_code()) return code;
    std::uint16_t cut = err::none;
    if (all.torn && (cut = cut_off(all.valid_end, size)) != err::last_change_moved) return cut;
    keys_ = std::move(slots);
    data_end_ = all.valid_end;
    data_checksum_ = all.data_checksum;
    current_.reset();
    keys_valid_ = true;
    unsaved_entries_ = 1;  // force the key file out
    if (auto code = checkpoint()) return code;
    return cut;
}

std::uint16_t CatalogFile::checkpoint() {
    if (damaged_) {
        mark_damaged();
        return err::none;
    }
    if (!fd_.valid() || !keys_valid_ || !mode_.write) return err::none;
    if (unsaved_entries_ == 0) return err::none;
    KeyFile keys;
    keys.stamp = header_.stamp;
    keys.covered_end = std::uint64_t(data_end_);
    keys.last_checksum = data_end_ > off_t(header_size) ? last_checksum_ : 0;
    keys.key_length = header_.layout.key_length;
    keys.covered_checksum = data_checksum_;
    std::string temp;
    Fd fd;
    if (auto code = write_key_temporary(key_file_name(name_), encode_key_file(keys, keys_), temp, fd)) return code;
    if (auto code = commit_replace(temp, key_file_name(name_))) return code;
    unsaved_entries_ = 0;
    return err::none;
}

std::uint16_t CatalogFile::close() {
    std::uint16_t code = checkpoint();
    if (fd_.valid()) release_share(fd_.get());
    fd_.reset();
    keys_.clear();
    current_.reset();
    return code;
}

std::uint16_t CatalogFile::refresh() {
    if (mode_.write || !keys_valid_) return err::none;  // no one else writes while this file may
    off_t size = 0;
    if (auto code = file_size(fd_.get(), size)) return code;
    if (size <= data_end_) return err::none;
    ScanResult tail = scan(data_end_, size, keys_, true, data_checksum_);
    if (auto code = tail.verdict.error_code()) {
        // What the writer appended does not fit: this open can no longer trust its key.
        keys_valid_ = false;
        keys_.clear();
        current_.reset();
        return code;
    }
    data_end_ = tail.valid_end;
    data_checksum_ = tail.data_checksum;
    return err::none;
}

bool CatalogFile::contains(std::span<const std::uint8_t> record) const {
    return keys_.find(record_key(header_.layout, record)).has_value();
}

std::optional<std::size_t> CatalogFile::current_position() const {
    if (!current_) return std::nullopt;
    return keys_.find(*current_);
}

std::uint16_t CatalogFile::append(const Entry& entry, std::uint64_t& offset) {
    if (!mode_.write) return err::access_denied;
    if (damaged_) return noted(err::fatal_file_error, {}, "Change Neither Saved Nor Undone");
    auto bytes = encode_entry(header_, entry);
    std::uint16_t code = write_at(fd_.get(), bytes, data_end_);
    if (!code) code = sync_data(fd_.get());
    if (code) {
        // Leave the log as it was. If even that fails, the change reported as failed may
        // still be whole on disk, where the next open would take it in as acknowledged.
        if (::ftruncate(fd_.get(), data_end_) != 0 || sync_data(fd_.get()) != err::none) {
            damaged_ = true;
            mark_damaged();
        }
        return code;
    }
    offset = std::uint64_t(data_end_);
    data_end_ += off_t(bytes.size());
    last_checksum_ = entry_checksum(bytes);
    data_checksum_ = crc32c(bytes, data_checksum_);
    ++unsaved_entries_;
    return err::none;
}

void CatalogFile::checkpoint_when_due() {
    // The change is on disk whatever becomes of the checkpoint: a key file that lags is
    // only replayed further on the next open, and the next change tries again.
    if (unsaved_entries_ >= checkpoint_interval) (void)checkpoint();
}

void CatalogFile::mark_damaged() {
    if (damage_marked_ || !fd_.valid()) return;
    std::string temp;
    Fd fd;
    if (write_key_temporary(key_file_name(name_), encode_damage_mark(header_.stamp), temp, fd)) return;
    // Tried again on the next checkpoint (close, exit) while it does not reach the disk.
    damage_marked_ = commit_replace(temp, key_file_name(name_)) == err::none;
}

std::uint16_t CatalogFile::add(std::span<const std::uint8_t> record) {
    noted(err::none, {});
    std::string key = record_key(header_.layout, record);
    std::size_t at = keys_.lower_bound(key);
    if (at < keys_.size() && keys_.key(at) == key) return err::duplicate_key;
    std::uint64_t offset = 0;
    if (auto code = append(Entry{Kind::add, {}, {record.begin(), record.end()}}, offset)) return code;
    keys_.insert(at, key, offset);
    current_ = std::move(key);
    checkpoint_when_due();
    return err::none;
}

std::uint16_t CatalogFile::update(std::span<const std::uint8_t> record) {
    noted(err::none, {});
    auto old = current_ ? keys_.find(*current_) : std::nullopt;
    if (!old) return err::no_record;
    std::string key = record_key(header_.layout, record);
    const bool same_key = key == *current_;
    if (!same_key && keys_.find(key)) return err::duplicate_key;
    std::uint64_t offset = 0;
    if (auto code = append(Entry{Kind::replace, *current_, {record.begin(), record.end()}}, offset)) return code;
    // The slot keeps its place when the key stays; only the entry it points at changes.
    if (same_key) keys_.set_offset(*old, offset);
    else keys_.rekey(*old, key, offset);
    current_ = std::move(key);
    checkpoint_when_due();
    return err::none;
}

std::uint16_t CatalogFile::remove() {
    noted(err::none, {});
    auto at = current_ ? keys_.find(*current_) : std::nullopt;
    if (!at) return err::no_record;
    std::uint64_t offset = 0;
    if (auto code = append(Entry{Kind::remove, *current_, {}}, offset)) return code;
    keys_.erase(*at);
    current_.reset();
    checkpoint_when_due();
    return err::none;
}

std::uint16_t CatalogFile::read_record(std::uint64_t offset, std::span<std::uint8_t> record) {
    std::vector<std::uint8_t> bytes(entry_size(header_.layout));
    std::size_t got = 0;
    if (auto code = read_at(fd_.get(), bytes, off_t(offset), got)) return code;
    auto entry = decode_entry(header_, std::span(bytes).first(got));
    if (!entry || entry->record.size() != header_.layout.record_length) return err::fatal_file_error;
    std::copy_n(entry->record.begin(), std::min(record.size(), entry->record.size()), record.begin());
    return err::none;
}

std::uint16_t CatalogFile::read(Seek how, std::span<std::uint8_t> record) {
    const std::size_t none = keys_.size();
    std::size_t at = none;
    switch (how) {
    case Seek::first: at = 0; break;
    case Seek::last:
        if (!keys_.empty()) at = keys_.size() - 1;
        break;
    case Seek::next:
        if (current_) at = keys_.upper_bound(*current_);
        break;
    case Seek::previous:
        if (current_) {
            std::size_t here = keys_.lower_bound(*current_);
            if (here > 0) at = here - 1;
        }
        break;
    case Seek::at_or_after: at = keys_.lower_bound(record_key(header_.layout, record)); break;
    }
    if (at >= none) return err::no_record;
    if (auto code = read_record(keys_.offset(at), record)) return code;
    current_ = std::string(keys_.key(at));
    return err::none;
}

}  // namespace rt::files::catalog
