#pragma once
// Reading an indexed file along one key through its driver entry, a few records at a
// time: the list box never scans the file, it asks for the records next to the ones it
// shows. Every read goes through the file's record buffer; records are handed back as
// copies of the buffer.
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/drivers.h"

namespace rt::listbox {

using Record = std::vector<std::uint8_t>;

class KeyReader {
public:
    KeyReader(DriverEntry driver, FileControlBlock& fcb, Address key) : driver_(driver), fcb_(fcb), key_(key) {}

    std::optional<Record> first();
    std::optional<Record> last();
    // The record with this record's key, or the first one after it; makes it current.
    std::optional<Record> at_or_after(const Record& r);
    // The driver's current record (the one the program last added, changed or read),
    // or nothing when the driver has none.
    std::optional<Record> current();

    std::vector<Record> first_records(std::size_t n);            // in key order
    std::vector<Record> last_records(std::size_t n);             // in key order
    std::vector<Record> after(const Record& r, std::size_t n);   // in key order
    std::vector<Record> before(const Record& r, std::size_t n);  // nearest first

    void put(const Record& r);  // into the record buffer
    Record take() const;        // the record buffer

private:
    bool read(std::uint8_t function);
    std::vector<Record> follow(std::uint8_t function, std::size_t n);

    DriverEntry driver_;
    FileControlBlock& fcb_;
    Address key_;
};

}  // namespace rt::listbox
