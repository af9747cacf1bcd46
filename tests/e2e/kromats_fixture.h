#pragma once
// A test that runs the real kromats on a pseudo-terminal in a fresh copy of the example
// workspace, with helpers that wait on the screen and explain a failure with its dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "catalog_reader.h"
#include "e2e_paths.h"
#include "support/terminal_session.h"
#include "support/workspace.h"

namespace e2e {

// One line of the catalog list: a blank, the name in 8 columns, two blanks, the description.
inline std::string catalog_line(std::string_view name, std::string_view description) {
    std::string line = " " + std::string(name);
    line.resize(9, ' ');
    return line + "  " + std::string(description);
}

inline const std::string blue_line = catalog_line("BLUE", "Light text on blue");
inline const std::string dark_line = catalog_line("DARK", "Grey and green on black");
inline const std::string default_line = catalog_line("DEFAULT", "Template for new styles");

// Waits for a normal end: status 0 and nothing on standard error (where the C library
// reports a heap it finds corrupt at exit).
inline void expect_clean_end(TerminalSession& t) {
    Ending end = t.wait_for_end();
    ASSERT_TRUE(end.ended) << "kromats did not end:" << t.dump();
    EXPECT_FALSE(end.signalled) << "signal " << end.status << ": " << end.error;
    EXPECT_EQ(end.status, 0) << end.error;
    EXPECT_EQ(end.error, "");
}

class KromatsInTerminal : public testing::Test {
protected:
    void SetUp() override { copy_example_workspace(workspace_.path()); }

    const std::filesystem::path& dir() const { return workspace_.path(); }

    TerminalSession& start() {
        sessions_.push_back(std::make_unique<TerminalSession>(binary(), dir()));
        return *sessions_.back();
    }

    static testing::AssertionResult shows(TerminalSession& t, std::string_view text) {
        if (t.wait_for_text(text)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no \"" << text << "\" on the screen:" << t.dump();
    }
    static testing::AssertionResult hides(TerminalSession& t, std::string_view text) {
        if (t.wait_for_no_text(text)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "\"" << text << "\" stays on the screen:" << t.dump();
    }
    // Waits until the catalog list is drawn whole: its lines, its last button and the
    // bottom row of its frame.
    static testing::AssertionResult catalog_shown(TerminalSession& t) {
        if (t.wait_until([&] {
                return t.contains(blue_line) && t.contains(default_line) && t.contains(" Cancel |") &&
                       t.contains("█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█");
            }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the catalog list is not shown whole:" << t.dump();
    }
    // Waits until the cell holds the attribute (the highlight moves, a band is repainted).
    static testing::AssertionResult painted(TerminalSession& t, Position p, std::uint8_t attribute) {
        if (t.wait_until([&] { return t.attribute(p.row, p.column) == attribute; })) return testing::AssertionSuccess();
        auto seen = t.attribute(p.row, p.column);
        return testing::AssertionFailure()
               << "cell " << p.row << "," << p.column << " has attribute "
               << (seen ? std::to_string(*seen) : std::string("(other)")) << ", not " << int(attribute) << t.dump();
    }
    // Cancel on the catalog list: the program ends normally.
    static void quit(TerminalSession& t) {
        t.alt('a');
        expect_clean_end(t);
    }

private:
    test_support::Workspace workspace_;
    std::vector<std::unique_ptr<TerminalSession>> sessions_;
};

// Damages the first record of the catalog's data file (past its 64-byte header), which
// the driver refuses as a fatal file error.
inline void damage_catalog(const std::filesystem::path& dir) {
    std::fstream f(dir / "COLORS", std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(64 + 20);
    char c = 0;
    f.get(c);
    f.seekp(64 + 20);
    f.put(char(c ^ 0x5A));
}

}  // namespace e2e
