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

    void assign(std::string_view s) const;                    // cut or pad with blanks
    void blank() const;                                       // all blanks
    std::string_view view() const { return {data_, size_}; }  // full length, raw
    std::string clipped() const;                              // without trailing blanks
    bool is_set() const;                                      // not blank
    std::size_t size() const { return size_; }
    char* data() const { return data_; }
    std::span<std::uint8_t> bytes() const { return {reinterpret_cast<std::uint8_t*>(data_), size_}; }

private:
    char* data_;
    std::size_t size_;
};

// A fixed-length text stored in place: used both inside the program's byte layouts
// (where it starts as zero bytes) and for local variables (use Text<N>::blank_text()).
template <std::size_t N>
struct FixedText {
    char chars[N] = {};
    static constexpr std::size_t length = N;

    TextRef ref() { return TextRef(chars, N); }
    operator TextRef() { return ref(); }
    void operator=(std::string_view s) { ref().assign(s); }
    std::string_view view() const { return {chars, N}; }
    std::string clipped() const { return TextRef(const_cast<char*>(chars), N).clipped(); }
    bool is_set() const { return TextRef(const_cast<char*>(chars), N).is_set(); }
    void blank() { ref().blank(); }
    static FixedText blank_text() {
        FixedText t;
        t.blank();
        return t;
    }
};
template <std::size_t N>
using Text = FixedText<N>;

// Operations on texts, as the program's expressions use them. A blank is ' ' only; zero
// bytes (the start value of the globals) are not blanks.
std::string clip(std::string_view s);        // trailing blanks removed
std::string upper_case(std::string_view s);  // a-z only; other bytes unchanged
// start from 1; only the positions start .. start+length-1 that lie inside s are taken,
// so a start before 1, an end past the text or an end before the start gives less or "".
std::string substring(std::string_view s, int start, int length);
// Outer blanks dropped, then centred in width; an odd spare blank goes to the right.
// A text longer than width is cut to width.
std::string centre(std::string_view s, std::size_t width);
// Position (from 1) in searched of the first occurrence of text found by trying the
// positions start, start+step, ... (step 0 counts as 1; a negative step searches back
// from start); 0 when not found or when text is empty. start below 1 counts as 1.
int find_text(std::string_view text, std::string_view searched, int start, int step);
int compare_texts(std::string_view a, std::string_view b);  // trailing blanks ignored; 0 when equal, <0, >0 by bytes
bool text_is_set(std::string_view s);                       // not blank
// A whole decimal number with optional blanks around it, an optional sign right before
// the digits and an optional fraction (dropped: the whole part counts). Anything else,
// and a number outside the 32-bit range, gives 0.
std::int32_t text_to_number(std::string_view s);
std::string number_text(std::int32_t n);  // plain decimal, "-" for negatives
// Pictures: "p###p" (as many digits as '#', leading zeros; 0 and up only) and "nW"
// (right-aligned in W characters, with "-" for negatives). A number the picture cannot
// show gives W characters "#" ("###" for "p###p" and "n3"). Any other picture gives
// number_text(n).
std::string formatted(std::int32_t n, std::string_view picture);

}  // namespace rt
