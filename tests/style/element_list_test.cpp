// The element list of one style on the headless display: what it reads from the style
// file, the two sample bands, picking attributes, Cancel and Save.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/queues.h"
#include "style_scenario.h"
#include "support/workspace.h"

namespace {

using namespace style_test;

// Display positions of the element list's parts, from the window's origin.
struct ListWindow {
    Origin o;
    int list_row(int line) const { return o.row + 2 + line - 1; }  // window rows 3..17
    int list_column() const { return o.column + 4; }               // window column 5
    int band_row(int which) const { return o.row + 17 + which; }   // 1 colour (row 19), 2 mono (row 20)
    int band_column() const { return o.column + 12; }              // window column 13
    int sample_column() const { return o.column + 13; }            // window column 14
    // The click points lie inside the labels, two columns right of where each one starts: for
    // field 3, o.row + 4 and o.column + 53 are window row 5, column 54. A number other than 3, 4
    // or 5 gives the Save position.
    std::pair<int, int> button(int field) const {
        switch (field) {
        case 3: return {o.row + 4, o.column + 53};    // " &Color " at 5, 52
        case 4: return {o.row + 7, o.column + 51};    // " &Monochrome " at 8, 50
        case 5: return {o.row + 11, o.column + 53};   // " C&ancel " at 12, 52
        default: return {o.row + 14, o.column + 54};  // " Sa&ve " at 15, 53
        }
    }
};

ListWindow window_of(const Snapshot& s) {
    const auto o = find_element_list(s);
    EXPECT_TRUE(o.has_value()) << "the element list is not shown\n" << s.dump();
    return ListWindow{o.value_or(Origin{1, 1})};
}

// The position is fixed while the script is being built, before the program runs, so a caller
// needs the window's place beforehand, for example from probe_window().
Script& click_button(Script& s, const ListWindow& w, int field) {
    const auto [row, column] = w.button(field);
    return s.click(row, column);
}

// Where the element list stands over an empty display, from a run that only looks.
ListWindow probe_window(const std::string& file) {
    ListWindow w{};
    // The check below captures nothing and reaches this call's w through the static pointer. It is
    // set anew on each call, and the run has to end before w goes out of scope.
    static ListWindow* seen = nullptr;
    seen = &w;
    Script s;
    // Leaving by Cancel keeps the style file as it was for the run that follows.
    s.check([](const Snapshot& d) { *seen = window_of(d); }).keys("Alt+a");
    expect_clean_end(run_element_list(file, s));
    return w;
}

// Both bands: 40 columns in their attribute, the columns on either side not painted.
void expect_samples(const Snapshot& s, std::uint8_t colour, std::uint8_t mono, const std::string& description) {
    const ListWindow w = window_of(s);
    const std::uint8_t attribute[] = {colour, mono};
    for (int which = 1; which <= 2; ++which) {
        const int row = w.band_row(which);
        // ASSERT stops at the first wrong column instead of reporting up to 40 of them. It leaves
        // only this function; the calling check goes on.
        for (int c = w.band_column(); c < w.band_column() + 40; ++c)
            ASSERT_EQ(s.attribute(row, c), attribute[which - 1])
                << "band " << which << " column " << c - w.o.column + 1 << "\n"
                << s.attribute_dump();
        // The two edge checks work only while the window around the bands has another attribute
        // than the one expected, so choose sample attributes that differ from it.
        EXPECT_NE(s.attribute(row, w.band_column() - 1), attribute[which - 1]) << "band " << which << " starts early";
        EXPECT_NE(s.attribute(row, w.band_column() + 40), attribute[which - 1]) << "band " << which << " runs on";
        // The text starts one column inside the band, so the 40 columns read here are window
        // columns 14 to 53 while the band covers 13 to 52.
        EXPECT_EQ(s.text(row, w.sample_column(), 40), description) << s.dump();
    }
}

// Also cuts: a string longer than n loses its end, a shorter one gets blanks. "MIXED.sty" with n =
// 12 gains three.
std::string padded(std::string s, std::size_t n = 40) {
    s.resize(n, ' ');
    return s;
}

// Line ends are mixed on purpose, one CR LF among plain LFs, so a test that compares the raw file
// notices any rewrite. Only the last three lines are data; the number 300 does not fit in a byte.
const std::string mixed_file =
    "* A style with every kind of line\r\n"
    "! a second comment\n"
    " 001,031,007,a line that begins with a blank is a comment\n"
    "\n"
    "5,31,7,Unpadded numbers, and a comma\n"
    "010,300,112, Blank first\n"
    "011,027,007,Forty characters are kept of this long description, the rest is cut\n";

// What Save makes of mixed_file: comments and the empty line are gone, numbers have three digits,
// and 300 has become 300 - 256 = 44. Only the first three commas separate fields, so the comma and
// the leading blank in the descriptions stay.
const std::vector<std::string> mixed_file_saved = {
    "005,031,007,Unpadded numbers, and a comma",
    "010,044,112, Blank first",
    "011,027,007,Forty characters are kept of this long d",
};

TEST(ElementList, ReadsDataLinesOnlyAndDecodesEachField) {
    test_support::Workspace ws;
    ws.write("MIXED.sty", mixed_file);
    Script s;
    s.check([](const Snapshot& d) {
        const ListWindow w = window_of(d);
        EXPECT_EQ(d.text(w.o.row + 1, w.o.column + 15, 12), padded("MIXED.sty", 12));
        // The empty fourth entry proves that the list ends after three elements, so no comment or
        // empty line took a row.
        const char* shown[] = {"Unpadded numbers, and a comma", " Blank first",
                               "Forty characters are kept of this long d", ""};
        for (int line = 1; line <= 4; ++line)
            EXPECT_EQ(d.text(w.list_row(line), w.list_column(), 40), padded(shown[line - 1])) << d.dump();

        // The queue is read inside the check, while the element list is still open, and must agree
        // with the rows on the display.
        rt::QueueControlBlock& q = kromats::data().SELECT_STYLE$TCB$MEMQUEUE;
        ASSERT_EQ(rt::queue_count(q), 3);
        const int expected[3][3] = {{5, 31, 7}, {10, 44, 112}, {11, 27, 7}};
        for (int entry = 1; entry <= 3; ++entry) {
            const auto bytes = rt::queue_entry(q, entry);
            // Stops the check before the loop below indexes into an entry that is too short.
            ASSERT_EQ(bytes.size(), 45u);
            for (int f = 0; f < 3; ++f) EXPECT_EQ(bytes[std::size_t(f)], expected[entry - 1][f]) << entry << "," << f;
        }
        expect_samples(d, 31, 7, padded("Unpadded numbers, and a comma"));
    });
    s.keys("Alt+a");
    const Outcome out = run_element_list("MIXED.sty", s);
    expect_clean_end(out);
    // Compared raw, not line by line, so that even a changed line end after Cancel would show.
    EXPECT_EQ(ws.read("MIXED.sty"), mixed_file);
}

TEST(ElementList, SamplesFollowTheHighlight) {
    test_support::Workspace ws;
    // Neighbouring elements differ in both attributes, so a band left over from the previous
    // element cannot pass.
    ws.write("THREE.sty", "001,031,058,First\n002,078,007,Second\n003,165,015,Third\n");
    Script s;
    s.check([](const Snapshot& d) { expect_samples(d, 31, 58, padded("First")); });
    s.keys("Down").check([](const Snapshot& d) { expect_samples(d, 78, 7, padded("Second")); });
    s.keys("Down").check([](const Snapshot& d) { expect_samples(d, 165, 15, padded("Third")); });
    s.keys("Up").check([](const Snapshot& d) { expect_samples(d, 78, 7, padded("Second")); });
    s.keys("Alt+a");
    expect_clean_end(run_element_list("THREE.sty", s));
}

TEST(ElementList, SamplesLandOnTheirWindowRowsWhereverTheWindowStands) {
    // The element list over another window: its place comes from the runtime, not
    // from a fixed position on the display.
    test_support::Workspace ws;
    ws.write("ONE.sty", "001,030,007,Only\n");
    Script s;
    s.check([](const Snapshot& d) {
        const ListWindow w = window_of(d);
        // The labels tie the computed band rows to what the window really shows there.
        EXPECT_EQ(d.text(w.band_row(1), w.o.column + 6, 6), "Color:");
        EXPECT_EQ(d.text(w.band_row(2), w.o.column + 6, 5), "Mono:");
        expect_samples(d, 30, 7, padded("Only"));
    });
    s.keys("Alt+a");
    expect_clean_end(run_element_list("ONE.sty", s));
}

TEST(ElementList, ColorRepaintsTheColourBandAtOnceAndCancelLeavesTheFile) {
    test_support::Workspace ws;
    const std::string original = "* keep me\n001,031,058,First\n2,78,7,Second\n";
    ws.write("EDIT.sty", original);
    // The clicks below need display positions while the script is built, so a first run finds the
    // window. This relies on the window standing in the same place in both runs.
    const ListWindow w = probe_window("EDIT.sty");
    Script s;
    s.keys("Down");
    s.check([&](const Snapshot& d) { expect_samples(d, 78, 7, padded("Second")); });
    click_button(s, w, 3);  // the picker opens on the colour 0x4E: one to the right is 0x4F
    // The picker's title is looked for at a fixed display position, not relative to the element
    // list.
    s.check([](const Snapshot& d) { EXPECT_EQ(d.text(20, 34, 14), "Color Selected") << d.dump(); });
    s.keys("Right Enter");
    // Only the colour may change here; the mono band must still show 7.
    s.check([](const Snapshot& d) { expect_samples(d, 0x4F, 7, padded("Second")); });
    s.keys("Alt+m");  // mono 0x07: one row down is 0x17
    s.keys("Down Enter");
    s.check([](const Snapshot& d) { expect_samples(d, 0x4F, 0x17, padded("Second")); });
    // The buttons keep the focus; the list takes it back with a click on a line.
    s.click(w.list_row(1), w.list_column() + 2);
    s.check([](const Snapshot& d) { expect_samples(d, 31, 58, padded("First")); });
    // Going away and back shows that the picked attributes are kept with the element and not
    // merely painted on the bands.
    s.keys("Down");
    s.check([](const Snapshot& d) { expect_samples(d, 0x4F, 0x17, padded("Second")); });
    click_button(s, w, 5);
    const Outcome out = run_element_list("EDIT.sty", s);
    expect_clean_end(out);
    EXPECT_EQ(ws.read("EDIT.sty"), original) << "Cancel leaves the file byte for byte";
}

TEST(ElementList, SaveWritesNormalisedLinesAndASecondSaveReproducesThem) {
    test_support::Workspace ws;
    ws.write("MIXED.sty", mixed_file);
    expect_clean_end(run_element_list("MIXED.sty", Script().keys("Alt+v")));
    const std::string first = ws.read("MIXED.sty");
    // The first Save drops the comments and rewrites the numbers, so the second starts from a file
    // that is already in its final form.
    EXPECT_EQ(lines_of(first, CarriageReturns::dropped), mixed_file_saved);

    expect_clean_end(run_element_list("MIXED.sty", Script().keys("Alt+v")));
    EXPECT_EQ(ws.read("MIXED.sty"), first) << "character for character";
}

// The element list leaves its style file open when it returns; the end of the program
// closes it (and every other), so that nothing of the open files is left for the
// destruction of statics at exit, whose order nothing fixes (a buffer handed back to a
// keeper already destroyed was freed twice).
TEST(ElementList, TheEndOfTheProgramClosesTheStyleFileLeftOpen) {
    test_support::Workspace ws;
    ws.write("ONE.sty", "001,031,007,One\n");
    expect_clean_end(run_element_list("ONE.sty", Script().keys("Alt+a")));
    (void)rt::ZORASCII(rt::fn::close, kromats::data().STY_FILE, {});
    EXPECT_EQ(rt::error_code(), rt::err::not_open) << "the style file stays open after the end of the program";
}

// A CR at a line's end, after its trailing blanks, is a line end, as is a lone CR on the
// last line: a Save carries no CR to a line's end, and a Save of a Save writes the same.
TEST(ElementList, CarriageReturnsAtLineEndsAreLineEndsAndSavesAreStable) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> saved;
    };
    const std::string thirty_nine(39, 'd');
    const Case cases[] = {
        {"before trailing blanks",
         "001,031,007,Before blanks\r   \n002,078,007,Next\r\n",
         {"001,031,007,Before blanks", "002,078,007,Next"}},
        {"on the last line, without a line end",
         "001,031,007,First\n002,078,007,Last\r",
         {"001,031,007,First", "002,078,007,Last"}},
        {"alone after the last line end", "001,031,007,Only\n\r", {"001,031,007,Only"}},
        {"several, blanks among them", "001,031,007,Twice \r \r\n", {"001,031,007,Twice"}},
        {"where the description is cut", "001,031,007," + thirty_nine + "\rcut off\n", {"001,031,007," + thirty_nine}},
        {"inside a description: kept", "001,031,007,a\rb\n", {"001,031,007,a\rb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Workspace ws;
        ws.write("CR.sty", c.content);
        expect_clean_end(run_element_list("CR.sty", Script().keys("Alt+v")));
        const std::string first = ws.read("CR.sty");
        EXPECT_EQ(lines_of(first), c.saved);
        expect_clean_end(run_element_list("CR.sty", Script().keys("Alt+v")));
        EXPECT_EQ(ws.read("CR.sty"), first) << "a Save of a Save";
    }
}

TEST(ElementList, AByteOrderMarkIsNoPartOfTheFirstLineAndSaveWritesNone) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> saved;
    };
    // If the mark were taken as text, the second case's first line would no longer begin with its
    // asterisk and could not be recognised as a comment.
    const Case cases[] = {
        {"before a data line",
         "\xEF\xBB\xBF"
         "001,031,007,First\n002,078,007,Second\n",
         {"001,031,007,First", "002,078,007,Second"}},
        {"before a comment", "\xEF\xBB\xBF* Saved by an editor\r\n002,078,007,Second\r\n", {"002,078,007,Second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Workspace ws;
        ws.write("MARK.sty", c.content);
        static std::size_t elements;
        // Assigned on every pass, because an initialiser on the static would run only for the
        // first case.
        elements = c.saved.size();
        Script s;
        s.check([](const Snapshot&) {
            EXPECT_EQ(rt::queue_count(kromats::data().SELECT_STYLE$TCB$MEMQUEUE), std::int32_t(elements));
        });
        s.keys("Alt+v");
        expect_clean_end(run_element_list("MARK.sty", s));
        const std::string saved = ws.read("MARK.sty");
        EXPECT_EQ(lines_of(saved), c.saved);
        EXPECT_NE(saved.substr(0, 3), "\xEF\xBB\xBF");
    }
}

TEST(ElementList, SaveStoresThePickedAttributesAndPickerCancelKeepsThem) {
    test_support::Workspace ws;
    ws.write("EDIT.sty", "001,031,058,First\n002,078,007,Second\n");
    Script s;
    s.keys("Alt+c Right Right Esc");  // picker cancelled: colour stays 31
    s.keys("Shift+Tab Down");         // from the Color button back to the list, to Second
    s.keys("Alt+m Down Enter");       // Second's mono 0x07: one grid row down is 0x17
    s.keys("Alt+v");
    const Outcome out = run_element_list("EDIT.sty", s);
    expect_clean_end(out);
    // Saved numbers are decimal: the picked 0x17 is written as 023. First's 031 shows that the
    // cancelled pick left no trace.
    EXPECT_EQ(lines_of(ws.read("EDIT.sty"), CarriageReturns::dropped),
              (std::vector<std::string>{"001,031,058,First", "002,078,023,Second"}));
}

TEST(ElementList, EmptyStyleGivesAnEmptyListAndColorChangesNothing) {
    struct Case {
        const char* ending;
        bool saved;
    };
    // The same steps run once for each way out, because only Save may touch the file.
    for (const Case c : {Case{"Alt+a", false}, Case{"Alt+v", true}}) {
        SCOPED_TRACE(c.ending);
        test_support::Workspace ws;
        const std::string original = "* nothing but comments\n\n! and blanks\n";
        ws.write("EMPTY.sty", original);
        Script s;
        const auto blank_samples = [](const Snapshot& d) {
            const ListWindow w = window_of(d);
            EXPECT_EQ(d.text(w.list_row(1), w.list_column(), 40), padded(""));
            expect_samples(d, 0x00, 0x00, padded(""));
            EXPECT_EQ(d.text(20, 34, 14).find("Color Selected"), std::string::npos) << "no picker\n" << d.dump();
        };
        // The same check runs before and after each button, so a picker that opens or a band that
        // gets painted is caught at the key that caused it.
        s.check(blank_samples).keys("Alt+c").check(blank_samples).keys("Alt+m").check(blank_samples);
        s.keys(c.ending);
        const Outcome out = run_element_list("EMPTY.sty", s);
        expect_clean_end(out);
        // With no elements Save has no line to write, and since comments are not kept the file
        // ends up empty.
        EXPECT_EQ(ws.read("EMPTY.sty"), c.saved ? "" : original);
    }
}

TEST(ElementList, ShowsAndSavesTheFileNamedOnEntryEvenWhenAnotherIsStillOpen) {
    test_support::Workspace ws;
    ws.write("A.sty", "001,031,007,From A\n");
    ws.write("B.sty", "* B\n002,047,092,From B\n");
    Script s;
    // One script serves both visits: the keys and checks after this Cancel are used up by the
    // second SELECT_STYLE() call.
    s.check([](const Snapshot& d) { expect_samples(d, 31, 7, padded("From A")); }).keys("Alt+a");
    s.check([](const Snapshot& d) {
        const ListWindow w = window_of(d);
        EXPECT_EQ(d.text(w.o.row + 1, w.o.column + 15, 12), padded("B.sty", 12));
        EXPECT_EQ(d.text(w.list_row(1), w.list_column(), 40), padded("From B"));
        expect_samples(d, 47, 92, padded("From B"));
    });
    s.keys("Alt+v");
    const Outcome out = run_program(std::move(s), [] {
        kromats::data().STYLE_FILE_NAME = "A.sty";
        SELECT_STYLE();
        kromats::data().STYLE_FILE_NAME = "B.sty";
        SELECT_STYLE();
    });
    expect_clean_end(out);
    // The Save in the second visit must not reach the file of the first.
    EXPECT_EQ(ws.read("A.sty"), "001,031,007,From A\n");
    EXPECT_EQ(lines_of(ws.read("B.sty"), CarriageReturns::dropped), std::vector<std::string>{"002,047,092,From B"});
}

}  // namespace
