/*
 * Unpacks the strings stored after an item stream. Each entry is a length byte, counting decoded
 * characters, then plain bytes and three-byte runs of marker, count and character. Nothing
 * separates entries, so each starts where the one before stopped, and the last must end exactly
 * with the record. The first violation gives nullopt and a message with its byte position.
 */
#include <string>

#include "item_stream.h"
#include "screens/item_codes.h"

namespace screens::detail {

std::optional<std::vector<std::string>> decode_string_pool(std::span<const std::uint8_t> record, std::size_t from,
                                                           int entries, std::string* error) {
    auto fail = [&](std::size_t at, const std::string& what) -> std::optional<std::vector<std::string>> {
        if (error) *error = "byte " + std::to_string(at) + ": " + what;
        return std::nullopt;
    };
    std::vector<std::string> pool;
    pool.reserve(std::size_t(entries));
    std::size_t pos = from;
    for (int i = 0; i < entries; ++i) {
        const std::string entry = "pool entry " + std::to_string(i + 1);
        if (pos >= record.size())
            return fail(pos, "the record holds " + std::to_string(i) + " pool entries but the item stream has " +
                                 std::to_string(entries) + " string placeholders");
        const std::size_t start = pos;
        const std::size_t n = record[pos++];
        std::string s;
        s.reserve(n);
        while (s.size() < n) {
            if (pos >= record.size())
                return fail(start, entry + " decodes to " + std::to_string(s.size()) +
                                       " characters before the record ends, but its length is " + std::to_string(n));
            // A character equal to the marker can therefore be stored only as a run.
            if (record[pos] != code::run) {
                s.push_back(char(record[pos++]));
                continue;
            }
            if (pos + 2 >= record.size()) return fail(pos, entry + ": a run past the end of the record");
            const std::size_t count = record[pos + 1];
            // With a length of 5 and 3 characters decoded, a count of 2 fits and 3 is refused. A
            // count of 0 adds nothing but still uses its three bytes.
            if (s.size() + count > n)
                return fail(pos, entry + " decodes to more than its length of " + std::to_string(n) + " characters");
            s.append(count, char(record[pos + 2]));
            pos += 3;
        }
        pool.push_back(std::move(s));
    }
    if (pos != record.size())
        return fail(pos, std::to_string(record.size() - pos) + " bytes follow the last pool entry");
    return pool;
}

}  // namespace screens::detail
