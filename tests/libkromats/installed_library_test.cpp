// libkromats as another program meets it: installed with cmake --install into a fresh
// prefix, the installed example show_style.c built against it through pkg-config and
// through find_package(kromats), never the build tree; its output is kromats-style's
// export of every example style. The installed library exports the API and nothing else,
// under its soname, and every function has its section 3 page.
// KROMATS_INSTALLED_* are the build's install directories relative to the prefix;
// KROMATS_C_COMPILER and KROMATS_C_FLAGS are the build's C compiler and the flags its
// programs need to load the library (the sanitizers' runtimes).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_paths.h"
#include "support/program_run.h"
#include "support/shell_command.h"
#include "support/workspace.h"

namespace {

namespace fs = std::filesystem;

using Command = test_support::ShellRun;
using test_support::shell;

// For paths put into a shell command line, where a blank or a special character in the temporary
// or build directory would otherwise split or change the command.
std::string quoted(const fs::path& p) { return test_support::shell_quoted(p.string()); }

// The line ends are dropped, and a final one adds no empty line: "a\nb\n" gives two lines and an
// empty text none. A missing final line end therefore does not show in the result, which is why
// the error message test below looks at the last character itself.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// show_style's lines for a style as kromats-style exports it.
std::vector<std::string> exported_lines(const std::string& json) {
    // Builds the text from tag, colour, mono and description with single blanks between them, such
    // as "1 31 7 Window background". A missing member or one of the wrong type throws, which fails
    // the test instead of giving a wrong line.
    std::vector<std::string> lines;
    const nlohmann::json style = nlohmann::json::parse(json);
    for (const auto& e : style.at("elements"))
        lines.push_back(std::to_string(e.at("tag").get<int>()) + " " + std::to_string(e.at("colour").get<int>()) + " " +
                        std::to_string(e.at("mono").get<int>()) + " " + e.at("description").get<std::string>());
    return lines;
}

// The functions kromats.h declares.
std::set<std::string> declared_functions(const fs::path& header) {
    std::ifstream in(header);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::set<std::string> names;
    // Takes each lower-case kromats_ name directly followed by an opening parenthesis, wherever it
    // stands in the header, comments included. Group 1 leaves the parenthesis out, and the set
    // merges a function named several times. Macros in capitals do not match.
    const std::regex declaration(R"((kromats_[a-z0-9_]+)\()");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// Installs once for the whole suite, since an install is slow and the tests add to the prefix
// without changing what was installed. The state is static because gtest makes a new fixture
// object for each test.
class InstalledLibrary : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must be made before the install command is put together, because prefix() reads through
        // this pointer.
        prefix_ = new test_support::Workspace;
        // The program is <build>/bin/kromats, so two steps up lead to the build directory that
        // cmake --install needs.
        const fs::path build = e2e::binary().parent_path().parent_path();
        install_ = new Command(shell("cmake --install " + quoted(build) + " --prefix " + quoted(prefix())));
    }
    static void TearDownTestSuite() {
        delete install_;
        delete prefix_;
    }
    // The result of the shared install is checked here, so that when it fails each test stops at
    // once and shows the install's output instead of a later, misleading error.
    void SetUp() override { ASSERT_EQ(install_->status, 0) << install_->output; }

    static fs::path prefix() { return prefix_->path(); }
    static fs::path libdir() { return prefix() / KROMATS_INSTALLED_LIBDIR; }
    static fs::path example() { return prefix() / KROMATS_INSTALLED_DOCDIR / "examples" / "show_style.c"; }
    static fs::path workspace() { return prefix() / KROMATS_INSTALLED_DATADIR / "kromats" / "workspace"; }
    // The assignment in front holds for this one pkg-config call, and its directory is searched
    // ahead of pkg-config's standard ones, so a kromats already installed on the system is not
    // picked up in place of this prefix's.
    static std::string pkg_config(const std::string& arguments) {
        return "PKG_CONFIG_PATH=" + quoted(libdir() / "pkgconfig") + " pkg-config " + arguments;
    }
    // Every style of the installed example workspace, from kromats-style's list.
    static std::vector<std::string> example_styles() {
        const Command list = shell(quoted(prefix() / KROMATS_INSTALLED_BINDIR / "kromats-style") + " -C " +
                                   quoted(workspace()) + " list");
        EXPECT_EQ(list.status, 0) << list.output;
        std::vector<std::string> names;
        // The name is what stands before the first blank. A line without a blank is kept whole,
        // because find then gives npos.
        for (const std::string& line : lines_of(list.output)) names.push_back(line.substr(0, line.find(' ')));
        return names;
    }

private:
    static inline test_support::Workspace* prefix_ = nullptr;
    static inline Command* install_ = nullptr;
};

TEST_F(InstalledLibrary, ShowStyleBuiltThroughPkgConfigReadsEveryExampleStyleAsKromatsStyleExportsIt) {
    const Command flags = shell(pkg_config("--cflags --libs kromats"));
    ASSERT_EQ(flags.status, 0) << flags.output;
    // Flags that pointed into the build tree would let the example compile and link here and fail
    // for a user who has just the installed files.
    EXPECT_EQ(flags.output.find(e2e::binary().parent_path().parent_path().string()), std::string::npos)
        << "pkg-config names the build tree: " << flags.output;
    const fs::path program = prefix() / "show_style";
    // Strict C11 with warnings as errors checks that the installed header and example are plain C,
    // not just C++ that happens to work. The shell replaces each $(...) by pkg-config's answer.
    // The rpath is needed at run time, as the prefix's library directory is not one the loader
    // searches by itself.
    const Command built =
        shell(std::string(KROMATS_C_COMPILER) + " -std=c11 -Wall -Wextra -pedantic -Werror " KROMATS_C_FLAGS " " +
              quoted(example()) + " $(" + pkg_config("--cflags --libs kromats") + ") -Wl,-rpath,$(" +
              pkg_config("--variable=libdir kromats") + ") -o " + quoted(program));
    ASSERT_EQ(built.status, 0) << built.output;

    const std::vector<std::string> styles = example_styles();
    // Fixes the number before the loop, which would pass without checking anything if the list
    // came back empty.
    ASSERT_EQ(styles.size(), 3u) << "DEFAULT, BLUE and DARK";
    const fs::path tool = prefix() / KROMATS_INSTALLED_BINDIR / "kromats-style";
    for (const std::string& name : styles) {
        SCOPED_TRACE(name);
        const test_support::ProgramRun exported =
            test_support::run_program(tool, {"export", name, "--format", "json"}, workspace());
        ASSERT_EQ(exported.status, 0) << exported.err;
        // Run from the root directory, so the example must find the style through the directory it
        // is given and not by chance through the current one.
        const test_support::ProgramRun shown = test_support::run_program(program, {workspace().string(), name}, "/");
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.err, "");
        const std::vector<std::string> expected = exported_lines(exported.out);
        // Two empty outputs would compare equal; this makes sure there is something to compare.
        EXPECT_GT(expected.size(), 20u);
        EXPECT_EQ(lines_of(shown.out), expected);
    }

    // A style that is not there, or a directory that is not: one line on standard error.
    for (const fs::path& dir : {workspace(), prefix() / "nowhere"}) {
        const test_support::ProgramRun missing = test_support::run_program(program, {dir.string(), "GREEN"}, "/");
        EXPECT_EQ(missing.status, 1) << dir;
        EXPECT_EQ(missing.out, "") << dir;
        EXPECT_EQ(lines_of(missing.err).size(), 1u) << missing.err;
        EXPECT_EQ(missing.err.back(), '\n') << missing.err;
    }
}

TEST_F(InstalledLibrary, FindPackageGivesTheImportedTarget) {
    // A small project of its own beside the installed tree. It gets the header path and the
    // library through the imported target alone, and thus tests the installed package files.
    const fs::path project = prefix() / "consumer";
    fs::create_directory(project);
    std::ofstream(project / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.16)\n"
                                                 "project(consumer C)\n"
                                                 "find_package(kromats 1 REQUIRED)\n"
                                                 "add_executable(show_style "
                                              << example().string()
                                              << ")\n"
                                                 "target_link_libraries(show_style PRIVATE kromats::kromats)\n";
    // The prefix path is how find_package finds the package. The flags are in single quotes so
    // that several of them, with blanks between, stay one argument to cmake.
    const Command configured =
        shell("cmake -S " + quoted(project) + " -B " + quoted(project / "build") +
              " -DCMAKE_PREFIX_PATH=" + quoted(prefix()) + " -DCMAKE_C_COMPILER=" + KROMATS_C_COMPILER +
              " '-DCMAKE_C_FLAGS=" KROMATS_C_FLAGS "'");
    ASSERT_EQ(configured.status, 0) << configured.output;
    const Command built = shell("cmake --build " + quoted(project / "build"));
    ASSERT_EQ(built.status, 0) << built.output;
    const Command shown = shell(quoted(project / "build" / "show_style") + " " + quoted(workspace()) + " BLUE");
    EXPECT_EQ(shown.status, 0) << shown.output;
    EXPECT_EQ(lines_of(shown.output).front(), "1 31 7 Window background");
    const Command linked = shell("objdump -p " + quoted(project / "build" / "show_style"));
    // The program must ask the loader for the name with the major version, not for libkromats.so,
    // which is the name used for linking.
    EXPECT_NE(linked.output.find("NEEDED               libkromats.so.1\n"), std::string::npos) << linked.output;
}

TEST_F(InstalledLibrary, ExportsTheApiUnderItsSonameAndDocumentsEveryFunction) {
    const fs::path library = libdir() / "libkromats.so.1";
    ASSERT_TRUE(fs::is_symlink(libdir() / "libkromats.so"));
    // The link's target is a bare name, relative to its own directory, so it stays right if the
    // library directory is moved or staged elsewhere.
    EXPECT_EQ(fs::read_symlink(libdir() / "libkromats.so"), "libkromats.so.1");
    const Command dynamic = shell("objdump -p " + quoted(library));
    EXPECT_NE(dynamic.output.find("SONAME               libkromats.so.1\n"), std::string::npos) << dynamic.output;
    EXPECT_EQ(dynamic.output.find("ncurses"), std::string::npos) << "the library needs no terminal library";

    const std::set<std::string> declared = declared_functions(prefix() / KROMATS_INSTALLED_INCLUDEDIR / "kromats.h");
    // Guards the comparisons below: if the pattern found nothing in the header, the loop over the
    // pages would pass unseen.
    EXPECT_GT(declared.size(), 20u);
    std::set<std::string> exported;
    const Command symbols = shell("nm -D --defined-only " + quoted(library));
    ASSERT_EQ(symbols.status, 0) << symbols.output;
    for (const std::string& line : lines_of(symbols.output)) {
        // The symbol is the last field of an nm line, and anything from the @ on is its version. A
        // line ending in "T kromats_version@@KROMATS_1" gives kromats_version; a name without @ is
        // kept whole.
        const std::string name = line.substr(line.rfind(' ') + 1);
        if (name != "KROMATS_1") exported.insert(name.substr(0, name.find('@')));  // the version node aside
    }
    // Equal sets fail in both directions: a helper that leaks out of the library, or a declared
    // function that a program could not link to.
    EXPECT_EQ(exported, declared);

    const fs::path man3 = prefix() / KROMATS_INSTALLED_MANDIR / "man3";
    for (const std::string& function : declared) EXPECT_TRUE(fs::exists(man3 / (function + ".3"))) << function;
    ASSERT_TRUE(fs::exists(man3 / "kromats.3"));
    // Without groff the formatting check is left out, while the check that each function has its
    // page has already been made.
    if (shell("command -v groff").status == 0) {
        for (const auto& page : fs::directory_iterator(man3)) {
            // Run from the manual's root because a page that includes another names it relative to
            // there, as in man3/name.3. With -z groff prints no formatted text and -ww turns on
            // its warnings, so an empty output means a page without warnings.
            const Command roff = shell("cd " + quoted(prefix() / KROMATS_INSTALLED_MANDIR) + " && groff -man -ww -z " +
                                       quoted(page.path()));
            EXPECT_EQ(roff.status, 0) << page.path() << roff.output;
            EXPECT_EQ(roff.output, "") << "groff warnings for " << page.path();
        }
    }
}

}  // namespace
