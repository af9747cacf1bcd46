// Fixed-length texts and the text operations of the program's expressions.
#include "runtime/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace rt {

// ---- TextRef ------------------------------------------------------------------------

void TextRef::assign(std::string_view s) const {
    // A longer text is cut and a shorter one padded with blanks: "AB" in a field of 4 becomes "AB"
    // and two blanks. An empty view may hold a null pointer, which memmove must not be given even
    // for no bytes.
    const std::size_t n = std::min(s.size(), size_);
    if (n > 0) std::memmove(data_, s.data(), n);  // the source may overlap the field
    std::fill(data_ + n, data_ + size_, ' ');
}

void TextRef::blank() const { std::fill(data_, data_ + size_, ' '); }

std::string TextRef::clipped() const { return clip(view()); }

bool TextRef::is_set() const { return text_is_set(view()); }

// ---- operations ---------------------------------------------------------------------

std::string clip(std::string_view s) {
    // Only blanks are cut; a trailing tab or zero byte stays. A text of nothing but blanks gives
    // an empty string.
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

// Changes the ASCII letters only; bytes from 0x80 up, accented letters among them, stay as they
// are.
std::string upper_case(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// Positions count from 1, and those before the text use up part of the length: start -1 with
// length 4 covers -1 to 2, so "ABCDE" gives "AB". A range that misses the text gives an empty
// string.
std::string substring(std::string_view s, int start, int length) {
    if (length <= 0) return {};
    // Work in 64 bits: start + length may leave the int range.
    const long long first = std::max<long long>(start, 1);
    const long long last =
        std::min<long long>(static_cast<long long>(start) + length - 1, static_cast<long long>(s.size()));
    if (first > last) return {};
    return std::string(s.substr(std::size_t(first - 1), std::size_t(last - first + 1)));
}

// Blanks already around the text are dropped before it is centred. A text too long for the width
// keeps its beginning.
std::string centre(std::string_view s, std::size_t width) {
    const std::size_t begin = s.find_first_not_of(' ');
    std::string_view inner;
    if (begin != std::string_view::npos) inner = s.substr(begin, s.find_last_not_of(' ') - begin + 1);
    if (inner.size() >= width) return std::string(inner.substr(0, width));
    // An odd blank goes to the right: "ABC" in a width of 6 gets one blank before it and two
    // after.
    const std::size_t left = (width - inner.size()) / 2;
    std::string out(width, ' ');
    out.replace(left, inner.size(), inner);
    return out;
}

// Gives the position of the first match met, counted from 1, or 0 for none. Only every step-th
// position is tried: from 1 with step 2 these are 1, 3, 5, so a match at 2 is passed by. An empty
// text is not found anywhere.
int find_text(std::string_view text, std::string_view searched, int start, int step) {
    if (text.empty() || text.size() > searched.size()) return 0;
    // A step of 0 would try the same position for ever.
    if (step == 0) step = 1;
    // The last position where the text still fits: 3 for "CD" in "ABCD". A forward search that
    // starts beyond it finds nothing.
    const long long last_start = static_cast<long long>(searched.size() - text.size()) + 1;
    long long pos = std::max(start, 1);
    if (step < 0 && pos > last_start) pos = last_start;  // a backward search starts where a match fits
    for (; pos >= 1 && pos <= last_start; pos += step)
        if (searched.compare(std::size_t(pos - 1), text.size(), text) == 0) return int(pos);
    return 0;
}

// The shorter text counts as padded with blanks, so "AB" equals "AB" with blanks behind it. Bytes
// compare as unsigned, which puts those from 0x80 up after ASCII whether or not char is signed.
int compare_texts(std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
        const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

bool text_is_set(std::string_view s) { return s.find_first_not_of(' ') != std::string_view::npos; }

// Text that is no plain decimal number, or is out of range, gives 0, so the result does not tell
// it from a written zero. A fraction is checked and then dropped: "-12.9" gives -12, ".5" gives 0,
// and "12.x" gives 0 instead of 12.
std::int32_t text_to_number(std::string_view s) {
    const std::size_t begin = s.find_first_not_of(' ');
    if (begin == std::string_view::npos) return 0;
    s = s.substr(begin, s.find_last_not_of(' ') - begin + 1);

    bool negative = false;
    // At least one character is left after the blanks are cut, so front() has something to read.
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    if (point != std::string_view::npos) {
        const std::string_view fraction = s.substr(point + 1);
        if (fraction.find_first_not_of("0123456789") != std::string_view::npos) return 0;
        // A point needs a digit on one side at least: "5." is 5, a lone "." is refused.
        if (whole.empty() && fraction.empty()) return 0;
    } else if (whole.empty()) {
        return 0;
    }
    if (whole.find_first_not_of("0123456789") != std::string_view::npos) return 0;

    long long value = 0;
    for (char c : whole) {
        value = value * 10 + (c - '0');
        // One above the largest value is let through so that "-2147483648" can be read; without
        // the sign the range check below turns it away. Stopping here also keeps a long row of
        // digits from overflowing value.
        if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1) return 0;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) return 0;
    return static_cast<std::int32_t>(value);
}

std::string number_text(std::int32_t n) { return std::to_string(n); }

// Knows two kinds of picture; with another one the number comes out plain, as number_text gives
// it.
std::string formatted(std::int32_t n, std::string_view picture) {
    // "p###p": a fixed number of digits with leading zeros.
    if (picture.size() >= 3 && picture.front() == 'p' && picture.back() == 'p' &&
        picture.substr(1, picture.size() - 2).find_first_not_of('#') == std::string_view::npos) {
        const std::size_t width = picture.size() - 2;
        std::string digits = std::to_string(n);
        // With "p###p", 7 gives "007", while 1234 and -7 both give "###": this form has no place
        // for a sign.
        if (n < 0 || digits.size() > width) return std::string(width, '#');
        return std::string(width - digits.size(), '0') + digits;
    }
    // "nW": right-aligned in W characters.
    if (picture.size() >= 2 && picture.front() == 'n') {
        int width = 0;
        const char* first = picture.data() + 1;
        const char* last = picture.data() + picture.size();
        const auto [ptr, ec] = std::from_chars(first, last, width);
        // The rest of the picture must be a width from 1 to 64 and nothing more, so "n0" and "n5x"
        // fall through to the plain number.
        if (ec == std::errc() && ptr == last && width > 0 && width <= 64) {
            std::string digits = std::to_string(n);
            // A minus sign takes up a place: with "n3", -42 just fits and -420 gives "###".
            if (digits.size() > std::size_t(width)) return std::string(std::size_t(width), '#');
            return std::string(std::size_t(width) - digits.size(), ' ') + digits;
        }
    }
    return number_text(n);
}

}  // namespace rt
