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
    EXPECT_FALSE(decoded->first_version);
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
    auto held = std::make_shared<const std::vector<std::uint8_t>>(source.raw().begin(), source.raw().end());
    cat::KeyArray keys(8);
    ASSERT_TRUE(keys.borrow_raw(*held, held));
    EXPECT_EQ(keys.raw().data(), held->data()) << "no copy";
    EXPECT_EQ(keys.key(1), "GAMMA   ");
    const cat::KeyArray copy = keys;
    keys.insert(1, "BETA    ", 170);
    keys.set_offset(0, 1);
    EXPECT_NE(keys.raw().data(), held->data());
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.key(1), "BETA    ");
    EXPECT_EQ(keys.offset(0), 1u);
    EXPECT_TRUE(std::equal(held->begin(), held->end(), source.raw().begin())) << "the borrowed bytes stay as they were";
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
