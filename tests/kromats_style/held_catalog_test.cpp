// copy and import while another process holds the catalog, as a running kromats does:
// refused with "COLORS is in use", nothing changed; reading commands work beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "files/child_process.h"
#include "kromats/program_data.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "style_workspace.h"

namespace style_tool {
namespace {

// Opens COLORS in the child with the mode kromats opens it with, and holds it until the
// child ends.
std::uint16_t hold_catalog() {
    static kromats::ProgramData d;
    d = kromats::initial_program_data();
    rt::ProgramMemory::attach({std::span(reinterpret_cast<std::uint8_t*>(&d), sizeof d), {}});
    rt::ZORRTM21(rt::fn::open, d.COLORS, {rt::open_mode::normal, {}, {}});
    return rt::error_code();
}

class HeldCatalog : public StyleWorkspace {};

TEST_F(HeldCatalog, ChangesAreRefusedAndReadingGoesOn) {
    use_example_workspace();
    write("in.json",
          R"({"description": "New", "elements": [{"tag": 1, "colour": 31, "mono": 7, "description": "x"}]})");
    const auto before = contents();
    {
        files_test::ChildProcess kromats({hold_catalog});
        ASSERT_EQ(kromats.step(), rt::err::none);

        for (const std::vector<std::string>& arguments :
             std::vector<std::vector<std::string>>{{"copy", "BLUE", "BLUE2"},
                                                   {"import", "NEW", "in.json"},
                                                   {"import", "BLUE", "in.json"},
                                                   {"set", "BLUE", "1", "--colour", "30"}}) {
            SCOPED_TRACE(arguments[0] + " " + arguments[1]);
            const ToolRun run = tool(arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "kromats-style: COLORS is in use\n");
            EXPECT_EQ(contents(), before);
        }
        const ToolRun listed = tool({"list"});
        EXPECT_TRUE(ended_cleanly(listed));
        EXPECT_EQ(
            listed.out,
            "BLUE      Light text on blue\nDARK      Grey and green on black\nDEFAULT   Template for new styles\n");
        EXPECT_TRUE(ended_cleanly(tool({"export", "BLUE"})));
    }
    // Let go, the same copy goes through.
    const ToolRun run = tool({"copy", "BLUE", "BLUE2"});
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_EQ(read("BLUE2.sty"), read("blue.sty"));
}

}  // namespace
}  // namespace style_tool
