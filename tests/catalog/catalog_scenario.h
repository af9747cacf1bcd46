#pragma once
// Running the whole program on the headless display in a fresh directory, and reading
// the catalog list, the record form and the message box back as a user sees them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/headless.h"
#include "runtime/installed_files.h"
#include "runtime/text.h"
#include "support/workspace.h"

namespace catalog_test {

using rt::headless::Outcome;
using rt::headless::Script;
using rt::headless::Snapshot;

// Where the windows stand: each is centred on the 80 x 25 display.
struct Window {
    int height, width;
    int top() const { return (rt::headless::rows - height) / 2 + 1; }
    int left() const { return (rt::headless::columns - width) / 2 + 1; }
    int row(int r) const { return top() + r - 1; }
    int column(int c) const { return left() + c - 1; }
};
inline constexpr Window catalog_list{25, 43}, record_form{15, 40}, message_box{9, 53}, warning{6, 39};

inline constexpr std::uint8_t highlighted = 0x0F, disabled_button = 0x18, list_line = 0x30;

// The catalog list: line i (from 1) of the list field, 37 columns.
inline std::string list_line_text(const Snapshot& s, int i) {
    return s.text(catalog_list.row(3 + i), catalog_list.column(4), 37);
}
// The style name on line i, without its padding.
inline std::string list_name(const Snapshot& s, int i) {
    std::string name = list_line_text(s, i).substr(1, 8);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}
inline std::vector<std::string> list_names(const Snapshot& s) {
    std::vector<std::string> out;
    for (int i = 1; i <= 15; ++i) {
        std::string name = list_name(s, i);
        if (!name.empty()) out.push_back(name);
    }
    return out;
}
// The name on the highlighted line, or "" when no line is highlighted.
inline std::string highlighted_name(const Snapshot& s) {
    for (int i = 1; i <= 15; ++i)
        if (s.attribute(catalog_list.row(3 + i), catalog_list.column(5)) == highlighted) return list_name(s, i);
    return "";
}
// The Change (3) and Delete (4) buttons on row 20.
inline bool change_enabled(const Snapshot& s) {
    return s.attribute(catalog_list.row(20), catalog_list.column(20)) != disabled_button;
}
inline bool delete_enabled(const Snapshot& s) {
    return s.attribute(catalog_list.row(20), catalog_list.column(31)) != disabled_button;
}
inline bool catalog_list_shown(const Snapshot& s) {
    return s.text(catalog_list.row(23), catalog_list.column(12), 8) == " Select ";
}

// The record form's fields: style file (row 6), description (row 9), request line (row 2).
inline bool form_shown(const Snapshot& s) {
    return s.text(record_form.row(5), record_form.column(6), 11) == "Style file:";
}
inline std::string form_name(const Snapshot& s) { return s.text(record_form.row(6), record_form.column(6), 8); }
inline std::string form_description(const Snapshot& s) { return s.text(record_form.row(9), record_form.column(6), 25); }
inline std::string form_request(const Snapshot& s) { return s.text(record_form.row(2), record_form.column(6), 30); }
inline std::uint8_t form_field_colour(const Snapshot& s, int field) {
    switch (field) {
    case 1: return s.attribute(record_form.row(6), record_form.column(6));
    case 2: return s.attribute(record_form.row(9), record_form.column(6));
    case 4: return s.attribute(record_form.row(13), record_form.column(5));
    case 5: return s.attribute(record_form.row(13), record_form.column(25));
    default: return 0;
    }
}

// The message box's three lines, 45 columns each.
inline bool message_shown(const Snapshot& s) {
    return s.text(message_box.row(7), message_box.column(24), 7) == "  Ok  |";
}
inline std::string message_line(const Snapshot& s, int line) {
    return s.text(message_box.row(2 + line), message_box.column(5), 45);
}
inline std::string centred(std::string_view text, std::size_t width = 45) {
    const std::size_t left = (width - text.size()) / 2;
    return std::string(left, ' ') + std::string(text) + std::string(width - left - text.size(), ' ');
}

// The box that ends the program when the catalog's keys cannot be rebuilt.
inline void expect_cannot_repair_box(const Snapshot& d) {
    ASSERT_TRUE(message_shown(d)) << d.dump();
    EXPECT_EQ(message_line(d, 1), centred("COLORS The file cannot be repaired"));
    EXPECT_EQ(message_line(d, 2), centred("while other stations are using it"));
    EXPECT_EQ(message_line(d, 3), centred("Press OK to return to DOS"));
}

inline bool warning_shown(const Snapshot& s) {
    return s.text(warning.row(2), warning.column(4), 33) == "Cannot Delete DEFAULT style file!";
}

// The stop box's lines: the rows of the light white on red box, without its frame.
inline std::vector<std::string> stop_box_lines(const Snapshot& s) {
    std::vector<std::string> out;
    for (int row = 1; row <= rt::headless::rows; ++row) {
        int first = 0, last = 0;
        for (int c = 1; c <= rt::headless::columns; ++c)
            if (s.attribute(row, c) == 0x4F && s.character(row, c) == 0xB3) (first ? last : first) = c;
        if (first && last) {
            std::string text = s.text(row, first + 2, last - first - 3);
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out.push_back(text);
        }
    }
    return out;
}

// One padded list line as the catalog list formats it.
inline std::string list_line_of(std::string_view name, std::string_view description) {
    std::string line = " " + std::string(name);
    line.resize(9, ' ');
    line += "  " + std::string(description);
    line.resize(37, ' ');
    return line;
}

// Runs the whole program as its entry point does: the initialisers, then SELECT_MODIFY.
// The block starts from its initial values, as in a fresh process; files the last run
// left open are closed first.
inline Outcome run_program(Script script) {
    kromats::data() = kromats::initial_program_data();
    Outcome out = rt::headless::run(std::move(script), kromats::program_image(), SELECT_MODIFY);
    rt::ZORRTM21(rt::fn::close, kromats::data().COLORS, {});
    rt::ZORASCII(rt::fn::close, kromats::data().STY_FILE, {});
    rt::clear_error();
    return out;
}

inline void expect_clean_end(const Outcome& out, int status = 0) {
    EXPECT_FALSE(out.script_ran_out) << out.failure;
    EXPECT_TRUE(out.failure.empty()) << out.failure;
    EXPECT_EQ(out.exit_status, status);
}

// A catalog written through the driver before the program starts, with the template.
// The program finds no installed template: the test executable stands in a build tree
// that has one, and a test that wants it installs one of its own.
class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        workspace_.copy_example("default.sty");
        rt::set_program_directory(workspace_.path() / "no-installation" / "bin");
    }
    void TearDown() override {
        rt::set_program_directory({});
        if (rt::ProgramMemory::attached()) {
            rt::ZORRTM21(rt::fn::close, kromats::data().COLORS, {});
            rt::ZORASCII(rt::fn::close, kromats::data().STY_FILE, {});
        }
    }

    // Removes the catalog: its data file and whatever the driver keeps beside it.
    static void remove_catalog() {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (rt::upper_case(entry.path().filename().string()).rfind("COLORS", 0) == 0) found.push_back(entry.path());
        for (const auto& p : found) std::filesystem::remove(p);
    }

    // Creates COLORS (replacing any) holding these records (name, description), closed again.
    void make_catalog(const std::vector<std::pair<std::string, std::string>>& records) {
        remove_catalog();
        kromats::data() = kromats::initial_program_data();
        rt::ProgramMemory::attach(kromats::program_image());
        kromats::ProgramData& d = kromats::data();
        ASSERT_EQ((rt::ZORRTM21(rt::fn::create, d.COLORS, {}), rt::error_code()), 0);
        ASSERT_EQ((rt::ZORRTM21(rt::fn::open, d.COLORS, {0x22, {}, {}}), rt::error_code()), 0);
        for (const auto& [name, description] : records) {
            d.CLR.STYLE_FILE = name;
            d.CLR.DESCRIPTION = description;
            ASSERT_EQ((rt::ZORRTM21(rt::fn::add_record, d.COLORS, {}), rt::error_code()), 0) << name;
        }
        ASSERT_EQ((rt::ZORRTM21(rt::fn::close, d.COLORS, {}), rt::error_code()), 0);
    }

    // The catalog's records in key order, read through the driver after a run.
    std::vector<std::pair<std::string, std::string>> catalog_records() {
        kromats::data() = kromats::initial_program_data();
        rt::ProgramMemory::attach(kromats::program_image());
        kromats::ProgramData& d = kromats::data();
        std::vector<std::pair<std::string, std::string>> out;
        rt::ZORRTM21(rt::fn::open, d.COLORS, {0x22, {}, {}});
        if (rt::error_code() != 0) return out;
        rt::Address key = kromats::address_of(&d.CLR$STYLE_KEY);
        for (rt::ZORRTM21(rt::fn::key_first, d.COLORS, {0, key, {}}); rt::error_code() == 0;
             rt::ZORRTM21(rt::fn::key_next, d.COLORS, {0, key, {}}))
            out.emplace_back(d.CLR.STYLE_FILE.clipped(), d.CLR.DESCRIPTION.clipped());
        rt::ZORRTM21(rt::fn::close, d.COLORS, {});
        rt::clear_error();
        return out;
    }

    test_support::Workspace workspace_;
};

// A catalog of BLUE and RED, each with its style file.
class TwoStyleCatalog : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        make_catalog({{"BLUE", "Blue on white"}, {"RED", "Red alert"}});
        workspace_.write("BLUE.sty", "001,031,007,Blue text\n");
        workspace_.write("RED.sty", "001,079,007,Red text\n");
    }
};

}  // namespace catalog_test
