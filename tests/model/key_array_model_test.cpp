// The catalog's in-memory key against a std::map under random sequences of changes:
// inserts and erases one by one and in runs (appends past the last key among them),
// offset changes, re-keys, a round trip through the key file (its slots taken into
// blocks, or borrowed in place as an open does) and a rebuild by replaying the keys in
// any order. After each step every slot, the searches and the checks an open makes
// agree with the map. Long keys make blocks of 16 or 32 slots, so that a few dozen keys
// split, merge and empty many of them; the common 8-byte key has blocks of 1,024 and
// runs of thousands.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "runtime/catalog_format.h"
#include "runtime/key_array.h"

namespace cat = rt::files::catalog;

namespace key_array_model {

// The slots a block holds at each key length tried (the array's blocks are 16 KiB).
struct Space {
    std::uint32_t key_length;
    int per_block;
    int keys() const { return 6 * per_block; }            // numbers that steps start from: up to six full blocks
    int reach() const { return keys() + 3 * per_block; }  // and that a run goes on to
};

void showValue(const Space& s, std::ostream& os) {
    os << "keys of " << s.key_length << " bytes, " << s.per_block << " to a block";
}

constexpr std::uint64_t first_entry = 64, entry_size = 53;
constexpr std::uint64_t entries = 1 << 20;

struct Step {
    enum Kind { insert, insert_run, erase, erase_run, set_offset, rekey, round_trip, rebuild } kind = insert;
    int key = 0;
    int count = 1;        // a run's length; rekey: the number of the new key
    std::uint32_t n = 0;  // the entry the offset names; round trip: borrowed when odd; rebuild: order's seed
};

void showValue(const Step& s, std::ostream& os) {
    static const char* const names[] = {"insert",     "insert_run", "erase",      "erase_run",
                                        "set_offset", "rekey",      "round_trip", "rebuild"};
    os << names[s.kind] << " key " << s.key;
    if (s.kind == Step::insert_run || s.kind == Step::erase_run) os << " count " << s.count;
    if (s.kind == Step::rekey) os << " to " << s.count;
    os << " n " << s.n;
}

// Numbers in key order, spread over the whole range of the first bytes, so that keys
// below and above any byte a stale or fresh block may hold come up.
std::string key_of(int number, const Space& space) {
    const std::uint32_t spread = std::uint32_t(number) * (0xFFFFFFu / std::uint32_t(space.reach()));
    std::string key = {char(spread >> 16), char(spread >> 8), char(spread)};
    key.resize(space.key_length, ' ');
    return key;
}

std::string hex(std::string_view key) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : key.substr(0, 3)) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

std::uint64_t offset_of(std::uint32_t n) { return first_entry + (n % entries) * entry_size; }

rc::Gen<Step> step_in(const Space& space) {
    using rc::gen::inRange;
    using rc::gen::map;
    using rc::gen::tuple;
    const int keys = space.keys();
    // Numbers from the whole range whatever the case's size (which sets how many steps).
    auto key = rc::gen::resize(100, inRange(0, keys));
    auto entry = rc::gen::resize(100, rc::gen::arbitrary<std::uint32_t>());
    auto run = rc::gen::resize(100, inRange(1, 3 * space.per_block));
    auto make = [](Step::Kind kind) {
        return [kind](const std::tuple<int, int, std::uint32_t>& t) {
            return Step{kind, std::get<0>(t), std::get<1>(t), std::get<2>(t)};
        };
    };
    auto one = rc::gen::just(1);
    return rc::gen::weightedOneOf<Step>({
        {6, map(tuple(key, one, entry), make(Step::insert))},
        {3, map(tuple(key, run, entry), make(Step::insert_run))},
        {4, map(tuple(key, one, entry), make(Step::erase))},
        {2, map(tuple(key, run, entry), make(Step::erase_run))},
        {2, map(tuple(key, one, entry), make(Step::set_offset))},
        {2, map(tuple(key, key, entry), make(Step::rekey))},
        {2, map(tuple(key, one, entry), make(Step::round_trip))},
        {2, map(tuple(key, one, entry), make(Step::rebuild))},
    });
}

using Model = std::map<std::string, std::uint64_t>;

cat::KeyFile head_for(std::uint32_t key_length, std::uint32_t n) {
    cat::KeyFile head;
    head.stamp = 0x1122334455667788ull ^ n;
    head.covered_end = first_entry + entries * entry_size;
    head.last_checksum = n * 7;
    head.covered_checksum = ~n;
    head.key_length = key_length;
    return head;
}

// Carries out one step on the array and on the model.
void apply(const Step& s, const Space& space, cat::KeyArray& keys, Model& model) {
    const std::uint32_t length = space.key_length;
    auto insert = [&](int number, std::uint64_t offset) {
        const std::string k = key_of(number, space);
        if (model.count(k)) return;
        keys.insert(keys.lower_bound(k), k, offset);
        model[k] = offset;
    };
    auto erase = [&](int number) {
        const std::string k = key_of(number, space);
        if (const auto at = keys.find(k)) keys.erase(*at);
        model.erase(k);
    };
    switch (s.kind) {
    case Step::insert: insert(s.key, offset_of(s.n)); break;
    case Step::insert_run:
        for (int i = 0; i < s.count; ++i) insert(s.key + i, offset_of(s.n + std::uint32_t(i)));
        break;
    case Step::erase: erase(s.key); break;
    case Step::erase_run:
        for (int i = 0; i < s.count; ++i) erase(s.key + i);
        break;
    case Step::set_offset: {
        const std::string k = key_of(s.key, space);
        if (const auto at = keys.find(k)) {
            keys.set_offset(*at, offset_of(s.n));
            model[k] = offset_of(s.n);
        }
        break;
    }
    case Step::rekey: {
        const std::string from = key_of(s.key, space), to = key_of(s.count, space);
        const auto at = keys.find(from);
        if (!at || model.count(to)) break;
        keys.rekey(*at, to, offset_of(s.n));
        model.erase(from);
        model[to] = offset_of(s.n);
        break;
    }
    case Step::round_trip: {
        const cat::KeyFile head = head_for(length, s.n);
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(cat::encode_key_file(head, keys));
        // The key file as the model has it, written from plain slots, is the same bytes.
        cat::KeyFile plain = head;
        for (const auto& [k, offset] : model) plain.slots.push_back({k, offset});
        RC_ASSERT(cat::encode_key_file(plain) == *bytes);
        cat::KeyArray back;
        const auto decoded = cat::decode_key_file(*bytes, back);
        RC_ASSERT(decoded.has_value());
        RC_ASSERT(decoded->stamp == head.stamp);
        RC_ASSERT(decoded->covered_end == head.covered_end);
        RC_ASSERT(decoded->last_checksum == head.last_checksum);
        RC_ASSERT(decoded->covered_checksum == head.covered_checksum);
        if (s.n % 2 == 1) {
            // As an open takes them: read in place until the first change.
            const auto parts = cat::key_file_parts(*bytes);
            RC_ASSERT(parts.has_value());
            back = cat::KeyArray(length);
            RC_ASSERT(back.borrow_raw(parts->slots, bytes));
        }
        keys = std::move(back);
        break;
    }
    case Step::rebuild: {
        // A replay of the keys in any order; an even seed gives key order, as a rebuild
        // from a log written in order does.
        std::vector<std::pair<std::string, std::uint64_t>> slots(model.begin(), model.end());
        if (s.n % 2 == 1) std::shuffle(slots.begin(), slots.end(), std::mt19937(s.n));
        keys = cat::KeyArray(length);
        if (s.n % 2 == 0) keys.reserve(slots.size());
        for (const auto& [k, offset] : slots) keys.insert(keys.lower_bound(k), k, offset);
        break;
    }
    }
}

// Where the array and the model part, "" when they do not: every slot in order, and the
// searches for each key number near the step's and at both ends.
std::string difference(const cat::KeyArray& keys, const Model& model, const Space& space, const Step& s,
                       bool every_slot) {
    if (keys.size() != model.size())
        return "size " + std::to_string(keys.size()) + ", the model's " + std::to_string(model.size());
    std::vector<std::string_view> in_order;
    in_order.reserve(model.size());
    std::size_t i = 0;
    for (const auto& [k, offset] : model) {
        in_order.push_back(k);
        if (!every_slot) continue;
        if (keys.key(i) != k) return "slot " + std::to_string(i) + " holds " + hex(keys.key(i)) + ", not " + hex(k);
        if (keys.offset(i) != offset) return "slot " + std::to_string(i) + " has another offset";
        ++i;
    }
    // The numbers near the step's and a spread of others.
    std::vector<int> probes;
    const int every = std::max(1, space.reach() / 64);
    for (int number = 0; number <= space.reach(); number += every) probes.push_back(number);
    for (int d : {-1, 0, 1, s.count - 1, s.count}) probes.push_back(s.key + d);
    probes.push_back(s.count);
    for (int number : probes) {
        if (number < 0) continue;
        const std::string k = key_of(number, space);
        const std::size_t lower = std::size_t(std::lower_bound(in_order.begin(), in_order.end(), k) - in_order.begin());
        const std::size_t upper = std::size_t(std::upper_bound(in_order.begin(), in_order.end(), k) - in_order.begin());
        if (keys.lower_bound(k) != lower) return "lower bound of " + hex(k);
        if (keys.upper_bound(k) != upper) return "upper bound of " + hex(k);
        const auto found = keys.find(k);
        if (found.has_value() != (model.count(k) == 1) || (found && *found != lower)) return "find " + hex(k);
    }
    const auto sound = keys.soundness(first_entry, first_entry + entries * entry_size, entry_size);
    if (!sound.sorted || !keys.strictly_sorted()) return "not sorted";
    if (!sound.on_grid) return "an offset off the entries";
    return "";
}

RC_GTEST_PROP(KeyArrayModel, EveryStepLeavesTheSlotsOfASortedMap, ()) {
    // The common key's blocks cost a thousand times the work to cross: drawn less often.
    const Space space = *rc::gen::weightedElement<Space>({{3, {1016, 16}}, {2, {504, 32}}, {1, {8, 1024}}});
    const auto steps = *rc::gen::container<std::vector<Step>>(step_in(space));
    cat::KeyArray keys(space.key_length);
    Model model;
    std::size_t most = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        apply(steps[i], space, keys, model);
        most = std::max(most, model.size());
        // Every slot after each step while there are a few blocks of them, else now and then
        // and at the end (the check an open makes reads them all after each step).
        const bool every_slot = model.size() <= 1000 || i % 8 == 0 || i + 1 == steps.size();
        const std::string wrong = difference(keys, model, space, steps[i], every_slot);
        if (!wrong.empty()) RC_FAIL("after step " + std::to_string(i) + ": " + wrong);
    }
    RC_TAG(space.per_block, most > std::size_t(2 * space.per_block) ? "past two blocks" : "within two blocks");
}

}  // namespace key_array_model
