#pragma once
// Fixed-length texts: every text field is padded with blanks on the right; storing a
// longer text cuts it, a shorter one is padded; comparisons and blank tests ignore
// trailing blanks.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rt {

// A view of a fixed-length text that lives somewhere else (a record field, a local).
class TextRef {
public:
    constexpr TextRef(char* data, std::size_t size) : data_(data), size_(size) {}
    explicit TextRef(std::span<std::uint8_t> bytes)
        : data_(reinterpret_cast<char*>(bytes.data())), size_(bytes.size()) {}

    void assign(std::string_view s) const;     // cut or pad with blanks
    void blank() const;                        // all blanks
    std::string_view view() const { return {data_, size_}; }   // full length, raw
    std::string clipped() const;               // without trailing blanks
    bool is_set() const;                       // not blank
    std::size_t size() const { return size_; }
    char* data() const { return data_; }
    std::span<std::uint8_t> bytes() const { return {reinterpret_cast<std::uint8_t*>(data_), size_}; }

private:
    char* data_;
    std::size_t size_;
};

// A fixed-length text stored in place: used both inside the program's byte layouts
// (where it starts as zero bytes) and for local variables (use Text<N>::blank_text()).
template <std::size_t N> struct FixedText {
    char chars[N] = {};
    static constexpr std::size_t length = N;

    TextRef ref() { return TextRef(chars, N); }
    operator TextRef() { return ref(); }
    void operator=(std::string_view s) { ref().assign(s); }
    std::string_view view() const { return {chars, N}; }
    std::string clipped() const { return TextRef(const_cast<char*>(chars), N).clipped(); }
    bool is_set() const { return TextRef(const_cast<char*>(chars), N).is_set(); }
    void blank() { ref().blank(); }
    static FixedText blank_text() { FixedText t; t.blank(); return t; }
};
template <std::size_t N> using Text = FixedText<N>;

// Operations on texts, as the program's expressions use them.
std::string clip(std::string_view s);                                    // trailing blanks removed
std::string upper_case(std::string_view s);
std::string substring(std::string_view s, int start, int length);       // start from 1; out of range gives less or ""
std::string centre(std::string_view s, std::size_t width);              // outer blanks dropped; odd blank to the right
int find_text(std::string_view text, std::string_view searched, int start, int step);  // position from 1, or 0
int compare_texts(std::string_view a, std::string_view b);              // trailing blanks ignored; 0 when equal
bool text_is_set(std::string_view s);
std::int32_t text_to_number(std::string_view s);
std::string number_text(std::int32_t n);                                 // plain decimal
std::string formatted(std::int32_t n, std::string_view picture);         // "p###p", "n3"

}  // namespace rt
