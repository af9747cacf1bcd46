#pragma once
// Compile-time writer of screen definition records. A record is described as a constexpr
// function that calls the writer's item methods in record order; make_record runs that
// description once and copies the finished bytes into a std::array of exactly the record's
// size, so the record is constant data and nothing about it is computed at run time.
// Everything the writer holds lives in fixed-size arrays: no allocation takes part in
// constant evaluation, which every C++20 compiler and standard library accept alike.
//
// The writer decides the row and column items itself: a data field or button standing on
// the row of the item before it gets a column item only, every other item gets both.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "screens/item_codes.h"

namespace screens {

// Reached only when a description is wrong; calling it stops constant evaluation, so a
// bad description fails to compile with this name in the diagnostic.
[[noreturn]] void invalid_screen_description(const char* why);

struct At {
    int row = 1;
    int column = 1;
};

// Bytes in a buffer of fixed capacity: a record's stream, its pool, the finished record.
template <std::size_t Capacity>
class FixedBytes {
public:
    static constexpr std::size_t capacity = Capacity;

    constexpr void push_back(std::uint8_t b) {
        if (size_ == Capacity) invalid_screen_description("record larger than the writer's buffers");
        bytes_[size_++] = b;
    }
    template <std::size_t N>
    constexpr void append(const FixedBytes<N>& other) {
        for (std::uint8_t b : other) push_back(b);
    }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr const std::uint8_t* data() const { return bytes_.data(); }
    constexpr const std::uint8_t* begin() const { return bytes_.data(); }
    constexpr const std::uint8_t* end() const { return bytes_.data() + size_; }
    constexpr std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }

private:
    std::array<std::uint8_t, Capacity> bytes_{};
    std::size_t size_ = 0;
};

// A text of a record being described, built at compile time: at most 255 characters, the
// most a pool entry's length byte can count.
class Text {
public:
    static constexpr std::size_t capacity = 255;

    constexpr Text() = default;
    constexpr Text(std::string_view s) { append(s); }
    constexpr Text(const char* s) : Text(std::string_view(s)) {}
    constexpr Text(std::size_t count, char c) { append(count, c); }

    constexpr Text& append(std::string_view s) {
        for (char c : s) push_back(c);
        return *this;
    }
    constexpr Text& append(std::size_t count, char c) {
        for (std::size_t i = 0; i < count; ++i) push_back(c);
        return *this;
    }
    constexpr void push_back(char c) {
        if (size_ == capacity) invalid_screen_description("text longer than 255 characters");
        chars_[size_++] = c;
    }
    constexpr std::size_t size() const { return size_; }
    constexpr operator std::string_view() const { return {chars_.data(), size_}; }

    friend constexpr Text operator+(Text a, std::string_view b) { return a.append(b); }

private:
    std::array<char, capacity> chars_{};
    std::size_t size_ = 0;
};

// Room for the largest record the program holds (the colour grid: a stream of 7573 bytes
// and a pool of 580) with some to spare.
inline constexpr std::size_t max_stream_bytes = 12288;
inline constexpr std::size_t max_pool_bytes = 4096;
// A finished record: the header, the stream and the pool.
using RecordBytes = FixedBytes<4 + max_stream_bytes + max_pool_bytes>;

// The colour items that follow one item, in slot order.
class Colours {
public:
    constexpr Colours() = default;
    constexpr Colours(std::initializer_list<std::uint8_t> list) {
        if (list.size() > slots_.size()) invalid_screen_description("more than five colour slots");
        for (std::uint8_t c : list) slots_[count_++] = c;
    }
    constexpr std::size_t size() const { return count_; }
    constexpr std::uint8_t operator[](std::size_t i) const { return slots_[i]; }

private:
    std::array<std::uint8_t, 5> slots_{};
    std::size_t count_ = 0;
};

// Pool strings encode every run of this many or more equal characters as a run. Shorter
// runs stay literal: a run item takes three bytes, so a run of three gains nothing.
inline constexpr std::size_t min_encoded_run = 4;

class ScreenWriter {
public:
    constexpr ScreenWriter& window(int height, int width, std::initializer_list<std::uint8_t> options,
                                   std::uint8_t colour) {
        if (!stream_.empty()) invalid_screen_description("the window must be the first item");
        put(code::window);
        put(byte(height));
        put(byte(width));
        for (std::uint8_t o : options) put_option(o);
        put(code::colour);
        put(colour);
        return *this;
    }

    constexpr ScreenWriter& text(At at, std::string_view s, std::optional<std::uint8_t> colour = std::nullopt) {
        place(at, false);
        put(code::text);
        put(byte(int(s.size())));
        put_string(s);
        if (colour) put_colours({*colour});
        return *this;
    }

    constexpr ScreenWriter& paint(At at, int height, int width, std::uint8_t colour) {
        place(at, false);
        put(code::paint);
        put(byte(height));
        put(byte(width));
        put_colours({colour});
        return *this;
    }

    constexpr ScreenWriter& repeat(int count, int row_step) {
        put(code::repeat);
        put(byte(count));
        put(byte(row_step));
        ++open_groups_;
        return *this;
    }

    constexpr ScreenWriter& end_repeat() {
        if (open_groups_ == 0) invalid_screen_description("end of a repeat group that was never opened");
        put(code::end);
        --open_groups_;
        return *this;
    }

    constexpr ScreenWriter& prompt(At at, std::string_view s, Colours colours) {
        place(at, false);
        put(code::prompt);
        put_string(s);
        put_word(int(s.size()));
        put_colours(colours);
        return *this;
    }

    // picture without its NUL, e.g. "s8"; the pool entry gets the NUL.
    constexpr ScreenWriter& data_field(At at, std::uint16_t flags, std::string_view picture, int variable_size,
                                       Colours colours = {}) {
        if (open_groups_ != 0) invalid_screen_description("a field inside a repeat group");
        place(at, true);
        put(code::data_field);
        put_word(flags);
        Text with_nul(picture);
        with_nul.push_back('\0');
        put_string(with_nul);
        put(code::variable);
        put(code::text_type);
        put_word(variable_size);
        put(0x00);
        for (int i = 0; i < 4; ++i) put(0x00);
        put_variable();
        put_colours(colours);
        return *this;
    }

    constexpr ScreenWriter& list(At at, std::uint16_t flags, int height, int width, std::uint16_t text_start,
                                 bool option_b8, Colours colours) {
        if (open_groups_ != 0) invalid_screen_description("a field inside a repeat group");
        place(at, false);
        put(code::list);
        put_word(flags);
        put(byte(height));
        put(byte(width));
        put(code::text_start);
        put_word(text_start);
        put(code::queue);
        put_variable();
        if (option_b8) put_option(code::option_b8);
        put_colours(colours);
        return *this;
    }

    constexpr ScreenWriter& button(At at, std::uint16_t flags, std::string_view s, bool option_a1,
                                   std::optional<std::uint16_t> key, Colours colours) {
        if (open_groups_ != 0) invalid_screen_description("a field inside a repeat group");
        place(at, true);
        put(code::button);
        put_word(flags);
        put_string(s);
        put_word(int(s.size()));
        if (option_a1) put_option(code::option_a1);
        if (key) {
            put(code::key);
            put_word(*key);
        }
        put_colours(colours);
        return *this;
    }

    // The finished record: header, item stream with its end code, string pool.
    constexpr RecordBytes bytes() const {
        if (stream_.empty()) invalid_screen_description("no window item");
        if (open_groups_ != 0) invalid_screen_description("a repeat group is not closed");
        const std::size_t stream_length = stream_.size() + 1;
        const std::size_t expanded = stream_length + decoded_pool_;
        if (expanded > 0xFFFF || stream_length > 0xFFFF) invalid_screen_description("record too large");
        RecordBytes out;
        out.push_back(std::uint8_t(expanded & 0xFF));
        out.push_back(std::uint8_t(expanded >> 8));
        out.push_back(std::uint8_t(stream_length & 0xFF));
        out.push_back(std::uint8_t(stream_length >> 8));
        out.append(stream_);
        out.push_back(code::end);
        out.append(pool_);
        return out;
    }

private:
    static constexpr std::uint8_t byte(int v) {
        if (v < 0 || v > 0xFF) invalid_screen_description("byte operand out of range");
        return std::uint8_t(v);
    }

    constexpr void put(std::uint8_t b) { stream_.push_back(b); }

    constexpr void put_word(int v) {
        if (v < 0 || v > 0xFFFF) invalid_screen_description("word operand out of range");
        put(std::uint8_t(v & 0xFF));
        put(std::uint8_t(v >> 8));
    }

    constexpr void put_option(std::uint8_t o) {
        if (!code::is_option(o)) invalid_screen_description("not an option code");
        put(o);
    }

    constexpr void put_colours(const Colours& colours) {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            put(code::colour);
            put(colours[i]);
        }
    }

    constexpr void put_variable() {
        for (int i = 0; i < 4; ++i) put(code::variable_placeholder);
    }

    // Row and column items before a positioned item. Only a data field or button on the
    // row of the item before it may leave the row item out.
    constexpr void place(At at, bool may_omit_row) {
        if (!(may_omit_row && previous_row_ == at.row)) {
            put(code::row);
            put(byte(at.row));
        }
        put(code::column);
        put(byte(at.column));
        previous_row_ = at.row;
    }

    // A string placeholder in the stream and the string's entry in the pool.
    constexpr void put_string(std::string_view s) {
        for (int i = 0; i < 4; ++i) put(code::string_placeholder);
        if (s.size() > 0xFF) invalid_screen_description("pool string longer than 255 characters");
        pool_.push_back(std::uint8_t(s.size()));
        std::size_t i = 0;
        while (i < s.size()) {
            std::size_t n = 1;
            while (i + n < s.size() && s[i + n] == s[i] && n < 0xFF) ++n;
            const auto ch = std::uint8_t(s[i]);
            // The run byte itself can only be stored inside a run.
            if (n >= min_encoded_run || ch == code::run) {
                pool_.push_back(code::run);
                pool_.push_back(std::uint8_t(n));
                pool_.push_back(ch);
            } else {
                for (std::size_t k = 0; k < n; ++k) pool_.push_back(ch);
            }
            i += n;
        }
        decoded_pool_ += s.size();
    }

    // The stream without its closing end code, which bytes() adds.
    FixedBytes<max_stream_bytes - 1> stream_;
    FixedBytes<max_pool_bytes> pool_;
    std::size_t decoded_pool_ = 0;
    int open_groups_ = 0;
    int previous_row_ = -1;
};

// A text of one character, `count` copies of another, and a last one: frame rows.
constexpr Text framed_line(char first, char middle, int count, char last) {
    Text s;
    s.push_back(first);
    s.append(std::size_t(count), middle);
    s.push_back(last);
    return s;
}

template <ScreenWriter (*Describe)()>
constexpr auto make_record() {
    constexpr RecordBytes record = Describe().bytes();
    std::array<std::uint8_t, record.size()> out{};
    std::copy(record.begin(), record.end(), out.begin());
    return out;
}

// Reads a little-endian word of a record, for static_asserts on header figures.
template <std::size_t N>
constexpr std::size_t record_word(const std::array<std::uint8_t, N>& record, std::size_t at) {
    return std::size_t(record[at]) | std::size_t(record[at + 1]) << 8;
}

}  // namespace screens
