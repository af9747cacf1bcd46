// Damaged catalogs: key files that need a rebuild (46) and data files that cannot be used (47).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "driver_blocks.h"
#include "runtime/catalog_format.h"

namespace files_test {
namespace {

using namespace rt;
namespace fs = std::filesystem;

// Damages a catalog and checks what the next open reports: 46, when a rebuild can make the key
// file from the data, or 47, when the data itself is refused. The fixture writes four records and
// closes the catalog, so tests can copy, cut or alter COLORS and COLORS.idx with file calls.
// flip_byte() does single-byte damage, and expect_rebuild_repairs() takes a bad key file through
// open, rebuild and reopen. A key file that is behind the data is caught up without a rebuild, and
// a damaged last entry can be cut off and kept separately.
void flip_byte(const char* file, std::uintmax_t offset) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(std::streamoff(offset));
    char c = 0;
    // With an offset at or past the end this read fails, and the failed stream then ignores the
    // seek and the put, so the file stays as it was.
    f.get(c);
    // get() moved the position on by one; without seeking back, put() would change the byte after
    // the one that was read.
    f.seekp(std::streamoff(offset));
    // XOR with a nonzero value changes whatever byte is there: 'k' (0x6B) becomes 0x31.
    f.put(char(c ^ 0x5A));
}

using files::catalog::decode_key_file;
using files::catalog::encode_key_file;
using files::catalog::KeyFile;

std::span<const std::uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class CatalogDamage : public DriverTest {
protected:
    // An added record takes one entry of 12 + 8 + 33 = 53 bytes, so the four records of SetUp()
    // end at 64 + 4 * 53 = 276. The tests work out from these two where to cut or flip.
    static constexpr std::uintmax_t header = 64, entry = 12 + 8 + 33;

    void SetUp() override { create_four_styles(); }
    // A new catalog of the control block's name holding BLUE, RED, GREEN and AQUA, closed.
    void create_four_styles() {
        ASSERT_EQ(catalog(fn::create), 0);
        ASSERT_EQ(open_catalog(), 0);
        for (const char* n : {"BLUE", "RED", "GREEN", "AQUA"}) {
            put(n, n);
            ASSERT_EQ(catalog(fn::add_record), 0);
        }
        ASSERT_EQ(catalog(fn::close), 0);
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (std::uint16_t code = catalog(fn::key_first); code == 0; code = catalog(fn::key_next)) {
            out.push_back(record_name());
        }
        return out;
    }
    // The open sequence of the program for a damaged key: the normal open reports 46, the
    // exclusive open on the same block follows without a close, then the rebuild.
    void expect_rebuild_repairs(const std::vector<std::string>& expected) {
        EXPECT_EQ(open_catalog(), err::key_file_invalid);
        EXPECT_EQ(error_file(), "COLORS");
        EXPECT_EQ(catalog(fn::key_first), err::key_file_invalid);  // nothing is read through a bad key
        open_catalog(open_mode::exclusive);
        EXPECT_EQ(catalog(fn::rebuild_keys), 0);
        EXPECT_EQ(catalog(fn::close), 0);
        ASSERT_EQ(open_catalog(), 0);
        EXPECT_EQ(names(), expected);
    }
};

TEST_F(CatalogDamage, ABadKeyFileGives46AndARebuildRepairsIt) {
    const std::vector<std::string> all{"AQUA", "BLUE", "GREEN", "RED"};
    struct Case {
        const char* what;
        void (*damage)();
    };
    const Case cases[] = {
        {"missing", [] { fs::remove("COLORS.idx"); }},
        {"empty", [] { fs::resize_file("COLORS.idx", 0); }},
        {"cut short", [] { fs::resize_file("COLORS.idx", fs::file_size("COLORS.idx") - 5); }},
        {"a key changed", [] { flip_byte("COLORS.idx", 41); }},
        {"an offset changed", [] { flip_byte("COLORS.idx", 40 + 8 + 1); }},
        {"garbage", [] { std::ofstream("COLORS.idx", std::ios::binary) << std::string(200, 'k'); }},
        // Sparse, so no disk space is taken: too large to be read at all, and rebuilt over.
        {"far too large", [] { fs::resize_file("COLORS.idx", std::uintmax_t(100) << 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        expect_rebuild_repairs(all);
        ASSERT_EQ(catalog(fn::close), 0);
    }
}

TEST_F(CatalogDamage, AKeyFileOfAnotherCatalogIsOutOfStep) {
    set_text(blocks_->catalog_name, "OTHER");
    // create() writes both files of the empty catalog without opening it. Its key file is well
    // formed, so only a comparison with the data of COLORS can show that it does not belong there.
    ASSERT_EQ(catalog(fn::create), 0);
    fs::copy_file("OTHER.idx", "COLORS.idx", fs::copy_options::overwrite_existing);
    set_text(blocks_->catalog_name, "COLORS");
    expect_rebuild_repairs({"AQUA", "BLUE", "GREEN", "RED"});
}

TEST_F(CatalogDamage, DataMissingBehindTheKeyFileIsDamage) {
    // The key file knows ZINC was acknowledged; data that ends before it, on an entry's
    // boundary as well as inside one, has lost it: 47, never a rebuild that drops it. Once
    // the key file is removed, the data left is all there is and is rebuilt from.
    fs::copy_file("COLORS", "old-data");
    ASSERT_EQ(open_catalog(), 0);
    put("ZINC");
    ASSERT_EQ(catalog(fn::add_record), 0);
    ASSERT_EQ(catalog(fn::close), 0);
    fs::copy_file("old-data", "COLORS", fs::copy_options::overwrite_existing);
    EXPECT_EQ(open_catalog(), err::fatal_file_error);
    EXPECT_EQ(error_file(), "COLORS");
    EXPECT_EQ(catalog(fn::key_first), err::not_open);
    fs::remove("COLORS.idx");
    expect_rebuild_repairs({"AQUA", "BLUE", "GREEN", "RED"});
}

TEST_F(CatalogDamage, AKeyFileSoundInItselfThatFailsOneCheckIsRebuilt) {
    // Each key file here has a right checksum of itself and of the data, and fails exactly
    // one of the open's other checks.
    const KeyFile sound = *decode_key_file(as_bytes(workspace_.read("COLORS.idx")));
    ASSERT_EQ(sound.slots.size(), 4u);  // AQUA, BLUE, GREEN, RED
    struct Case {
        const char* what;
        void (*change)(KeyFile&);
    };
    const Case cases[] = {
        {"two slots point at each other's records",
         [](KeyFile& k) { std::swap(k.slots[0].offset, k.slots[1].offset); }},
        {"a slot carries a key that is not its record's", [](KeyFile& k) { k.slots[1].key = "BLUF    "; }},
        {"two slots out of key order", [](KeyFile& k) { std::swap(k.slots[0], k.slots[1]); }},
        {"an offset off the grid of entries", [](KeyFile& k) { k.slots[2].offset += 1; }},
        {"an offset beyond the covered data", [](KeyFile& k) { k.slots[3].offset = k.covered_end; }},
        {"the last covered entry's checksum", [](KeyFile& k) { k.last_checksum ^= 1; }},
        {"a record of the data without its slot", [](KeyFile& k) { k.slots.erase(k.slots.begin() + 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyFile changed = sound;
        c.change(changed);
        const std::vector<std::uint8_t> bytes = encode_key_file(changed);
        workspace_.write("COLORS.idx", std::string(bytes.begin(), bytes.end()));
        expect_rebuild_repairs({"AQUA", "BLUE", "GREEN", "RED"});
        for (const char* n : {"AQUA", "BLUE", "GREEN", "RED"}) {
            put(n);
            ASSERT_EQ(catalog(fn::key_seek), 0) << n;
            EXPECT_EQ(record_description(), n) << "each key reaches its own record";
        }
        ASSERT_EQ(catalog(fn::close), 0);
    }
}

TEST_F(CatalogDamage, AnOffsetOffTheGridIsCaughtWhereItStillLiesInItsOwnEntry) {
    // Keyed on the description, an entry is 70 bytes: an offset one byte into an entry
    // still names that entry's number when halved, so only the check that offsets lie on
    // the grid of entries tells.
    set_text(blocks_->catalog_name, "OTHER");
    blocks_->key.component[0].field = 2;
    create_four_styles();
    KeyFile k = *decode_key_file(as_bytes(workspace_.read("OTHER.idx")));
    ASSERT_EQ((k.slots[2].offset - header) % 70, 0u);
    k.slots[2].offset += 1;
    const std::vector<std::uint8_t> bytes = encode_key_file(k);
    workspace_.write("OTHER.idx", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(open_catalog(), err::key_file_invalid);
}

TEST_F(CatalogDamage, TheChangeThatFallsOnTheCheckpointIsInIt) {
    // Every 4,096 changes the key file is written while the catalog stays open. The change
    // that brings it about must be in it whether it adds, changes or deletes a record: a
    // kill from then on leaves that key file, and a close writes none after it.
    fs::copy_file("COLORS", "four");
    fs::copy_file("COLORS.idx", "four.idx");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> after;  // beside the numbered styles
    };
    const Case cases[] = {
        {"an add",
         [this] {
             put("ZINC");
             ASSERT_EQ(catalog(fn::add_record), 0);
         },
         {"AQUA", "BLUE", "GREEN", "RED", "ZINC"}},
        {"a change of name",
         [this] {
             put("BLUE");
             ASSERT_EQ(catalog(fn::key_seek), 0);
             put("SKY");
             ASSERT_EQ(catalog(fn::update_record), 0);
         },
         {"AQUA", "GREEN", "RED", "SKY"}},
        {"a delete",
         [this] {
             put("BLUE");
             ASSERT_EQ(catalog(fn::key_seek), 0);
             ASSERT_EQ(catalog(fn::delete_record), 0);
         },
         {"AQUA", "GREEN", "RED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::copy_file("four", "COLORS", fs::copy_options::overwrite_existing);
        fs::copy_file("four.idx", "COLORS.idx", fs::copy_options::overwrite_existing);
        ASSERT_EQ(open_catalog(), 0);
        std::vector<std::string> expected = c.after;
        for (long i = 0; i < 4095; ++i) {
            put(numbered("N%04ld", i));
            ASSERT_EQ(catalog(fn::add_record), 0);
            expected.push_back(record_name());
        }
        std::sort(expected.begin(), expected.end());
        c.change();
        // What a kill leaves now: the key file written at this change, covering all the data.
        const KeyFile written = *decode_key_file(as_bytes(workspace_.read("COLORS.idx")));
        ASSERT_EQ(written.covered_end, fs::file_size("COLORS")) << "the checkpoint ran at this change";
        fs::copy_file("COLORS", "killed", fs::copy_options::overwrite_existing);
        fs::copy_file("COLORS.idx", "killed.idx", fs::copy_options::overwrite_existing);
        ASSERT_EQ(catalog(fn::close), 0);
        ASSERT_EQ(open_catalog(), 0);
        EXPECT_EQ(names(), expected) << "after a close";
        ASSERT_EQ(catalog(fn::close), 0);
        fs::copy_file("killed", "COLORS", fs::copy_options::overwrite_existing);
        fs::copy_file("killed.idx", "COLORS.idx", fs::copy_options::overwrite_existing);
        ASSERT_EQ(open_catalog(), 0);
        EXPECT_EQ(names(), expected) << "after a kill";
        ASSERT_EQ(catalog(fn::close), 0);
    }
}

TEST_F(CatalogDamage, AKeyFileOfADivergedCopyIsOutOfStep) {
    // Two copies of one catalog (one stamp) that each took one more add: the same length
    // and stamp, only the last entry differs. The data of one beside the key file of the
    // other must not be read through that key.
    fs::copy_file("COLORS", "common");
    fs::copy_file("COLORS.idx", "common.idx");
    // An ASSERT that fails in this lambda leaves the lambda only; the test itself runs on.
    auto add_one = [&](const char* name) {
        ASSERT_EQ(open_catalog(), 0);
        put(name, name);
        ASSERT_EQ(catalog(fn::add_record), 0);
        ASSERT_EQ(catalog(fn::close), 0);
    };
    add_one("ZINC");
    fs::copy_file("COLORS", "mine");
    // Both files go back to the common state, so the second add starts from the same bytes as the
    // first and the two copies differ in their fifth entry alone.
    fs::copy_file("common", "COLORS", fs::copy_options::overwrite_existing);
    fs::copy_file("common.idx", "COLORS.idx", fs::copy_options::overwrite_existing);
    add_one("CYAN");  // sorts where ZINC does not
    fs::copy_file("mine", "COLORS", fs::copy_options::overwrite_existing);
    // 276 + 53 = 329: the length is right for five records, so it cannot be what gives the
    // mismatch away.
    ASSERT_EQ(fs::file_size("COLORS"), fs::file_size("common") + entry);
    expect_rebuild_repairs({"AQUA", "BLUE", "GREEN", "RED", "ZINC"});
    // SetUp() and add_one() store the name as the description too, so comparing the description
    // shows which record a key led to.
    for (const char* n : {"AQUA", "BLUE", "GREEN", "RED", "ZINC"}) {
        put(n);
        ASSERT_EQ(catalog(fn::key_seek), 0) << n;
        EXPECT_EQ(record_description(), n) << "each key reaches its own record";
    }
}

TEST_F(CatalogDamage, AKeyFileOverEntriesMovedAroundIsOutOfStep) {
    // Every entry is sound and the last one is where it was, but the first two changed
    // places: the key file's offsets would reach the wrong records.
    std::string data = workspace_.read("COLORS");
    std::swap_ranges(data.begin() + header, data.begin() + header + entry, data.begin() + header + entry);
    workspace_.write("COLORS", data);
    expect_rebuild_repairs({"AQUA", "BLUE", "GREEN", "RED"});
    for (const char* n : {"AQUA", "BLUE", "GREEN", "RED"}) {
        put(n);
        ASSERT_EQ(catalog(fn::key_seek), 0) << n;
        EXPECT_EQ(record_description(), n) << "each key reaches its own record";
    }
}

TEST_F(CatalogDamage, AnOlderKeyFileIsCaughtUpFromTheData) {
    // What a crash between two checkpoints leaves: the data holds changes the key file
    // does not know yet. They are taken in on open, without a rebuild.
    fs::copy_file("COLORS.idx", "old-keys");
    ASSERT_EQ(open_catalog(), 0);
    put("ZINC");
    ASSERT_EQ(catalog(fn::add_record), 0);
    // A delete acts on the current record, so a seek must come first. Case is ignored, and "blue"
    // lands on BLUE.
    put("blue");
    ASSERT_EQ(catalog(fn::key_seek), 0);
    ASSERT_EQ(catalog(fn::delete_record), 0);
    ASSERT_EQ(catalog(fn::close), 0);
    fs::copy_file("old-keys", "COLORS.idx", fs::copy_options::overwrite_existing);
    // Zero and not 46: the old key file matches an earlier state of this same data and lacks just
    // the add and the delete.
    ASSERT_EQ(open_catalog(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"AQUA", "GREEN", "RED", "ZINC"}));
}

TEST_F(CatalogDamage, ALongHistoryReplaysToTheSameCatalog) {
    // Enough changes that catching up and rebuilding take their bulk path.
    fs::copy_file("COLORS.idx", "old-keys");
    std::map<std::string, std::string> model{{"AQUA", "AQUA"}, {"BLUE", "BLUE"}, {"GREEN", "GREEN"}, {"RED", "RED"}};
    ASSERT_EQ(open_catalog(), 0);
    // 7 and 90 share no factor, so the keys repeat after 90 steps, and since 90 divides by 3, i %
    // 3 is the same at each return. K0 is added at 0, deleted at 90, added at 180 and deleted at
    // 270, while K7 is added at 1 and then updated. In the end 80 of these keys remain beside the
    // first four.
    for (int i = 0; i < 300; ++i) {
        std::string key = numbered("K%ld", i * 7 % 90);
        put(key);
        // The seek also succeeds on the next higher key, so the name must be compared: at i = 0 a
        // seek for K0 lands on RED, and K0 has to be added.
        if (catalog(fn::key_seek) == 0 && record_name() == key) {
            if (i % 3 == 0) {
                ASSERT_EQ(catalog(fn::delete_record), 0);
                model.erase(key);
                continue;
            }
            // The seek has read the stored record into the buffer, so the new values must be put
            // there again before the update.
            put(key, numbered("changed %ld", i));
            ASSERT_EQ(catalog(fn::update_record), 0);
        } else {
            put(key, numbered("added %ld", i));
            ASSERT_EQ(catalog(fn::add_record), 0);
        }
        // Taken from the record buffer, so the model holds the description in the form in which
        // the driver was given it.
        model[key] = record_description();
    }
    ASSERT_EQ(catalog(fn::close), 0);
    // A map sorts by itself, so this compares the content of the records and not the order in
    // which the key returns them.
    auto read_all = [&] {
        std::map<std::string, std::string> found;
        for (std::uint16_t code = catalog(fn::key_first); code == 0; code = catalog(fn::key_next)) {
            found[record_name()] = record_description();
        }
        return found;
    };
    // This key file knows the first four records only, so the open has 300 changes to take in.
    fs::copy_file("old-keys", "COLORS.idx", fs::copy_options::overwrite_existing);
    ASSERT_EQ(open_catalog(), 0);
    EXPECT_EQ(read_all(), model);
    ASSERT_EQ(catalog(fn::close), 0);
    // Now the data has to give the same result with no key file to start from.
    fs::remove("COLORS.idx");
    ASSERT_EQ(open_catalog(open_mode::exclusive), err::key_file_invalid);
    ASSERT_EQ(catalog(fn::rebuild_keys), 0);
    EXPECT_EQ(read_all(), model);
}

TEST_F(CatalogDamage, ADamagedDataFileGives47AndIsNeverRead) {
    // `at_end`: damage to the last entry. With the key file it is known to be acknowledged;
    // without it, it cannot be told from an append that a crash cut short (see below).
    struct Case {
        const char* what;
        bool at_end;
        void (*damage)();
    };
    const Case cases[] = {
        {"wrong magic", false, [] { flip_byte("COLORS", 0); }},
        {"header checksum", false, [] { flip_byte("COLORS", 13); }},
        {"shorter than a header", false, [] { fs::resize_file("COLORS", 20); }},
        {"truncated inside a record", true, [] { fs::resize_file("COLORS", header + 3 * entry + 7); }},
        {"truncated inside an earlier record", true, [] { fs::resize_file("COLORS", header + 2 * entry + 7); }},
        {"truncated at an earlier record's end", true, [] { fs::resize_file("COLORS", header + 2 * entry); }},
        {"truncated to the header", true, [] { fs::resize_file("COLORS", header); }},
        {"first record damaged", false, [] { flip_byte("COLORS", header + 20); }},
        {"middle record damaged", false, [] { flip_byte("COLORS", header + entry + 30); }},
        {"last record damaged", true, [] { flip_byte("COLORS", header + 3 * entry + 30); }},
        {"not a catalog at all", false, [] { std::ofstream("COLORS", std::ios::binary) << "001,031,007,Text\n"; }},
    };
    fs::copy_file("COLORS", "sound");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        EXPECT_EQ(open_catalog(), err::fatal_file_error);
        EXPECT_EQ(error_file(), "COLORS");
        EXPECT_EQ(catalog(fn::key_first), err::not_open);
        fs::remove("COLORS.idx");  // without the key file the data is still judged on its own
        EXPECT_EQ(open_catalog(), c.at_end ? err::key_file_invalid : err::fatal_file_error);
        catalog(fn::close);
        fs::copy_file("sound", "COLORS", fs::copy_options::overwrite_existing);
        ASSERT_EQ(open_catalog(), err::key_file_invalid);
        ASSERT_EQ(catalog(fn::rebuild_keys), 0);
        ASSERT_EQ(catalog(fn::close), 0);
    }
}

TEST_F(CatalogDamage, ARecordLayoutOtherThanTheBlocksGives47) {
    struct Case {
        const char* what;
        std::uint16_t record_length;
        std::uint8_t key_field;
    };
    // Each case differs from the stored layout in one point: the first in length, 34 against 33,
    // the second in the key field with the length back at 33.
    for (Case c : {Case{"longer record", 34, 1}, Case{"other key field", 33, 2}}) {
        blocks_->catalog.record_length = U16(c.record_length);
        blocks_->key.component[0].field = c.key_field;
        EXPECT_EQ(open_catalog(), err::fatal_file_error) << c.what;
    }
}

TEST_F(CatalogDamage, ADamagedLastChangeIsDroppedButKeptAsideAndReported) {
    // ZINC is added after the key file of the four was written: acknowledged, but covered
    // only by the data, so its entry is the log's end that an open checks on its own.
    const std::vector<std::string> four{"AQUA", "BLUE", "GREEN", "RED"};
    fs::copy_file("COLORS.idx", "keys-of-four");
    ASSERT_EQ(open_catalog(), 0);
    put("ZINC");
    ASSERT_EQ(catalog(fn::add_record), 0);
    ASSERT_EQ(catalog(fn::close), 0);
    fs::copy_file("COLORS", "five");
    const std::uintmax_t five = fs::file_size("five");
    struct Case {
        const char* what;
        bool key_file;
        std::uintmax_t cut_at;  // a byte flipped there, or the file cut short there
        bool flip;
    };
    const Case cases[] = {
        {"an acknowledged change damaged on disk", true, five - 10, true},
        {"an append that a crash cut short", true, five - 20, false},
        {"a damaged change and no key file", false, five - 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::copy_file("five", "COLORS", fs::copy_options::overwrite_existing);
        if (c.key_file) fs::copy_file("keys-of-four", "COLORS.idx", fs::copy_options::overwrite_existing);
        else fs::remove("COLORS.idx");
        if (c.flip) flip_byte("COLORS", c.cut_at);
        else fs::resize_file("COLORS", c.cut_at);
        const std::string damaged = workspace_.read("COLORS");
        const std::string tail = damaged.substr(header + 4 * entry);

        if (c.key_file) {
            // A reader leaves the file alone, and is told where the change it left out is.
            ASSERT_EQ(open_catalog(open_mode::shared_read), err::last_change_unread);
            EXPECT_EQ(result_.value, header + 4 * entry);
            EXPECT_EQ(error_file(), "COLORS");
            EXPECT_EQ(names(), four);
            ASSERT_EQ(catalog(fn::close), 0);
            EXPECT_EQ(workspace_.read("COLORS"), damaged);
        }
        std::uint16_t code = open_catalog();
        if (!c.key_file) {
            EXPECT_EQ(code, err::key_file_invalid);
            open_catalog(open_mode::exclusive);
            code = catalog(fn::rebuild_keys);
        }
        ASSERT_EQ(code, err::last_change_moved);
        const std::string kept = error_file();
        EXPECT_EQ(kept.rfind("COLORS.cut-", 0), 0u) << kept;
        EXPECT_EQ(workspace_.read(kept), tail) << "the bytes cut off are kept whole";
        EXPECT_EQ(workspace_.read("COLORS"), damaged.substr(0, header + 4 * entry));
        EXPECT_EQ(names(), four);
        put("ZINC");
        EXPECT_EQ(catalog(fn::add_record), 0) << "the log goes on from its sound end";
        ASSERT_EQ(catalog(fn::close), 0);
        ASSERT_EQ(open_catalog(), 0) << "nothing is cut twice";
        EXPECT_EQ(names(), (std::vector<std::string>{"AQUA", "BLUE", "GREEN", "RED", "ZINC"}));
        ASSERT_EQ(catalog(fn::close), 0);
        fs::remove(kept);
    }
}

TEST_F(CatalogDamage, EachCutKeepsItsOwnBytes) {
    const std::uintmax_t sound = fs::file_size("COLORS");
    std::vector<std::string> kept;
    for (const char* bytes : {"first torn end", "second torn end"}) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the open. 14 bytes make it 290 long, and the open must bring it back to 276.
        std::ofstream("COLORS", std::ios::binary | std::ios::app) << bytes;
        ASSERT_EQ(open_catalog(), err::last_change_moved);
        kept.push_back(error_file());
        ASSERT_EQ(catalog(fn::close), 0);
        EXPECT_EQ(fs::file_size("COLORS"), sound);
    }
    // If both cuts used one name, the second would replace the bytes of the first.
    ASSERT_NE(kept[0], kept[1]);
    EXPECT_EQ(workspace_.read(kept[0]), "first torn end");
    EXPECT_EQ(workspace_.read(kept[1]), "second torn end");
}

TEST_F(CatalogDamage, RebuildOfADamagedDataFileGives47) {
    fs::remove("COLORS.idx");
    ASSERT_EQ(open_catalog(open_mode::exclusive), err::key_file_invalid);
    // The open found no fault in the data, so the rebuild must check the entries itself. Offset
    // 147 is in the second entry, not at the end, so nothing may be cut off instead.
    flip_byte("COLORS", header + entry + 30);  // damaged while open
    EXPECT_EQ(catalog(fn::rebuild_keys), err::fatal_file_error);
    // A rebuild that fails must not leave a key file behind that a later open could take as
    // matching.
    EXPECT_FALSE(fs::exists("COLORS.idx"));
}

TEST_F(CatalogDamage, ARebuildOfASoundCatalogChangesNothingVisible) {
    ASSERT_EQ(open_catalog(open_mode::exclusive), 0);
    EXPECT_EQ(catalog(fn::rebuild_keys), 0);
    // Read through the block that did the rebuild, without a close and a new open in between.
    EXPECT_EQ(names(), (std::vector<std::string>{"AQUA", "BLUE", "GREEN", "RED"}));
}

}  // namespace
}  // namespace files_test
