#pragma once
// The lines of a pending rewrite that are not yet written to its temporary file: a buffer
// of a fixed size, filled line after line and written out whenever a block of it is full.
//
// A Save adds one record per element, tens of thousands of them. The usual 80-byte record
// (a style line) is taken as it is, into a slot of its own, and cut to its line a run of
// records at a time, while they are still in the cache: the program has just written the
// record, in stores of other sizes than a line's loads, and a load that spans several
// stores waits until they have reached the cache; one copy of the whole record makes that
// wait once, where a search for its end and a copy of its length would each depend on it
// and hold up every line after it. A record of another length is cut at once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "kept_buffer.h"

namespace rt::files::text {

// How long a record is without its trailing blanks.
std::size_t length_without_trailing_blanks(std::span<const std::uint8_t> record);

class RewriteLines {
public:
    static constexpr std::size_t block = std::size_t(1) << 20;  // written out at this size
    static constexpr std::size_t usual = 80;                    // the record of a style line

    void start();
    void release();
    // Whether a record of this size fits after what is held now.
    bool fits(std::size_t record_size) const { return record_size < capacity - raw_end_; }
    // The record without its trailing blanks as the next line (it must fit). True when a
    // block is full and due to be written.
    bool add(std::span<const std::uint8_t> record) {
        if (record.size() != usual) return add_other(record);
        std::memcpy(bytes_ + raw_end_, record.data(), usual);  // room for it is always left
        raw_end_ += slot;
        if (raw_end_ - used_ >= raw_run) cut_run();
        return used_ >= block;
    }
    // The lines held.
    std::string_view lines() {
        cut_run();
        return {bytes_, used_};
    }
    void clear() { used_ = raw_end_ = 0; }

private:
    static constexpr std::size_t slot = usual + 1;                 // a record taken as it is
    static constexpr std::size_t raw_run = std::size_t(64) << 10;  // taken in before they are cut
    // A full block, a run of records after it, and the one that fills it.
    static constexpr std::size_t capacity = block + raw_run + 2 * slot;

    void cut_run();  // the records taken as they are, cut to lines
    bool add_other(std::span<const std::uint8_t> record);

    KeptBuffer buffer_;
    char* bytes_ = nullptr;
    std::size_t used_ = 0;     // the lines, from the start
    std::size_t raw_end_ = 0;  // records after them, in slots, from used_ to here
};

}  // namespace rt::files::text
