// show: a style's elements, plain where the output is no terminal, painted where it is one.
#include <gtest/gtest.h>

#include "style_workspace.h"

namespace style_tool {
namespace {

class Show : public StyleWorkspace {
protected:
    void SetUp() override {
        write_catalog({{"T", "Test style"}});
        write("T.sty", "* a comment\n001,031,007,Window background\n002,027,112,Frame\n");
    }

    static std::string band(const std::string& description) {
        std::string padded = description;
        padded.resize(40, ' ');
        return padded;
    }

    ToolRun on_terminal(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) const {
        return run_on_terminal(arguments, dir(), environment);
    }
};

const std::string heading = "T  Test style\n";
// The names' column is as wide as the style's longest name.
const std::string first_columns = "  1   31 Light White on Blue    7  ";
const std::string second_columns = "  2   27 Light Cyan on Blue   112  ";

TEST_F(Show, PlainWhereTheOutputIsNoTerminal) {
    const std::string plain = heading + first_columns + "Window background\n" + second_columns + "Frame\n";
    EXPECT_EQ(tool({"show", "T"}).out, plain);
    EXPECT_EQ(tool({"show", "t", "--mono"}).out, plain);

    // On a terminal too, when asked for or when the terminal has no colours.
    for (const std::vector<std::string>& how :
         std::vector<std::vector<std::string>>{{"--no-color"}, {"NO_COLOR=1"}, {"TERM=dumb"}}) {
        SCOPED_TRACE(how[0]);
        const bool option = how[0].starts_with("--");
        std::vector<std::string> arguments{"show", "T"};
        if (option) arguments.push_back(how[0]);
        const ToolRun run = on_terminal(arguments, option ? std::vector<std::string>{"TERM=xterm-256color"} : how);
        EXPECT_TRUE(ended_cleanly(run));
        EXPECT_EQ(run.out, plain);
    }
}

TEST_F(Show, PaintsTheDescriptionInItsColourAttribute) {
    // Light White on Blue and Light Cyan on Blue: the xterm-256 indices kromats paints with.
    ToolRun run = on_terminal({"show", "T"}, {"TERM=xterm-256color"});
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_EQ(run.out, heading + first_columns + "\x1b[38;5;231;48;5;19m" + band("Window background") + "\x1b[0m\n" +
                           second_columns + "\x1b[38;5;87;48;5;19m" + band("Frame") + "\x1b[0m\n");

    // The VGA colours themselves where the terminal takes 24-bit colour.
    run = on_terminal({"show", "T"}, {"TERM=xterm-256color", "COLORTERM=truecolor"});
    EXPECT_EQ(run.out, heading + first_columns + "\x1b[38;2;255;255;255;48;2;0;0;170m" + band("Window background") +
                           "\x1b[0m\n" + second_columns + "\x1b[38;2;85;255;255;48;2;0;0;170m" + band("Frame") +
                           "\x1b[0m\n");
}

TEST_F(Show, ColorWhenDecidesOverTheTerminal) {
    const std::string painted = heading + first_columns + "\x1b[38;5;231;48;5;19m" + band("Window background") +
                                "\x1b[0m\n" + second_columns + "\x1b[38;5;87;48;5;19m" + band("Frame") + "\x1b[0m\n";
    const std::string plain = heading + first_columns + "Window background\n" + second_columns + "Frame\n";
    // always: into a pipe (less -R), and past NO_COLOR and TERM=dumb, which only rule auto.
    EXPECT_EQ(tool({"show", "T", "--color=always"}).out, painted);
    EXPECT_EQ(run_tool({"show", "T", "--color", "always"}, dir(), {}, {"NO_COLOR=1", "TERM=dumb"}).out, painted);
    EXPECT_EQ(tool({"show", "T", "--color=auto"}).out, plain);
    EXPECT_EQ(on_terminal({"show", "T", "--color=never"}, {"TERM=xterm-256color"}).out, plain);
    EXPECT_EQ(on_terminal({"show", "T", "--color=auto"}, {"TERM=xterm-256color"}).out, painted);
    const ToolRun both = tool({"show", "T", "--no-color", "--color=always"});
    EXPECT_EQ(both.status, 2);
}

TEST_F(Show, MonoPaintsTheMonoAttributeInItsRendition) {
    write("T.sty", "001,031,007,White on black\n002,027,112,Black on white\n003,031,015,Bright\n004,031,119,Gone\n");
    const ToolRun run = on_terminal({"show", "T", "--mono"}, {"TERM=xterm-256color"});
    EXPECT_TRUE(ended_cleanly(run));
    EXPECT_EQ(run.out, heading +
                           // White on Black is the plain rendition: nothing to paint.
                           first_columns + "White on black\n" + second_columns + "\x1b[7m" + band("Black on white") +
                           "\x1b[0m\n" + "  3   31 Light White on Blue   15  \x1b[1m" + band("Bright") + "\x1b[0m\n" +
                           // White on White is invisible: blanks, reversed as the colour is light.
                           "  4   31 Light White on Blue  119  \x1b[7m" + std::string(40, ' ') + "\x1b[0m\n");
}

TEST_F(Show, AStyleWithoutItsFile) {
    std::filesystem::remove(dir() / "T.sty");
    const ToolRun run = tool({"show", "T"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kromats-style: T.sty: File Not Found\n");
}

}  // namespace
}  // namespace style_tool
