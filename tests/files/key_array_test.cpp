// The catalog's in-memory key against a std::map model: random inserts, erases, re-keys
// and offset changes must leave the same sorted keys and offsets, and the key file
// written from it must read back as the same slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>

// The key is internal to the driver, so its header is taken from the driver's folder.
#include "runtime/catalog_format.h"
#include "runtime/key_array.h"

namespace cat = rt::files::catalog;

namespace {
std::string random_key(std::mt19937& random) {
    // Few distinct letters so that collisions, neighbours and both ends all come up.
    std::string key(6, ' ');
    for (char& c : key) c = char('A' + random() % 4);
    return key;
}

std::vector<std::uint8_t> raw_of(const cat::KeyArray& keys) {
    std::vector<std::uint8_t> raw(keys.raw_size());
    keys.copy_raw(raw);
    return raw;
}

void expect_same(const cat::KeyArray& keys, const std::map<std::string, std::uint64_t>& model) {
    ASSERT_EQ(keys.size(), model.size());
    std::size_t i = 0;
    for (const auto& [key, offset] : model) {
        ASSERT_EQ(keys.key(i), key) << "slot " << i;
        ASSERT_EQ(keys.offset(i), offset) << "slot " << i;
        ++i;
    }
}
}  // namespace

TEST(KeyArray, FollowsASortedMapThroughRandomChanges) {
    std::mt19937 random(7);
    cat::KeyArray keys(6);
    std::map<std::string, std::uint64_t> model;
    for (int step = 0; step < 4000; ++step) {
        std::string key = random_key(random);
        std::uint64_t offset = (std::uint64_t(random()) << 32) | random();  // all 8 bytes matter
        auto found = keys.find(key);
        ASSERT_EQ(found.has_value(), model.count(key) == 1) << key;
        switch (random() % 4) {
        case 0:
            if (!found) {
                keys.insert(keys.lower_bound(key), key, offset);
                model[key] = offset;
            }
            break;
        case 1:
            if (found) {
                keys.erase(*found);
                model.erase(key);
            }
            break;
        case 2:
            if (found) {
                keys.set_offset(*found, offset);
                model[key] = offset;
            }
            break;
        case 3:
            // Moves an existing slot to a free key, up or down or to a neighbouring place.
            if (!model.empty() && !found) {
                auto it = model.begin();
                std::advance(it, random() % model.size());
                std::string old = it->first;
                keys.rekey(*keys.find(old), key, offset);
                model.erase(old);
                model[key] = offset;
            }
            break;
        }
        if (step % 97 == 0) expect_same(keys, model);
    }
    expect_same(keys, model);
    ASSERT_TRUE(keys.strictly_sorted());
    if (!model.empty()) {
        EXPECT_EQ(keys.upper_bound(model.begin()->first), 1u);
        EXPECT_EQ(keys.lower_bound(model.rbegin()->first), model.size() - 1);
        EXPECT_EQ(keys.lower_bound("ZZZZZZ"), model.size());
    }
}

TEST(KeyArray, RekeyToEachNeighbourAndEnd) {
    // Keys B D F H; moving D to each gap gives the order the gap implies.
    const struct {
        const char* to;
        const char* order;
    } cases[] = {{"A", "ABFH"}, {"C", "BCFH"}, {"E", "BEFH"}, {"G", "BFGH"}, {"I", "BFHI"}};
    for (const auto& c : cases) {
        cat::KeyArray keys(1);
        for (const char* k : {"B", "D", "F", "H"}) keys.push_back(k, std::uint64_t(k[0]));
        keys.rekey(1, c.to, 99);
        std::string order;
        for (std::size_t i = 0; i < keys.size(); ++i) order += keys.key(i);
        EXPECT_EQ(order, c.order) << "to " << c.to;
        auto moved = keys.find(c.to);
        ASSERT_TRUE(moved) << c.to;
        EXPECT_EQ(keys.offset(*moved), 99u);
        EXPECT_EQ(keys.offset(*keys.find("F")), std::uint64_t('F'));
    }
}

TEST(KeyArray, KeyFileRoundTripsAndMatchesTheSlotForm) {
    cat::KeyFile head;
    head.stamp = 0x1122334455667788ull;
    head.covered_end = 64 + 3 * 53;
    head.last_checksum = 0xCAFEBABE;
    head.covered_checksum = 0x600DF00D;
    head.key_length = 8;
    cat::KeyArray keys(8);
    keys.push_back("ALPHA   ", 64);
    keys.push_back("BETA    ", 117);
    keys.push_back("GAMMA   ", 0x0102030405060708ull);
    auto bytes = cat::encode_key_file(head, keys);

    // The slot form and the KeyArray form write the same bytes.
    cat::KeyFile as_slots = head;
    for (std::size_t i = 0; i < keys.size(); ++i) as_slots.slots.push_back({std::string(keys.key(i)), keys.offset(i)});
    EXPECT_EQ(cat::encode_key_file(as_slots), bytes);

    cat::KeyArray back;
    auto decoded = cat::decode_key_file(bytes, back);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->covered_end, head.covered_end);
    EXPECT_EQ(decoded->last_checksum, head.last_checksum);
    EXPECT_EQ(decoded->covered_checksum, head.covered_checksum);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.key(2), "GAMMA   ");
    EXPECT_EQ(back.offset(2), 0x0102030405060708ull);

    // Out of order slots are refused even with a sound checksum.
    cat::KeyArray unsorted(8);
    unsorted.push_back("BETA    ", 64);
    unsorted.push_back("ALPHA   ", 117);
    EXPECT_FALSE(cat::decode_key_file(cat::encode_key_file(head, unsorted), back));
    EXPECT_TRUE(back.empty());
}

TEST(KeyArray, SortedMeansByteWiseAscendingForEveryKeyLength) {
    const struct {
        std::string first, second;
        bool ascending;
    } cases[] = {
        {"AAAAAAAA", "AAAAAAAB", true},
        {"AAAAAAAB", "AAAAAAAA", false},
        {"AAAAAAAA", "AAAAAAAA", false},
        {"BAAAAAAA", "AZZZZZZZ", false},
        {"\x7f"
         "AAAAAAA",
         "\x80"
         "AAAAAAA",
         true},  // bytes compare unsigned
        {"AAAA", "AAAB", true},
        {"AAAB", "AAAA", false},
        {"AAAA", "AAAA", false},
    };
    for (const auto& c : cases) {
        cat::KeyArray keys(std::uint32_t(c.first.size()));
        keys.push_back(c.first, 1);
        keys.push_back(c.second, 2);
        keys.push_back(std::string(c.first.size(), '\xff'), 3);
        EXPECT_EQ(keys.strictly_sorted(), c.ascending) << c.first << " " << c.second;
    }
}

TEST(KeyArray, OffsetsOnTheGridOfEntriesAgreeWithDivision) {
    std::mt19937 random(5);
    for (std::uint64_t step : {std::uint64_t(53), std::uint64_t(54), std::uint64_t(64), std::uint64_t(1),
                               std::uint64_t(96), std::uint64_t(12 + 255 + 0xFFFF)}) {
        const std::uint64_t first = 64, end = first + 1000 * step;
        for (int i = 0; i < 2000; ++i) {
            // On the grid, next to it, below the first, at and past the end, and far away.
            std::uint64_t offset = first + (random() % 1100) * step;
            if (i % 3 == 1) offset += random() % step;
            if (i % 7 == 2) offset = random() % (first + 1);
            if (i % 11 == 3) offset = (std::uint64_t(random()) << 32) | random();
            const bool expected = offset >= first && offset < end && (offset - first) % step == 0;
            cat::KeyArray keys(8);
            keys.push_back("A       ", first);
            keys.push_back("B       ", offset);
            ASSERT_EQ(keys.offsets_on_grid(first, end, step), expected) << offset << " step " << step;
        }
    }
    EXPECT_TRUE(cat::KeyArray(8).offsets_on_grid(64, 64, 53)) << "no slots, nothing to point anywhere";
}

TEST(KeyArray, BorrowedSlotsAreReadInPlaceAndCopiedOnTheFirstChange) {
    cat::KeyArray source(8);
    source.push_back("ALPHA   ", 64);
    source.push_back("GAMMA   ", 117);
    auto held = std::make_shared<const std::vector<std::uint8_t>>(raw_of(source));
    cat::KeyArray keys(8);
    ASSERT_TRUE(keys.borrow_raw(*held, held));
    EXPECT_EQ(keys.key(0).data(), reinterpret_cast<const char*>(held->data())) << "no copy";
    EXPECT_EQ(keys.key(1), "GAMMA   ");
    const cat::KeyArray copy = keys;
    keys.insert(1, "BETA    ", 170);
    keys.set_offset(0, 1);
    EXPECT_NE(keys.key(0).data(), reinterpret_cast<const char*>(held->data()));
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.key(1), "BETA    ");
    EXPECT_EQ(keys.offset(0), 1u);
    EXPECT_EQ(*held, raw_of(source)) << "the borrowed bytes stay as they were";
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.offset(0), 64u);
    EXPECT_FALSE(keys.borrow_raw(std::span(*held).first(5), held)) << "not whole slots";
    EXPECT_TRUE(keys.empty());
}

TEST(KeyArray, TheOnePassCheckAgreesWithTheTwoChecksOnEveryRange) {
    std::mt19937 random(9);
    for (std::uint32_t key_length : {8u, 5u}) {
        for (int trial = 0; trial < 300; ++trial) {
            // Mostly sorted keys on the grid, with the odd slot out of order or off the grid.
            cat::KeyArray keys(key_length);
            std::string key(key_length, 'A');
            for (int i = 0; i < 40; ++i) {
                key[key_length - 1 - random() % 2] = char('A' + random() % 26);
                std::uint64_t offset = 64 + (random() % 60) * 53;
                if (random() % 50 == 0) offset += 1;
                keys.push_back(key, offset);
            }
            const std::size_t from = random() % 42, to = random() % 42;
            const auto both = keys.soundness(64, 64 + 50 * 53, 53, from, to);
            EXPECT_EQ(both.sorted, keys.strictly_sorted(from, to)) << trial;
            EXPECT_EQ(both.on_grid, keys.offsets_on_grid(64, 64 + 50 * 53, 53, from, to)) << trial;
        }
    }
}

namespace {
// A fixed-width key of letters for a number, so that numeric order is key order.
std::string letters_key(std::uint32_t value, std::uint32_t key_length) {
    std::string key(key_length, 'A');
    for (std::size_t i = key_length; i-- > 0 && value != 0; value /= 26) key[i] = char('A' + value % 26);
    return key;
}
}  // namespace

// Thousands of slots span many blocks. A seeded run of inserts, erases, re-keys and offset
// changes grows the array from a borrowed key file well past its size, shrinks it to a
// handful of slots and grows it again, splitting and merging blocks on the way, and must
// keep it equal to a plain sorted vector: positions by index, searches, the exported slots.
TEST(KeyArray, ManyBlocksFollowAPlainSortedVector) {
    for (std::uint32_t key_length : {8u, 5u}) {
        std::mt19937 random(11);
        // The reference holds the numbers the keys are made of, in order.
        using Slot = std::pair<std::uint32_t, std::uint64_t>;
        std::vector<Slot> reference;
        auto key_of = [key_length](const Slot& s) { return letters_key(s.first, key_length); };
        cat::KeyArray start(key_length);
        for (std::uint32_t i = 0; i < 6000; ++i) {
            reference.emplace_back(i * 7, 64 + i);
            start.push_back(key_of(reference.back()), reference.back().second);
        }
        auto held = std::make_shared<const std::vector<std::uint8_t>>(raw_of(start));
        cat::KeyArray keys(key_length);
        ASSERT_TRUE(keys.borrow_raw(*held, held));

        auto expect_equal = [&](const char* when) {
            ASSERT_EQ(keys.size(), reference.size()) << when;
            std::size_t first_wrong = 0;
            while (first_wrong < reference.size() && keys.key(first_wrong) == key_of(reference[first_wrong]) &&
                   keys.offset(first_wrong) == reference[first_wrong].second)
                ++first_wrong;
            ASSERT_EQ(first_wrong, reference.size()) << when << ": the first slot that differs";
            cat::KeyArray plain(key_length);
            for (const Slot& s : reference) plain.push_back(key_of(s), s.second);
            EXPECT_EQ(raw_of(keys), raw_of(plain)) << when;
            EXPECT_TRUE(keys.strictly_sorted()) << when;
        };
        auto reference_at = [&](std::uint32_t value) {
            return std::size_t(std::lower_bound(reference.begin(), reference.end(), Slot{value, 0}) -
                               reference.begin());
        };

        int step = 0;
        for (std::size_t target : {std::size_t(9000), std::size_t(30), std::size_t(5000)}) {
            while (reference.size() != target) {
                const bool grow = reference.size() < target;
                const std::uint32_t value = random() % 70000;
                const std::string key = letters_key(value, key_length);
                const std::uint64_t offset = (std::uint64_t(random()) << 32) | random();
                const std::size_t at = reference_at(value);
                const bool held_already = at < reference.size() && reference[at].first == value;
                ASSERT_EQ(keys.lower_bound(key), at) << key;
                ASSERT_EQ(keys.upper_bound(key), at + held_already) << key;
                ASSERT_EQ(keys.find(key), held_already ? std::optional(at) : std::nullopt) << key;
                const unsigned action = random() % 10;
                if (!held_already && action == 0 && !reference.empty()) {
                    // A slot chosen by position moves to the free key.
                    const std::size_t from = random() % reference.size();
                    keys.rekey(from, key, offset);
                    reference.erase(reference.begin() + std::ptrdiff_t(from));
                    reference.insert(reference.begin() + std::ptrdiff_t(reference_at(value)), Slot{value, offset});
                } else if (!held_already && grow) {
                    keys.insert(at, key, offset);
                    reference.insert(reference.begin() + std::ptrdiff_t(at), Slot{value, offset});
                } else if (held_already && action == 1) {
                    keys.set_offset(at, offset);
                    reference[at].second = offset;
                } else if (!grow && !reference.empty()) {
                    // Mostly an erase near the key, at times the first or the last slot.
                    std::size_t gone = std::min(at, reference.size() - 1);
                    if (action == 2) gone = 0;
                    if (action == 3) gone = reference.size() - 1;
                    keys.erase(gone);
                    reference.erase(reference.begin() + std::ptrdiff_t(gone));
                }
                if (++step % 1500 == 0) expect_equal("during the run");
            }
            expect_equal("at a turn of the run");
        }
        EXPECT_EQ(*held, raw_of(start)) << "the borrowed key file stays as it was";
    }
}

// The checks an open makes read the slots across the blocks' edges as they read one
// contiguous key file: every range of one or two slots and a few hundred random ranges agree
// between an array in blocks and the same slots borrowed in one piece.
TEST(KeyArray, ChecksAcrossBlocksAgreeWithTheSameSlotsInOnePiece) {
    std::mt19937 random(13);
    for (std::uint32_t key_length : {8u, 5u}) {
        cat::KeyArray blocks(key_length);
        for (std::uint32_t i = 0; i < 5000; ++i) {
            // Every few slots one out of order, or off the grid of entries.
            const std::uint32_t value = random() % 9 == 0 ? i * 10 - 15 : i * 10;
            const std::uint64_t offset = 64 + std::uint64_t(i) * 53 + (random() % 11 == 0 ? 1 : 0);
            blocks.push_back(letters_key(value, key_length), offset);
        }
        for (int i = 0; i < 200; ++i) {  // in the middle too, so that blocks split
            const std::size_t at = random() % blocks.size();
            const std::string twin(blocks.key(at));  // not a view into the slots the insert moves
            blocks.insert(at, twin, blocks.offset(at));
        }
        auto held = std::make_shared<const std::vector<std::uint8_t>>(raw_of(blocks));
        cat::KeyArray piece(key_length);
        ASSERT_TRUE(piece.borrow_raw(*held, held));
        const std::uint64_t first = 64, end = 64 + 6000 * 53;
        auto expect_agree = [&](std::size_t from, std::size_t to) {
            const auto a = blocks.soundness(first, end, 53, from, to), b = piece.soundness(first, end, 53, from, to);
            ASSERT_EQ(a.sorted, b.sorted) << from << " to " << to;
            ASSERT_EQ(a.on_grid, b.on_grid) << from << " to " << to;
            ASSERT_EQ(blocks.strictly_sorted(from, to), piece.strictly_sorted(from, to)) << from << " to " << to;
            ASSERT_EQ(blocks.offsets_on_grid(first, end, 53, from, to), piece.offsets_on_grid(first, end, 53, from, to))
                << from << " to " << to;
        };
        for (std::size_t width : {1, 2})
            for (std::size_t i = 0; i < blocks.size(); ++i) expect_agree(i, i + width);
        for (int i = 0; i < 300; ++i) expect_agree(random() % 5300, random() % 5300);
        EXPECT_FALSE(blocks.strictly_sorted());
    }
}
