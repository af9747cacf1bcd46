// Style files read through the library: the reading rule line by line, the file's own
// corners, looking elements up, and what cannot be read.
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "kromat03/style_line_cases.h"
#include "library_fixture.h"

namespace library_test {
namespace {

using style_line_cases::ReadCase;

// Cuts blanks at the end, as the library does with descriptions: "ab  " has its last other
// character at 1 and keeps 2. With nothing but blanks, or an empty string, find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the result is empty.
std::string clipped(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

class StyleReading : public LibraryTest {};

TEST_F(StyleReading, EveryStyleLineCaseReadsAsTheElementListReadsIt) {
    // Runs the shared table of line cases, each as a file of one line, through the library. The
    // expected values come from that table, so a change of the reading rule there must be followed
    // by the library.
    std::vector<ReadCase> cases = style_line_cases::one_record_cases();
    for (const ReadCase& c : style_line_cases::fewer_commas_cases()) cases.push_back(c);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        write("case.sty", c.line + "\n");
        Style s;
        // Also expected for a line that is no data: such a line is skipped, giving a style without
        // elements and not an error.
        ASSERT_EQ(kromats_style_read(dir().c_str(), "case", &s.handle), KROMATS_OK);
        ASSERT_EQ(kromats_style_count(s.handle), c.data ? 1u : 0u);
        if (!c.data) continue;
        const kromats_element* e = kromats_style_element(s.handle, 0);
        EXPECT_EQ(kromats_element_tag(e), c.tag);
        EXPECT_EQ(kromats_element_colour(e), c.colour);
        EXPECT_EQ(kromats_element_mono(e), c.mono);
        // Starts at a value the call has to overwrite, so that a length left unset does not pass
        // for a real one.
        size_t length = 99;
        const char* raw = kromats_element_description_cp437(e, &length);
        EXPECT_EQ(std::string(raw, length), clipped(c.description));
        EXPECT_STREQ(kromats_element_description(e), clipped(c.description).c_str());  // ASCII reads as itself
    }
}

TEST_F(StyleReading, ByteOrderMarkLineEndsCommentsAndCodePage437) {
    // Three of these lines are data: those with tags 1, 9 and 5. The zero byte is added as a
    // separate string because a literal converted to std::string ends at its first zero. The lines
    // mix both kinds of line end, and the last has none.
    write("corners.sty",
          "\xEF\xBB\xBF* a comment after the byte-order mark\r\n"
          "001,031,007,Caf\x82 \xB3 frame   \r\n"
          "\r\n"
          "!002,000,000,skipped\n"
          " 003,000,000,skipped for its blank\n"
          "9,9,9,a" +
              std::string(1, '\0') + "b\x01\n" + "5,6,7,no final line end");
    Style s;
    ASSERT_EQ(kromats_style_read_file((dir() / "corners.sty").c_str(), &s.handle), KROMATS_OK);
    ASSERT_EQ(kromats_style_count(s.handle), 3u);

    const kromats_element* first = kromats_style_element(s.handle, 0);
    EXPECT_EQ(kromats_element_tag(first), 1);
    // The description is given in UTF-8: byte 0x82 of code page 437 is an e with acute accent and
    // 0xB3 a vertical line. The carriage return and the three blanks before it are gone.
    EXPECT_STREQ(kromats_element_description(first), "Caf\u00e9 \u2502 frame");
    size_t length = 0;
    EXPECT_EQ(std::string(kromats_element_description_cp437(first, &length)), "Caf\x82 \xB3 frame");
    // Counts the code page's bytes, not those of the UTF-8 text: 4 for the first word, 1 for the
    // line, 5 for "frame" and 2 blanks make 12.
    EXPECT_EQ(length, 12u);

    // A zero byte is kept in the raw bytes and shows as a blank; control bytes as glyphs.
    const kromats_element* nine = kromats_style_element(s.handle, 1);
    const char* raw = kromats_element_description_cp437(nine, &length);
    // Both strings are built with a length, since without one each would end at the zero byte and
    // the test would compare just "a".
    EXPECT_EQ(std::string(raw, length), std::string("a\0b\x01", 4));
    EXPECT_STREQ(kromats_element_description(nine), "a b\u263A");

    const kromats_element* last = kromats_style_element(s.handle, 2);
    EXPECT_EQ(kromats_element_mono(last), 7);
    EXPECT_STREQ(kromats_element_description(last), "no final line end");
    EXPECT_EQ(kromats_style_element(s.handle, 3), nullptr);
}

TEST_F(StyleReading, ElementsInFileOrderAndTheFirstOfATagFound) {
    write("tags.sty", "007,001,001,first seven\n002,002,002,two\n007,003,003,second seven\n");
    Style s;
    ASSERT_EQ(kromats_style_read(dir().c_str(), "tags", &s.handle), KROMATS_OK);
    ASSERT_EQ(kromats_style_count(s.handle), 3u);
    EXPECT_EQ(kromats_element_tag(kromats_style_element(s.handle, 1)), 2);
    EXPECT_STREQ(kromats_element_description(kromats_style_find(s.handle, 7)), "first seven");
    // The same pointer, not an equal copy: finding by tag and counting by index lead to one
    // element.
    EXPECT_EQ(kromats_style_find(s.handle, 2), kromats_style_element(s.handle, 1));
    // 263 would become 7, a tag that is present, if the library cut it down to a byte; it must be
    // looked up as it is.
    for (int absent : {0, 3, 255, 256 + 7, -1}) EXPECT_EQ(kromats_style_find(s.handle, absent), nullptr) << absent;
}

// DEFAULT has no exact match and falls back to default.sty, tag 1, while Mixed and mixed each
// reach their own file, tags 4 and 7. This needs a file system that tells letter cases apart;
// elsewhere the second write would replace the first file.
TEST_F(StyleReading, NamesReachTheFileAsKromatsNamesIt) {
    // Matched exactly first, else without regard to letter case, as the drivers match.
    write("default.sty", "1,2,3,lower\n");
    write("Mixed.sty", "4,5,6,exact\n");
    write("mixed.sty", "7,8,9,other case\n");
    const std::string d = dir().string();
    struct Named {
        std::string name;
        int tag;
    };
    for (const Named& n : {Named{"DEFAULT", 1}, Named{"default", 1}, Named{"Mixed", 4}, Named{"mixed", 7}}) {
        Style by_name, by_path;
        ASSERT_EQ(kromats_style_read(d.c_str(), n.name.c_str(), &by_name.handle), KROMATS_OK) << n.name;
        EXPECT_EQ(kromats_element_tag(kromats_style_element(by_name.handle, 0)), n.tag) << n.name;
        ASSERT_EQ(kromats_style_read_file((d + "/" + n.name + ".sty").c_str(), &by_path.handle), KROMATS_OK);
        EXPECT_EQ(kromats_element_tag(kromats_style_element(by_path.handle, 0)), n.tag) << n.name;
    }
    // A path without a directory is a file of the current directory.
    std::filesystem::copy_file(dir() / "default.sty", "here.sty");
    Style here;
    ASSERT_EQ(kromats_style_read_file("here.sty", &here.handle), KROMATS_OK);
    EXPECT_EQ(kromats_style_count(here.handle), 1u);
}

TEST_F(StyleReading, WhatCannotBeReadIsAStatusAndNoStyle) {
    write("blue.sty", "1,2,3,x\n");
    std::filesystem::create_directory(dir() / "folder.sty");
    // Opening a FIFO to read normally blocks until somebody writes, so a library that simply
    // opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir() / "pipe.sty").c_str(), 0600), 0);  // never waited for
    const std::string d = dir().string();
    struct Refused {
        const char* what;
        const char* directory;
        const char* name;  // read by name when directory is set, else this is the path
        kromats_status status;
    };
    // With the suffix this is one more than the 255 bytes Linux file systems commonly allow in a
    // name.
    const std::string long_name(252, 'n');  // 256 characters with ".sty"
    // These strings are variables of their own because the table keeps pointers into them, which
    // must stay valid until the loop is done.
    const std::string missing_dir = d + "/none";
    const std::string file_as_dir = d + "/blue.sty";
    const std::string folder = d + "/folder.sty", pipe = d + "/pipe.sty", trailing = d + "/blue.sty ";
    const std::string slash = d + "/";
    // The cases are chosen so that the named reason is the one that counts: "../styles/blue" would
    // lead to the blue.sty that exists, so it is refused for its directory part and not for being
    // absent.
    const Refused cases[] = {
        {"no such style", d.c_str(), "green", KROMATS_NOT_FOUND},
        {"no such directory", missing_dir.c_str(), "blue", KROMATS_NOT_FOUND},
        {"a file for the directory", file_as_dir.c_str(), "blue", KROMATS_NOT_REGULAR_FILE},
        {"a directory for the file", d.c_str(), "folder", KROMATS_NOT_REGULAR_FILE},
        {"a FIFO for the file", d.c_str(), "pipe", KROMATS_NOT_REGULAR_FILE},
        {"a name with a directory part", d.c_str(), "../styles/blue", KROMATS_INVALID_NAME},
        {"an empty name", d.c_str(), "", KROMATS_INVALID_NAME},
        {"a name longer than a file name", d.c_str(), long_name.c_str(), KROMATS_INVALID_NAME},
        {"a directory by path", nullptr, folder.c_str(), KROMATS_NOT_REGULAR_FILE},
        {"a FIFO by path", nullptr, pipe.c_str(), KROMATS_NOT_REGULAR_FILE},
        {"a path ending in a blank", nullptr, trailing.c_str(), KROMATS_INVALID_NAME},
        {"a path ending in a slash", nullptr, slash.c_str(), KROMATS_INVALID_NAME},
        {"no name", d.c_str(), nullptr, KROMATS_INVALID_ARGUMENT},
        {"no path", nullptr, nullptr, KROMATS_INVALID_ARGUMENT},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // A value that is surely not null, so the check below proves that the call itself sets it
        // to null. A plain pointer is used and not the Style holder, whose destructor would free
        // this made-up address if a call left it in place.
        kromats_style* style = reinterpret_cast<kromats_style*>(&style);  // overwritten with NULL
        const kromats_status status =
            c.directory ? kromats_style_read(c.directory, c.name, &style) : kromats_style_read_file(c.name, &style);
        EXPECT_EQ(status, c.status) << kromats_status_text(status);
        EXPECT_EQ(style, nullptr);
        // Checked after each refusal as well as in TearDown, so that a call which forgets to go
        // back on one of its error paths is named by the trace.
        EXPECT_EQ(std::filesystem::current_path(), dir().parent_path());
    }
    EXPECT_EQ(kromats_style_read(d.c_str(), "blue", nullptr), KROMATS_INVALID_ARGUMENT);
    EXPECT_EQ(kromats_style_read_file(nullptr, nullptr), KROMATS_INVALID_ARGUMENT);
}

// A null element gives -1, which is no attribute byte, and an empty text instead of null, so the
// result of a failed find can be printed or compared without a check. The length is set to 0, not
// left at its old value.
TEST_F(StyleReading, AccessorsTakeNull) {
    EXPECT_EQ(kromats_style_count(nullptr), 0u);
    EXPECT_EQ(kromats_style_element(nullptr, 0), nullptr);
    EXPECT_EQ(kromats_style_find(nullptr, 1), nullptr);
    EXPECT_EQ(kromats_element_tag(nullptr), -1);
    EXPECT_EQ(kromats_element_colour(nullptr), -1);
    EXPECT_EQ(kromats_element_mono(nullptr), -1);
    EXPECT_STREQ(kromats_element_description(nullptr), "");
    size_t length = 5;
    EXPECT_STREQ(kromats_element_description_cp437(nullptr, &length), "");
    EXPECT_EQ(length, 0u);
    kromats_style_free(nullptr);
}

TEST_F(StyleReading, CallsFromSeveralThreadsEachReadTheirOwnDirectory) {
    // Each call enters its directory for the drivers: two threads at once must not see
    // each other's.
    const std::filesystem::path a = dir() / "a", b = dir() / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    std::ofstream(a / "s.sty") << "1,1,1,in a\n";
    // One line more than in the other file: the count, 1 or 2, shows which directory a call has
    // really read.
    std::ofstream(b / "s.sty") << "2,2,2,in b\n2,2,2,twice\n";
    // Counts failures instead of asserting in the thread. Each thread has its own counter, read by
    // the test after the join, so no lock is needed. A hundred rounds give the two threads many
    // chances to overlap.
    auto reader = [](const std::filesystem::path& d, std::size_t expected, int& wrong) {
        for (int i = 0; i < 100; ++i) {
            Style s;
            if (kromats_style_read(d.c_str(), "s", &s.handle) != KROMATS_OK ||
                kromats_style_count(s.handle) != expected)
                ++wrong;
        }
    };
    int wrong_a = 0, wrong_b = 0;
    // std::thread copies its arguments; std::ref makes the reader count in the test's own
    // variables.
    std::thread ta(reader, a, 1u, std::ref(wrong_a)), tb(reader, b, 2u, std::ref(wrong_b));
    ta.join();
    tb.join();
    EXPECT_EQ(wrong_a, 0);
    EXPECT_EQ(wrong_b, 0);
}

}  // namespace
}  // namespace library_test
