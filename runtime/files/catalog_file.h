#pragma once
// One open indexed file: its data file, its key (kept in memory as a sorted array and
// checkpointed to the key file) and the current record.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os_file.h"
#include "runtime/block_checksum.h"
#include "runtime/catalog_format.h"
#include "runtime/key_array.h"
#include "share_lock.h"

namespace rt::files::catalog {

// What each entry the key file covers holds, by its number along the data, as the check
// of the covered data reads it: the fingerprint of its record's key, or 0 for an entry
// without a record (a delete).
struct CoveredKeys {
    Layout layout;
    std::size_t entries = 0;
    std::unique_ptr<std::uint32_t[]> fingerprints;
    std::int64_t records = 0;  // adds less removes: how many slots the key must have
};

// What the checks of an open find: the catalog is sound; its key file is to be rebuilt from
// the data; its data is damaged; or it cannot be read (the system's error code). Each check
// says which, and the open turns the one verdict into the error code (error_code()).
struct Verdict {
    enum Kind { sound, rebuild_keys, damaged, unusable };
    Kind kind = sound;
    std::uint16_t code = 0;  // unusable: the system's error code

    static Verdict of(std::uint16_t code) { return code ? Verdict{unusable, code} : Verdict{}; }
    bool is_sound() const { return kind == sound; }
    std::uint16_t error_code() const;  // 0, 46, 47 or the system's code
};

class CatalogFile {
public:
    static std::string key_file_name(const std::string& data_name) { return data_name + ".idx"; }

    // Creates an empty catalog (data and key file) under a name that must be free, and
    // keeps the new data file held in the normal open mode until open() takes it over, so
    // that of two processes creating it at once one gets it and the other finds it in
    // use. A failed create leaves every file as it was. A stamp of 0 draws a new random
    // one; a given stamp is for a catalog that must come out the same byte for byte.
    [[nodiscard]] std::uint16_t create(const std::string& name, const Layout& layout, std::uint64_t stamp = 0);
    bool just_created() const { return just_created_; }

    // 0; err::key_file_invalid leaves the file open for rebuild() and close() only;
    // err::last_change_moved leaves it open without its damaged last change, whose bytes
    // went to the file noted_file() names; err::last_change_unread, for an open that
    // cannot write, leaves it open without that change, which stays at unread_entry();
    // any other code leaves it closed. After a create() the held file is opened (in
    // `mode`) instead of the one under the name.
    [[nodiscard]] std::uint16_t open(const std::string& name, const Layout& layout, const ShareMode& mode);
    [[nodiscard]] std::uint16_t rebuild();  // 0 or err::last_change_moved as above, or the error
    [[nodiscard]] std::uint16_t close();
    [[nodiscard]] std::uint16_t checkpoint();  // writes the key file when it lags behind the data

    // What the last error concerned where that is not the catalog itself (its key file, the
    // file a cut went to), and its text where the code's own says too little; empty otherwise.
    const std::string& noted_file() const { return noted_file_; }
    std::string_view noted_text() const { return noted_text_; }

    off_t unread_entry() const { return data_end_; }
    bool keys_valid() const { return keys_valid_; }
    const std::string& name() const { return name_; }
    bool is_file(dev_t dev, ino_t ino) const { return dev == dev_ && ino == ino_; }
    const ShareMode& mode() const { return mode_; }

    [[nodiscard]] std::uint16_t refresh();  // takes in what another process appended meanwhile
    std::uint32_t count() const { return std::uint32_t(keys_.size()); }
    bool contains(std::span<const std::uint8_t> record) const;
    std::optional<std::size_t> current_position() const;  // from 0 along the key

    [[nodiscard]] std::uint16_t add(std::span<const std::uint8_t> record);
    [[nodiscard]] std::uint16_t update(std::span<const std::uint8_t> record);
    [[nodiscard]] std::uint16_t remove();
    void forget_current() { current_.reset(); }

    enum class Seek { first, last, next, previous, at_or_after };
    // Reads the record found into `record` and makes it current; err::no_record leaves both alone.
    [[nodiscard]] std::uint16_t read(Seek how, std::span<std::uint8_t> record);

private:
    struct ScanResult {
        Verdict verdict;
        off_t valid_end = 0;
        bool torn = false;
        std::uint32_t data_checksum = 0;  // continued over the entries taken in
    };
    // Takes in the entries from `from` on; `data_checksum` is that of the entries before.
    ScanResult scan(off_t from, off_t size, KeyArray& keys, bool strict, std::uint32_t data_checksum);
    [[nodiscard]] std::uint16_t load(const Layout& layout);
    // The checks of an open, up to the entries after the key file (`tail`) in a file of `size`.
    Verdict check_open(const Layout& layout, off_t& size, ScanResult& tail);
    Verdict load_key_file(off_t size, off_t& covered_end);
    // An entry of the data file as read: the read's error code and as many of its bytes as
    // were there.
    struct EntryRead {
        std::uint16_t code = 0;
        std::vector<std::uint8_t> bytes;
    };
    void read_entry(off_t at, EntryRead& entry);
    // Checks the data up to `covered` against the key file's checksum of it, then holds each
    // slot against the entry it points at. `raw_slots` in the KeyArray's byte form, as the
    // key file holds them.
    Verdict check_covered_entries(const KeyFile& keys, std::span<const std::uint8_t> raw_slots, off_t covered);
    // The check of the data up to `covered` in blocks of whole entries, which fill `entry_keys`.
    BlockChecksum covered_check(off_t covered, CoveredKeys& entry_keys);
    [[nodiscard]] std::uint16_t cut_off(off_t from, off_t size);
    // Appends and syncs one entry; the caller then changes the key to match and calls
    // checkpoint_when_due(), so that a checkpoint covers exactly what the key holds.
    [[nodiscard]] std::uint16_t append(const Entry& entry, std::uint64_t& offset);
    void checkpoint_when_due();
    void mark_damaged();
    [[nodiscard]] std::uint16_t read_record(std::uint64_t offset, std::span<std::uint8_t> record);
    // Notes what `code` concerned (none: clears the note) and returns `code`.
    std::uint16_t noted(std::uint16_t code, std::string file, std::string_view text = {});

    Fd fd_;
    std::string name_;
    ShareMode mode_;
    Header header_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool just_created_ = false;
    bool keys_valid_ = false;
    // A change was written but neither synced nor undone: no more changes, and the key
    // file is replaced by the damage mark.
    bool damaged_ = false;
    bool damage_marked_ = false;
    off_t data_end_ = 0;
    std::uint32_t last_checksum_ = 0;
    std::uint32_t data_checksum_ = 0;    // CRC-32C of the entries up to data_end_
    std::uint32_t unsaved_entries_ = 0;  // appended since the key file was written
    KeyArray keys_;                      // sorted by key
    std::optional<std::string> current_;
    std::string noted_file_;
    std::string_view noted_text_;
};

}  // namespace rt::files::catalog
