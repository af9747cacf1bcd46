/*
 * The fixture plays the program's side of the driver calls: it fills the control blocks, attaches
 * the object holding them as program memory, and turns each call into the error code it leaves.
 * Addresses stored in the blocks are offsets from the start of Blocks, so they fit only while that
 * object is attached. Records pass through the buffers clr and sty, filled before a write and
 * looked at after a read. The constructor attaches before any driver call, and the destructor
 * closes the files before it detaches.
 */
#pragma once
// A small program data block for driver tests: the catalog's file and key control blocks
// with a 33-byte record (name 8 at 0, description 25 at 8), a style file's control block
// with an 80-byte line record, attached as the program image for the test's lifetime.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/address.h"
#include "runtime/control_blocks.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "support/workspace.h"

namespace files_test {

struct Blocks {
    std::uint8_t header[16] = {};
    char catalog_name[20] = {};
    char catalog_name2[20] = {};
    std::uint8_t catalog_type[64] = {};
    std::uint8_t clr[33] = {};
    char key_name[13] = {};
    rt::KeyControlBlock1 key;
    rt::AddressField key_list[1];
    // Both catalog blocks share the key list, type descriptor and record buffer, so a read through
    // either lands in clr. Only their names are separate fields.
    rt::FileControlBlock catalog;
    rt::FileControlBlock catalog2;
    char style_name[20] = {};
    std::uint8_t style_type[32] = {};
    std::uint8_t sty[80] = {};
    rt::FileControlBlock style;
    rt::FileControlBlock style2;
};

// The member must lie inside b, as its distance from the start of b becomes the address:
// catalog_name follows the 16 header bytes, so it gets data address 16.
template <class T>
rt::AddressField at(const Blocks& b, const T& member) {
    auto offset = reinterpret_cast<const std::uint8_t*>(&member) - reinterpret_cast<const std::uint8_t*>(&b);
    return rt::AddressField(rt::data_address(std::uint32_t(offset)));
}

// "K7", "v3.1": built with snprintf, as GCC 12 at -O3 warns falsely on short string concatenations.
inline std::string numbered(const char* format, long a, long b = 0) {
    // A result over 95 characters is cut. The format takes long values, and b is ignored when it
    // uses only one: "v%ld.%ld" with 3 and 1 gives "v3.1".
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Type descriptor bytes for text fields (position, name, length).
inline std::size_t describe(std::uint8_t* out, std::initializer_list<std::tuple<int, const char*, int>> fields) {
    // Nothing checks the room in out. The two catalog fields take 22 and 23 bytes, which with the
    // open and close marks makes 47 of the 64 in catalog_type.
    std::size_t n = 0;
    out[n++] = rt::td::open;
    for (auto [pos, name, length] : fields) {
        out[n++] = rt::td::field;
        // Position and length go low byte first, so length 80 is written as 80, 0.
        out[n++] = std::uint8_t(pos);
        out[n++] = std::uint8_t(pos >> 8);
        for (const char* c = name; *c; ++c) out[n++] = std::uint8_t(*c);
        out[n++] = 0;
        out[n++] = rt::td::text;
        out[n++] = std::uint8_t(length);
        out[n++] = std::uint8_t(length >> 8);
        out[n++] = 0;
    }
    out[n++] = rt::td::close;
    return n;
}

class DriverTest : public testing::Test {
protected:
    DriverTest() : blocks_(std::make_unique<Blocks>()) {
        Blocks& b = *blocks_;
        describe(b.catalog_type, {{0, "CLR:STYLE_FILE", 8}, {8, "CLR:DESCRIPTION", 25}});
        describe(b.style_type, {{0, "STY:STYLES", 80}});
        // Exactly the 13 characters fit, without a terminating zero; name_length carries the size.
        std::memcpy(b.key_name, "CLR:STYLE_KEY", 13);
        b.key.name = at(b, b.key_name);
        b.key.name_length = rt::U16(13);
        b.key.key_attribute = 4;
        b.key.component_count = 1;
        b.key.components = at(b, b.key.component);
        b.key.component[0].field = 1;
        b.key_list[0] = at(b, b.key);
        for (rt::FileControlBlock* f : {&b.catalog, &b.catalog2}) {
            f->name = at(b, f == &b.catalog ? b.catalog_name : b.catalog_name2);
            f->name_length = rt::U16(20);
            f->file_attribute = 4;
            f->key_count = 1;
            f->record_length = rt::U16(33);
            f->type_descriptor = at(b, b.catalog_type);
            f->key_list = at(b, b.key_list);
            f->record = at(b, b.clr);
            // The end is one past the last record byte, so it must move with record_length if the
            // layout changes.
            f->record_end = rt::AddressField(rt::Address{f->record.get() + 33});
        }
        for (rt::FileControlBlock* f : {&b.style, &b.style2}) {
            f->name = at(b, b.style_name);
            f->name_length = rt::U16(20);
            f->file_attribute = 4;
            f->record_length = rt::U16(80);
            f->type_descriptor = at(b, b.style_type);
            f->record = at(b, b.sty);
            f->record_end = rt::AddressField(rt::Address{f->record.get() + 80});
        }
        set_text(b.catalog_name, "COLORS");
        set_text(b.catalog_name2, "COLORS");
        // The image starts at the same byte at() counts from. The object is on the heap and stays
        // put, so the span holds until detach.
        rt::ProgramMemory::attach({std::span(reinterpret_cast<std::uint8_t*>(&b), sizeof b), {}});
        rt::clear_error();
    }
    ~DriverTest() override {
        // Whatever a test left open goes, so the next test starts with closed blocks.
        for (auto* f : {&blocks_->catalog, &blocks_->catalog2}) rt::ZORRTM21(rt::fn::close, *f, {});
        for (auto* f : {&blocks_->style, &blocks_->style2}) rt::ZORASCII(rt::fn::close, *f, {});
        rt::ProgramMemory::detach();
    }

    template <std::size_t N>
    static void set_text(char (&field)[N], std::string_view s) {
        // Fields are padded with blanks and have no terminator: "COLORS" in a 20-byte field is 6
        // letters and 14 blanks. Longer text is cut to N.
        std::memset(field, ' ', N);
        std::memcpy(field, s.data(), std::min(N, s.size()));
    }
    static std::string clipped(const void* data, std::size_t n) {
        return rt::clip(std::string_view(static_cast<const char*>(data), n));
    }

    // Catalog calls: the error code after the call.
    std::uint16_t catalog(std::uint8_t function, rt::DriverExtra extra = {}) {
        return catalog_on(blocks_->catalog, function, extra);
    }
    std::uint16_t catalog_on(rt::FileControlBlock& fcb, std::uint8_t function, rt::DriverExtra extra = {}) {
        // These two functions get the block's own key, replacing any key the caller passed.
        if (function == rt::fn::key_position || function == rt::fn::duplicate_check) extra.key = key_address();
        result_ = rt::ZORRTM21(function, fcb, extra);
        return rt::error_code();
    }
    std::uint16_t open_catalog(std::uint32_t mode = rt::open_mode::normal) {
        return catalog(rt::fn::open, {mode, {}, {}});
    }
    rt::Address key_address() const { return at(*blocks_, blocks_->key).address(); }
    // An empty catalog for other processes to open: create holds what it made for this
    // block's own open, so the block lets go of it first.
    std::uint16_t create_catalog_for_others() {
        // A failed create returns its code at once, without the close. The code of the close
        // itself is not reported.
        if (auto code = catalog(rt::fn::create)) return code;
        catalog(rt::fn::close);
        return 0;
    }

    // Both fields are rewritten, 8 + 25 = 33 bytes, so leaving out the description blanks the
    // earlier one.
    void put(std::string_view name, std::string_view description = "") {
        set_text(reinterpret_cast<char(&)[8]>(blocks_->clr[0]), name);
        set_text(reinterpret_cast<char(&)[25]>(blocks_->clr[8]), description);
    }
    std::string record_name() const { return clipped(blocks_->clr, 8); }
    std::string record_description() const { return clipped(blocks_->clr + 8, 25); }

    // Style file calls.
    std::uint16_t style(std::uint8_t function, rt::DriverExtra extra = {}) {
        return style_on(blocks_->style, function, extra);
    }
    std::uint16_t style_on(rt::FileControlBlock& fcb, std::uint8_t function, rt::DriverExtra extra = {}) {
        result_ = rt::ZORASCII(function, fcb, extra);
        return rt::error_code();
    }
    std::uint16_t open_style(std::string_view name, std::uint32_t mode = rt::open_mode::normal) {
        // The second style block points at this name field too, so opening through style changes
        // the name style2 will use.
        set_text(blocks_->style_name, name);
        return style(rt::fn::open, {mode, {}, {}});
    }
    void put_line(std::string_view line) {
        std::memset(blocks_->sty, ' ', 80);
        std::memcpy(blocks_->sty, line.data(), std::min<std::size_t>(80, line.size()));
    }
    std::string line() const { return std::string(reinterpret_cast<const char*>(blocks_->sty), 80); }
    // Every line of the open style file, read from the start.
    std::vector<std::string> read_all() {
        std::vector<std::string> lines;
        EXPECT_EQ(style(rt::fn::start_reading), 0);
        // The end is asked for before each read, and the answer comes in result_.value, not in the
        // error code. The guard ends the loop after 10000 lines if no end is reported.
        for (int guard = 0; guard < 10000; ++guard) {
            style(rt::fn::end_of_file);
            if (result_.value != 0) break;
            EXPECT_EQ(style(rt::fn::read_next), 0);
            lines.push_back(rt::clip(line()));
        }
        return lines;
    }

    // Declared before the blocks, so it is built first and destroyed last, after the destructor
    // body has closed the files.
    test_support::Workspace workspace_;
    std::unique_ptr<Blocks> blocks_;
    // Holds the answer of the latest call made through the helpers; the next call overwrites it,
    // so read it at once.
    rt::DriverResult result_;
};

}  // namespace files_test
