// A directory without "default.sty": the first style's file comes from the template
// installed with the program, which first becomes the directory's own "default.sty".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "catalog_scenario.h"
#include "kromats/build_info.h"

namespace catalog_test {
namespace {

namespace fs = std::filesystem;

using Records = std::vector<std::pair<std::string, std::string>>;

// Differs from the "Own template" text in the second test, so the content of NEW.sty shows which
// of the two templates it was copied from.
constexpr const char* installed_text = "* The installed template\n001,031,007,Window background\n";

// An installation of the program elsewhere: <prefix>/bin, and the template at the place
// the build gives it relative to bin.
class InstalledTemplate : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        // mkdtemp replaces the six X's inside the string itself, so it needs a writable buffer,
        // and pattern holds the real directory name only after the call.
        std::string pattern = (fs::temp_directory_path() / "kromats-prefix.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        prefix_ = pattern;
        fs::create_directories(prefix_ / "bin");
        rt::set_program_directory(prefix_ / "bin");
        // The path is relative, so this has to follow the base SetUp, which makes the test's own
        // directory the current one.
        fs::remove("default.sty");
    }
    void TearDown() override {
        CatalogFixture::TearDown();
        std::error_code ec;
        // The overload with an error code reports a failed removal through ec instead of throwing
        // out of TearDown.
        fs::remove_all(prefix_, ec);
    }

    void install_template(const std::string& text) const {
        // The build constant is a path relative to bin, so its parent directories may not exist
        // yet and are created first. The temporary stream closes at the end of its statement,
        // which puts the whole text on disk before the program starts.
        const fs::path place = prefix_ / "bin" / std::string(kromats::build::installed_template);
        fs::create_directories(place.parent_path());
        std::ofstream(place, std::ios::binary) << text;
    }

    // The names in the directory, hidden ones included.
    static std::vector<std::string> directory_names() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
        // The iterator gives names in no particular order. Sorting by character code puts capitals
        // first, so "NEW.sty" comes before "default.sty" in the expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path prefix_;
};

// With an empty catalog the form is already open, so the name can be typed without a key to open
// it. The last Tab goes from the description to the button that Enter presses.
Outcome add_first_style(const char* name) {
    Script s;
    s.type(name).keys("Tab").type("First style").keys("Tab Enter");
    s.check([](const Snapshot& d) { ASSERT_FALSE(form_shown(d)) << d.dump(); });
    s.keys("Alt+a");
    return run_program(std::move(s));
}

TEST_F(InstalledTemplate, TheFirstStyleInAnEmptyDirectoryStartsFromTheInstalledTemplate) {
    install_template(installed_text);
    expect_clean_end(add_first_style("NEW"));
    EXPECT_EQ(catalog_records(), (Records{{"NEW", "First style"}}));
    EXPECT_EQ(workspace_.read("default.sty"), installed_text);
    EXPECT_EQ(workspace_.read("NEW.sty"), installed_text);
    // Comparing the whole directory also shows that the copying leaves no extra file behind.
    EXPECT_EQ(directory_names(), (std::vector<std::string>{"COLORS", "COLORS.idx", "NEW.sty", "default.sty"}));
}

TEST_F(InstalledTemplate, TheDirectorysOwnTemplateInAnyLetterCaseIsKept) {
    install_template(installed_text);
    workspace_.write("DEFAULT.STY", "001,079,007,Own template\n");
    expect_clean_end(add_first_style("NEW"));
    EXPECT_EQ(workspace_.read("NEW.sty"), "001,079,007,Own template\n");
    EXPECT_EQ(workspace_.read("DEFAULT.STY"), "001,079,007,Own template\n");
    // No "default.sty" appears beside "DEFAULT.STY": a template found under another letter case
    // stops the installed one from being copied in.
    EXPECT_EQ(directory_names(), (std::vector<std::string>{"COLORS", "COLORS.idx", "DEFAULT.STY", "NEW.sty"}));
}

}  // namespace
}  // namespace catalog_test
