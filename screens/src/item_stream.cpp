/*
 * Turns the item stream of a screen record into a flat list of items, refusing the record at the
 * first rule it breaks. A single pass reads one item code at a time, checks that its operands lie
 * inside the stream, and either appends an item or attaches the data to the item that currently
 * owns dependants. An expected-code state forces the fixed sequences after data fields and lists,
 * and a stack of open repeat groups decides what an end code closes. Colour counts are judged once
 * the whole stream has been read. Failures leave a message with a byte position.
 */
#include "item_stream.h"

#include <cstdio>

#include "screens/item_codes.h"

namespace screens::detail {
namespace {

// The mask keeps the result to two digits, so the text and its NUL always fit the buffer.
std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFFu);
    return buf;
}

// There is no default case, so compilers that check enum switches can point out a kind added later
// without a name.
const char* item_name(ItemKind k) {
    switch (k) {
    case ItemKind::window: return "window";
    case ItemKind::row: return "row";
    case ItemKind::column: return "column";
    case ItemKind::text: return "text";
    case ItemKind::paint: return "paint";
    case ItemKind::repeat: return "repeat";
    case ItemKind::end: return "end";
    case ItemKind::prompt: return "prompt";
    case ItemKind::data_field: return "data field";
    case ItemKind::list: return "list";
    case ItemKind::button: return "button";
    }
    return "item";
}

// Serves as the upper limit while colours arrive and as the exact count afterwards. A button may
// have 0 or 5 colours: a sixth is refused at once, a total of three only after the stream has
// closed.
std::size_t colour_slots(ItemKind k) {
    switch (k) {
    case ItemKind::window:
    case ItemKind::text:
    case ItemKind::paint: return 1;
    case ItemKind::data_field:
    case ItemKind::list: return 3;
    case ItemKind::prompt:
    case ItemKind::button: return 5;
    default: return 0;
    }
}

// Deeper nesting than any screen needs is refused, which bounds the laying recursion.
constexpr std::size_t max_repeat_nesting = 8;

bool is_field(ItemKind k) { return k == ItemKind::data_field || k == ItemKind::list || k == ItemKind::button; }

// Good for one parse() call, since the result is moved out of it. It holds a view of the record,
// not a copy, so the bytes must stay alive meanwhile.
class StreamParser {
public:
    // end_ is an offset into the record, one past the stream: a stream of 20 bytes occupies bytes
    // 4 to 23 and end_ is 24.
    StreamParser(std::span<const std::uint8_t> record, std::size_t stream_length, std::string* error)
        : rec_(record), end_(4 + stream_length), error_(error) {}

    std::optional<ParsedStream> parse() {
        while (pos_ < end_) {
            // at_ stays on the item's code while pos_ moves on; operand offsets and error
            // positions are both measured from at_.
            at_ = pos_;
            const std::uint8_t c = rec_[pos_];
            if (out_.items.empty() && c != code::window) return fail("the record must begin with a window item");
            // Checked before the item is read, so not even a colour or option can slip between a
            // data field and its variable, or between a list, its text start and its queue.
            if (expect_ != 0 && c != expect_) return fail(expect_message());
            if (!step(c)) return std::nullopt;
            if (closed_) break;
        }
        if (!closed_) {
            // No closing end code was found, so the last byte of the stream is named. The more
            // specific causes are tested first, the general message comes last.
            at_ = end_ - 1;
            if (!open_groups_.empty())
                return fail(std::to_string(open_groups_.size()) +
                            " repeat group(s) still open where the item stream ends (unbalanced repeat groups)");
            if (expect_ != 0) return fail(expect_message());
            // With one repeat and one end code, that end code closes the group and nothing is left
            // to close the stream.
            if (!out_.items.empty() && out_.items.back().kind == ItemKind::end && out_.items.back().offset == end_ - 1)
                return fail(
                    "unbalanced repeat groups: this end code closes a repeat group, which leaves the item "
                    "stream without an end code of its own");
            return fail("the item stream ends without its end code");
        }
        // An item's colours may be followed by more of them, so a count that is too low shows only
        // after the whole stream is read.
        for (const ParsedItem& item : out_.items) {
            const std::size_t slots = colour_slots(item.kind);
            if (item.kind == ItemKind::window && item.colours.size() != 1) {
                at_ = item.offset;
                return fail("the window needs exactly one colour item");
            }
            if (!item.colours.empty() && item.colours.size() != slots) {
                at_ = item.offset;
                return fail(std::string(item_name(item.kind)) + " has " + std::to_string(item.colours.size()) +
                            " colour items; it takes 0 or " + std::to_string(slots));
            }
        }
        // A member is not moved implicitly on return; without std::move the whole item list would
        // be copied.
        return std::move(out_);
    }

private:
    // Reads one item. Each successful case must move pos_ past it, through advance, add_owner or
    // end_code, or parse() would read the same code forever.
    bool step(std::uint8_t c) {
        switch (c) {
        case code::end: return end_code();
        case code::window:
            if (!out_.items.empty()) return fail_b("a second window item");
            if (!operands(2)) return false;
            return add_owner(ItemKind::window, u8(1), u8(2));
        case code::row:
        case code::column: {
            if (!operands(1)) return false;
            ParsedItem item;
            item.kind = c == code::row ? ItemKind::row : ItemKind::column;
            item.offset = at_;
            item.a = u8(1);
            out_.items.push_back(item);
            return advance(1);
        }
        case code::text: {
            // Five operands: the length byte at offset 1 and the four placeholder bytes at 2 to 5.
            if (!operands(5) || !string_placeholder(2)) return false;
            if (!add_owner(ItemKind::text, u8(1), 0)) return false;
            // Numbered in stream order from 0, which is the order of the pool entries.
            owner().string_index = out_.string_placeholders++;
            return true;
        }
        case code::paint:
            if (!operands(2)) return false;
            return add_owner(ItemKind::paint, u8(1), u8(2));
        case code::repeat: {
            if (!operands(2)) return false;
            if (open_groups_.size() >= max_repeat_nesting)
                return fail_b("repeat groups nested deeper than " + std::to_string(max_repeat_nesting));
            ParsedItem item;
            item.kind = ItemKind::repeat;
            item.offset = at_;
            item.a = u8(1);
            item.b = u8(2);
            // Taken before the push_back, so the size is the index the repeat item is about to
            // get.
            open_groups_.push_back(out_.items.size());
            out_.items.push_back(item);
            // A colour or option directly after the repeat code must not attach to the item before
            // the group.
            owner_.reset();
            return advance(2);
        }
        case code::prompt: {
            if (!operands(6) || !string_placeholder(1)) return false;
            if (!add_owner(ItemKind::prompt, 0, 0)) return false;
            owner().string_index = out_.string_placeholders++;
            // add_owner has already moved pos_, but at_ still marks the prompt's code, so operand
            // offsets remain valid.
            owner().length = u16(5);
            return true;
        }
        case code::data_field: {
            if (!operands(6) || !string_placeholder(3)) return false;
            if (!add_owner(ItemKind::data_field, 0, 0)) return false;
            owner().flags = u16(1);
            owner().string_index = out_.string_placeholders++;
            expect_ = code::variable;
            return true;
        }
        case code::variable: {
            // This also guarantees that owner() is the data field just read, since expect_ is set
            // only after its item was added.
            if (expect_ != code::variable) return fail_b("a variable item that does not follow a data field");
            if (!operands(12) || !variable_placeholder(9)) return false;
            if (u8(1) != code::text_type)
                return fail_b("variable type " + hex2(u8(1)) + " is not a text of fixed length");
            if (u8(4) != 0) return fail_b("the variable's type encoding must end in a zero byte");
            if (u16(2) == 0) return fail_b("a variable of size 0");
            owner().variable_size = u16(2);
            owner().variable_index = out_.variable_placeholders++;
            expect_ = 0;
            return advance(12);
        }
        case code::list: {
            if (!operands(4)) return false;
            if (!add_owner(ItemKind::list, u8(3), u8(4))) return false;
            owner().flags = u16(1);
            expect_ = code::text_start;
            return true;
        }
        case code::text_start:
            if (expect_ != code::text_start) return fail_b("a text-start item that does not follow a list");
            if (!operands(2)) return false;
            owner().text_start = u16(1);
            expect_ = code::queue;
            return advance(2);
        case code::queue:
            if (expect_ != code::queue) return fail_b("a queue item that does not follow a list's text start");
            if (!operands(4) || !variable_placeholder(1)) return false;
            owner().variable_index = out_.variable_placeholders++;
            expect_ = 0;
            return advance(4);
        case code::button: {
            // Flags at offset 1, the string placeholder at 3 to 6 and the length word at 7, eight
            // operand bytes in all.
            if (!operands(8) || !string_placeholder(3)) return false;
            if (!add_owner(ItemKind::button, 0, 0)) return false;
            owner().flags = u16(1);
            owner().string_index = out_.string_placeholders++;
            owner().length = u16(7);
            return true;
        }
        case code::key:
            if (!operands(2)) return false;
            // Only the owner's kind counts, so options or colours may stand between the button and
            // its key.
            if (!owner_ || owner().kind != ItemKind::button) return fail_b("a key item that does not follow a button");
            if (owner().key_code) return fail_b("a second key item for one button");
            owner().key_code = u16(1);
            return advance(2);
        case code::colour:
            if (!operands(1)) return false;
            if (!owner_) return fail_b("a colour item that belongs to no item");
            if (owner().colours.size() >= colour_slots(owner().kind))
                return fail_b(std::string("more colour items than the ") + item_name(owner().kind) + " at byte " +
                              std::to_string(owner().offset) + " has slots");
            owner().colours.push_back(u8(1));
            return advance(1);
        default:
            // Option codes have no operands; they are kept in stream order, repeats included.
            if (code::is_option(c)) {
                if (!owner_) return fail_b("an option that belongs to no item");
                owner().options.push_back(c);
                return advance(0);
            }
            return fail_b("unknown item code " + hex2(c));
        }
    }

    // The same code closes the innermost open group or, with none open, the stream, where it must
    // be the last byte. If the header gives 20 bytes, it has to stand at byte 23.
    bool end_code() {
        if (open_groups_.empty()) {
            if (at_ + 1 != end_)
                return fail_b("the item stream closes here, but the header gives it " + std::to_string(end_ - 4) +
                              " bytes");
            closed_ = true;
            ++pos_;
            return true;
        }
        ParsedItem item;
        item.kind = ItemKind::end;
        item.offset = at_;
        // Set before the end item is appended, so it equals that item's index. For window, repeat,
        // row, column, text, end, the repeat at index 1 gets group_end 5.
        out_.items[open_groups_.back()].group_end = out_.items.size();
        open_groups_.pop_back();
        out_.items.push_back(item);
        owner_.reset();
        ++pos_;
        return true;
    }

    // Call operands() first: its count is what moves pos_ past the item here.
    bool add_owner(ItemKind kind, int a, int b) {
        if (is_field(kind) && !open_groups_.empty()) return fail_b("a field inside a repeat group");
        ParsedItem item;
        item.kind = kind;
        item.offset = at_;
        item.a = a;
        item.b = b;
        owner_ = out_.items.size();
        out_.items.push_back(std::move(item));
        pos_ = at_ + 1 + operand_count_;
        return true;
    }

    // Needs owner_ to be set. An index is kept because growing the vector moves the items; do not
    // hold the reference across a push_back.
    ParsedItem& owner() { return out_.items[*owner_]; }

    // Checks that the item at at_ has n operand bytes inside the item stream.
    bool operands(std::size_t n) {
        operand_count_ = n;
        if (at_ + 1 + n > end_)
            return fail_b("item " + hex2(rec_[at_]) + " needs " + std::to_string(n) +
                          " operand bytes, but the item stream ends at byte " + std::to_string(end_ - 1));
        return true;
    }

    bool advance(std::size_t n) {
        pos_ = at_ + 1 + n;
        return true;
    }

    // Reads four bytes unchecked, so operands() must have covered them. On a mismatch at_ moves to
    // the placeholder, so the message names that place.
    bool placeholder(std::size_t off, std::uint8_t fill, const char* what) {
        for (std::size_t i = 0; i < 4; ++i)
            if (rec_[at_ + off + i] != fill) {
                at_ += off;
                return fail_b(std::string("expected a ") + what + " placeholder");
            }
        return true;
    }
    bool string_placeholder(std::size_t off) { return placeholder(off, code::string_placeholder, "string"); }
    bool variable_placeholder(std::size_t off) { return placeholder(off, code::variable_placeholder, "variable"); }

    int u8(std::size_t off) const { return rec_[at_ + off]; }
    std::uint16_t u16(std::size_t off) const { return std::uint16_t(rec_[at_ + off] | rec_[at_ + off + 1] << 8); }

    // Called only while expect_ is set; the default case stands for the queue code.
    std::string expect_message() const {
        switch (expect_) {
        case code::variable: return "a data field must be followed by its variable item";
        case code::text_start: return "a list must be followed by its text-start item";
        default: return "a list's text-start item must be followed by its queue item";
        }
    }

    std::optional<ParsedStream> fail(const std::string& what) {
        fail_b(what);
        return std::nullopt;
    }
    // Returns false so that a check can report and leave in one statement; fail() does the same
    // for parse()'s optional.
    bool fail_b(const std::string& what) {
        if (error_) *error_ = "byte " + std::to_string(at_) + ": " + what;
        return false;
    }

    std::span<const std::uint8_t> rec_;
    std::size_t end_;
    std::string* error_;
    std::size_t pos_ = 4;
    std::size_t at_ = 4;
    std::size_t operand_count_ = 0;
    std::uint8_t expect_ = 0;  // code of the dependant that must come next, 0 = none
    bool closed_ = false;
    std::optional<std::size_t> owner_;  // item that colours, options and keys attach to
    // Indices of the repeat items still open, innermost last.
    std::vector<std::size_t> open_groups_;
    ParsedStream out_;
};

}  // namespace

// The caller must have checked that the record holds 4 + stream_length bytes.
std::optional<ParsedStream> parse_item_stream(std::span<const std::uint8_t> record, std::size_t stream_length,
                                              std::string* error) {
    return StreamParser(record, stream_length, error).parse();
}

}  // namespace screens::detail
