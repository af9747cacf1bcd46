#pragma once
// One open indexed file: its data file, its key (kept in memory as a sorted array and
// checkpointed to the key file) and the current record.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog_format.h"
#include "key_array.h"
#include "os_file.h"
#include "share_lock.h"

namespace rt::files::catalog {

class CatalogFile {
public:
    // Creates an empty catalog (data and key file) under a name that must be free.
    static std::uint16_t create(const std::string& name, const Layout& layout);
    static std::string key_file_name(const std::string& data_name) { return data_name + ".idx"; }

    // 0; err::key_file_invalid leaves the file open for rebuild() and close() only;
    // any other code leaves it closed.
    std::uint16_t open(const std::string& name, const Layout& layout, const ShareMode& mode);
    std::uint16_t rebuild();
    std::uint16_t close();
    std::uint16_t checkpoint();  // writes the key file when it lags behind the data

    bool keys_valid() const { return keys_valid_; }
    const std::string& name() const { return name_; }
    bool is_file(dev_t dev, ino_t ino) const { return dev == dev_ && ino == ino_; }
    const ShareMode& mode() const { return mode_; }

    std::uint16_t refresh();  // takes in what another process appended meanwhile
    std::uint32_t count() const { return std::uint32_t(keys_.size()); }
    bool contains(std::span<const std::uint8_t> record) const;
    std::optional<std::size_t> current_position() const;  // from 0 along the key

    std::uint16_t add(std::span<const std::uint8_t> record);
    std::uint16_t update(std::span<const std::uint8_t> record);
    std::uint16_t remove();
    void forget_current() { current_.reset(); }

    enum class Seek { first, last, next, previous, at_or_after };
    // Reads the record found into `record` and makes it current; err::no_record leaves both alone.
    std::uint16_t read(Seek how, std::span<std::uint8_t> record);

private:
    struct ScanResult {
        std::uint16_t code = 0;
        off_t valid_end = 0;
        bool torn = false;
    };
    ScanResult scan(off_t from, off_t size, KeyArray& keys, bool strict);
    std::uint16_t load(off_t size);
    std::uint16_t load_key_file(off_t size, off_t& covered_end);
    std::uint16_t verify(off_t from, off_t to);
    std::uint16_t append(const Entry& entry, std::uint64_t& offset);
    std::uint16_t read_record(std::uint64_t offset, std::span<std::uint8_t> record);

    Fd fd_;
    std::string name_;
    ShareMode mode_;
    Header header_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool keys_valid_ = false;
    off_t data_end_ = 0;
    std::uint32_t last_checksum_ = 0;
    std::uint32_t unsaved_entries_ = 0;  // appended since the key file was written
    KeyArray keys_;                      // sorted by key
    std::optional<std::string> current_;
};

}  // namespace rt::files::catalog
