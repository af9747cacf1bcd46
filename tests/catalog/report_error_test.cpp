// REPORT_ERROR: the pending error as a report of up to three lines in the stop box.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

// The error and the cause for one call of REPORT_ERROR. Code 0 stands for no pending error, and an
// absent cause is passed on as absent, not as blank text.
struct Report {
    std::optional<std::string> cause;
    std::uint16_t code = 0;
    std::string file, text;
};
// At namespace scope because the program body in report_with captures nothing: it reads its input
// here and leaves its result in answer.
Report given;
bool answer = false;

// Runs REPORT_ERROR alone in place of the whole program, with the script as its user. The program
// data is reset first, so one report does not depend on the one before.
Outcome report_with(Report r, Script s) {
    given = std::move(r);
    kromats::data() = kromats::initial_program_data();
    return rt::headless::run(std::move(s), kromats::program_image(), [] {
        if (given.code != 0) rt::set_error(given.code, given.file, given.text);
        else rt::clear_error();
        // The view points into given, which outlives the call. Both branches are given the
        // optional type because a string and nullopt have no common type.
        answer = kromats::REPORT_ERROR(given.cause ? std::optional<std::string_view>(*given.cause) : std::nullopt);
    });
}

TEST(ReportError, ShowsTheLinesThatApplyAndAnswersTrue) {
    struct Case {
        const char* what;
        Report report;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"cause, file and error",
         {"BLUE.sty File could not be opened", 5, "BLUE.sty", "Access Denied"},
         {"Cause: BLUE.sty File could not be opened", "File : BLUE.sty", "Error: 5 - Access Denied"}},
        {"no cause: starts with the file line",
         {std::nullopt, 32, "COLORS", "File In Use"},
         {"File : COLORS", "Error: 32 - File In Use"}},
        {"no file of the error: no file line",
         {"Something", 41, "", "Input/Output Error"},
         {"Cause: Something", "Error: 41 - Input/Output Error"}},
        {"neither", {std::nullopt, 39, "", "Disk Full"}, {"Error: 39 - Disk Full"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static std::vector<std::string> shown;
        shown.clear();
        Script s;
        // The box has to be read while it waits; the Enter that follows closes it.
        s.check([](const Snapshot& d) { shown = stop_box_lines(d); });
        s.keys("Enter");
        expect_clean_end(report_with(c.report, std::move(s)));
        EXPECT_TRUE(answer);
        EXPECT_EQ(shown, c.lines);
    }
}

TEST(ReportError, WithoutAPendingErrorNothingIsShownEvenWithACause) {
    // Code 0 makes report_with clear the error, so the cause is all that could be shown.
    const Outcome out = report_with({"a cause", 0, "", ""}, Script{});
    expect_clean_end(out);  // the run needed no input: no stop box waited
    EXPECT_FALSE(answer);
}

TEST(ReportError, AReportLongerThan180CharactersIsCut) {
    // The cause alone fills the report: the file and error lines and even the cause's
    // line break are cut off.
    const std::string cause(190, 'c');
    static std::string shown;
    shown.clear();
    Script s;
    s.check([](const Snapshot& d) {
        // The box breaks the long text into rows. Joined without a separator they give the report
        // back, wherever the breaks fall.
        for (const std::string& line : stop_box_lines(d)) shown += line;
    });
    s.keys("Enter");
    expect_clean_end(report_with({cause, 5, "COLORS", "Access Denied"}, std::move(s)));
    // "Cause: " and 190 letters make 197 characters, so 173 of the letters are left.
    EXPECT_EQ(shown, ("Cause: " + cause).substr(0, 180));
}

TEST(ReportError, TheErrorLineIsCutWhereTheReportReaches180) {
    const std::string cause(150, 'c');  // "Cause: " + 150 + line break = 159 characters
    static std::string shown;
    shown.clear();
    Script s;
    s.check([](const Snapshot& d) {
        // The bar marks the end of each row, so this test also checks where the box breaks the
        // text.
        for (const std::string& line : stop_box_lines(d)) shown += line + "|";
    });
    s.keys("Enter");
    expect_clean_end(report_with({cause, 5, "", "Access Denied"}, std::move(s)));
    // 180 - 159 = 21 characters of "Error: 5 - Access Denied" are left.
    const std::string first = "Cause: " + cause;
    // The cause line has 157 characters and fills rows of 76, 76 and 5. The error line ends as
    // "Error: 5 - Access Den", its first 21 characters.
    EXPECT_EQ(shown, first.substr(0, 76) + "|" + first.substr(76, 76) + "|" + first.substr(152) + "|" +
                         std::string("Error: 5 - Access Denied").substr(0, 21) + "|");
}

}  // namespace
}  // namespace catalog_test
