// Clearing a record by walking its type descriptor.
#include <algorithm>
#include <vector>

#include "runtime/control_blocks.h"
#include "runtime/program.h"

namespace rt {
namespace {

// One field's bytes within the record and the byte that clears them: zero for numbers, a blank for
// texts.
struct FieldArea {
    std::size_t position;
    std::size_t width;
    std::uint8_t fill;
};

// Reads the whole descriptor; false when it is malformed or a field leaves the record.
bool parse(std::span<const std::uint8_t> d, std::size_t record_size, std::vector<FieldArea>& fields) {
    // i only moves forward, and each read goes through take, so a descriptor that ends early gives
    // false instead of a read past its end.
    std::size_t i = 0;
    auto take = [&](std::uint8_t& b) {
        if (i >= d.size()) return false;
        b = d[i++];
        return true;
    };
    auto take16 = [&](std::size_t& v) {
        std::uint8_t lo = 0, hi = 0;
        if (!take(lo) || !take(hi)) return false;
        // Low byte first: 0x2C, 0x01 gives 300.
        v = std::size_t(lo) | std::size_t(hi) << 8;
        return true;
    };

    std::uint8_t b = 0;
    if (!take(b) || b != td::open) return false;
    for (;;) {
        if (!take(b)) return false;
        if (b == td::close) return true;
        if (b != td::field) return false;
        std::size_t position = 0;
        if (!take16(position)) return false;
        do {  // the name, ended by a zero byte
            if (!take(b)) return false;
        } while (b != 0);
        std::uint8_t type = 0;
        if (!take(type)) return false;
        FieldArea f{position, 0, 0};
        switch (type) {
        case td::u8: f.width = 1; break;
        case td::i16: f.width = 2; break;
        case td::text: {
            std::uint8_t extra = 0;
            // The byte after the width is read only to step over it; otherwise it would be taken
            // for the next marker.
            if (!take16(f.width) || !take(extra)) return false;
            f.fill = ' ';
            break;
        }
        // The length of an unknown type's entry is unknown too, so the walk cannot go on behind
        // it.
        default: return false;
        }
        // The first test keeps the subtraction from wrapping. In a record of 40 bytes, a field at
        // 38 with width 4 fails, as 4 is more than the 2 left.
        if (f.position > record_size || f.width > record_size - f.position) return false;
        fields.push_back(f);
    }
}

}  // namespace

// The whole descriptor is parsed before the first byte is written, so a malformed one leaves the
// record as it was. Bytes that belong to no field keep their values.
bool clear(std::span<std::uint8_t> record, std::span<const std::uint8_t> type_descriptor, int /*mode*/) {
    std::vector<FieldArea> fields;
    if (!parse(type_descriptor, record.size(), fields)) return false;
    for (const FieldArea& f : fields) std::fill_n(record.begin() + std::ptrdiff_t(f.position), f.width, f.fill);
    return true;
}

}  // namespace rt
