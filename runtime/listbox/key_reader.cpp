/*
 * Moves through an indexed file along one key by sending function codes to its driver and copying
 * the record buffer out after a successful read. The methods share that one buffer and the
 * driver's current position, so a record must be taken before the next read. A seek finds its key
 * in the buffer, and a run of records continues from wherever the last read stopped.
 */
#include "key_reader.h"

#include <algorithm>

#include "runtime/address.h"
#include "runtime/errors.h"

namespace rt::listbox {

namespace {
std::span<std::uint8_t> buffer_of(FileControlBlock& fcb) {
    return ProgramMemory::bytes(fcb.record.address(), fcb.record_length.get());
}
}  // namespace

void KeyReader::put(const Record& r) {
    std::span<std::uint8_t> buffer = buffer_of(fcb_);
    // A longer record is cut to the buffer; a shorter one leaves the buffer's tail as it was.
    std::copy_n(r.begin(), std::min(r.size(), buffer.size()), buffer.begin());
}

Record KeyReader::take() const {
    std::span<std::uint8_t> buffer = buffer_of(fcb_);
    return {buffer.begin(), buffer.end()};
}

// A failed read is the normal end of the key; it is not left pending for the program.
bool KeyReader::read(std::uint8_t function) {
    driver_(function, fcb_, {0, key_, {}});
    const bool ok = error_code() == err::none;
    if (!ok) clear_error();
    return ok;
}

std::optional<Record> KeyReader::first() {
    if (!read(fn::key_first)) return std::nullopt;
    return take();
}

std::optional<Record> KeyReader::last() {
    if (!read(fn::key_last)) return std::nullopt;
    return take();
}

std::optional<Record> KeyReader::at_or_after(const Record& r) {
    put(r);
    if (!read(fn::key_seek)) return std::nullopt;
    return take();
}

std::optional<Record> KeyReader::current() {
    const std::string position = driver_(fn::key_position, fcb_, {0, key_, {}}).text;
    if (error_code() != err::none) {
        clear_error();
        return std::nullopt;
    }
    // Only whether there is a position matters here; the reads below bring the record itself into
    // the buffer.
    if (position.empty()) return std::nullopt;
    // Step back and forward again; a current record without a predecessor is the first.
    if (read(fn::key_previous) ? read(fn::key_next) : read(fn::key_first)) return take();
    return std::nullopt;
}

// Stops at the first failed read, so the result may hold fewer than n records.
std::vector<Record> KeyReader::follow(std::uint8_t function, std::size_t n) {
    std::vector<Record> out;
    while (out.size() < n && read(function)) out.push_back(take());
    return out;
}

std::vector<Record> KeyReader::first_records(std::size_t n) {
    // Without the test for 0, n - 1 below would wrap to a huge count.
    if (n == 0 || !read(fn::key_first)) return {};
    std::vector<Record> out{take()};
    for (Record& r : follow(fn::key_next, n - 1)) out.push_back(std::move(r));
    return out;
}

std::vector<Record> KeyReader::last_records(std::size_t n) {
    if (n == 0 || !read(fn::key_last)) return {};
    std::vector<Record> out{take()};
    for (Record& r : follow(fn::key_previous, n - 1)) out.push_back(std::move(r));
    // With keys 1 to 9 and n = 3 the reads give 9, 8, 7, returned as 7, 8, 9.
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Record> KeyReader::after(const Record& r, std::size_t n) {
    if (n == 0 || !at_or_after(r)) return {};
    return follow(fn::key_next, n);
}

std::vector<Record> KeyReader::before(const Record& r, std::size_t n) {
    if (n == 0 || !at_or_after(r)) return {};
    return follow(fn::key_previous, n);
}

}  // namespace rt::listbox
