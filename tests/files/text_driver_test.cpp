// The text-file driver through its entry: lines as records, rewrites, copy and remove.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "driver_blocks.h"
#include "runtime/program.h"
#include "runtime/text_file_content.h"
#include "runtime/text_file_limit.h"

namespace files_test {
namespace {

using namespace rt;
using Lines = std::vector<std::string>;

// Tests drive one style block through style() with a function code, then compare what the block
// reports with the bytes on disk read through workspace_. put_line fills the record that
// add_record takes. After empty_file the added records form a pending rewrite, which the block's
// own reads already see but the file receives only at a commit, such as a close. That is why many
// tests look at both sides before and after closing.
class TextDriver : public DriverTest {
protected:
    // The assertion leaves only this helper when it fails, not the test that called it, so a
    // failed add is reported and the test runs on.
    void append(std::string_view text) {
        put_line(text);
        ASSERT_EQ(style(fn::add_record), 0) << text;
    }
    // The name is kept in the fixture so that the result stays valid even if it merely refers to
    // the text. The next call overwrites it, so each result has to be used before another is made.
    DriverExtra new_name(const std::string& name) {
        copy_target_ = name;
        return DriverExtra{0, {}, copy_target_};
    }
    std::string copy_target_;
};

TEST_F(TextDriver, LinesReadAsRecordsWhateverTheirEnding) {
    struct Case {
        const char* what;
        std::string content;
        Lines lines;
    };
    // 84 characters against a record of 80: TAIL must vanish rather than turn up as a record of
    // its own.
    const std::string long_line = std::string(80, 'x') + "TAIL";
    // The stray-byte strings are built with explicit lengths because a plain literal would end at
    // its zero byte. The byte-order mark before "b" is a separate literal because b is a hex digit
    // and would otherwise be taken into the escape before it.
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"no final line end", "a\nb", {"a", "b"}},
        {"empty lines read as blanks", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"long line cut, rest dropped", long_line + "\nnext\n", {std::string(80, 'x'), "next"}},
        {"stray bytes kept",
         std::string("\x1a\xb0\xdb\x00z\n", 6) + "after\n",
         {std::string("\x1a\xb0\xdb\x00z", 5), "after"}},
        {"CR inside a line is a byte", "a\rb\n", {"a\rb"}},
        {"CR before trailing blanks ends the line", "a\r  \nb \r\r\n", {"a", "b"}},
        {"CR ends the last line", "a\nb\r", {"a", "b"}},
        {"lone CR after the last line end is an empty line", "a\n\r", {"a", ""}},
        {"leading byte-order mark skipped", "\xEF\xBB\xBF*x\n001\n", {"*x", "001"}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"only a leading mark is one",
         "a\n\xEF\xBB\xBF"
         "b\n",
         {"a",
          "\xEF\xBB\xBF"
          "b"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        workspace_.write("t.sty", c.content);
        ASSERT_EQ(open_style("t.sty"), 0) << c.what;
        EXPECT_EQ(read_all(), c.lines) << c.what;
        ASSERT_EQ(style(fn::close), 0);
    }
}

TEST_F(TextDriver, ContentIsReadAndRewrittenByteForByteWithTheLinesPlacedAsReading) {
    const std::string contents[] = {
        "\xEF\xBB\xBF* mark\r\n001,031,007,CRLF\r\n",
        "* " + std::string(98, 'c') + "\n002\n",
        "   \n  \r\na\r  \nb \r\r\nc   \n",
        "a\rb\nno final line end",
        "a\n\r",
        "",
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        workspace_.write("t.sty", content);
        ASSERT_EQ(open_style("t.sty"), 0);
        std::string read;
        ASSERT_EQ(read_text_content(blocks_->style, read), 0);
        EXPECT_EQ(read, content);
        Lines placed;
        // The cut to 80 comes before clip, in the order a record is formed. A line with blanks up
        // to column 80 and text after it must lose those blanks too, which clipping first would
        // miss.
        for (const TextLinePlace& place : text_line_places(content))
            placed.push_back(clip(content.substr(place.start, std::min<std::size_t>(place.length, 80))));
        EXPECT_EQ(placed, read_all());

        // The rewrite holds the bytes as given, the records added after them follow, and
        // the file gets them only on the close.
        const std::string changed = content + "\r\nadded?";
        // The new content ends without a line end, so the add has to supply one before its own
        // record. For the empty content the result is "\r\nadded?\nafter\n".
        ASSERT_EQ(rewrite_text_content(blocks_->style, changed), 0);
        append("after");
        EXPECT_EQ(workspace_.read("t.sty"), content);
        // Read through the block, the pending rewrite is visible with the added record, while the
        // check just above finds the old bytes still under the file's name.
        ASSERT_EQ(read_text_content(blocks_->style, read), 0);
        EXPECT_EQ(read, changed + "\nafter\n");
        ASSERT_EQ(style(fn::close), 0);
        EXPECT_EQ(workspace_.read("t.sty"), changed + "\nafter\n");
    }
}

TEST_F(TextDriver, ContentIsRewrittenOnlyThroughAnOpenThatMayWrite) {
    workspace_.write("r.sty", "keep\r\n");
    EXPECT_EQ(rewrite_text_content(blocks_->style, "x"), err::not_open);
    std::string read = "stale";
    // A failed read also clears the caller's string, so old content cannot be mistaken for what
    // the file holds.
    EXPECT_EQ(read_text_content(blocks_->style, read), err::not_open);
    EXPECT_EQ(read, "");
    ASSERT_EQ(open_style("r.sty", open_mode::shared_read), 0);
    EXPECT_EQ(rewrite_text_content(blocks_->style, "x"), err::access_denied);
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("r.sty"), "keep\r\n");
}

TEST_F(TextDriver, ReadingStartsAtTheFirstLineAndStopsAtTheEnd) {
    workspace_.write("t.sty", "one\ntwo\n");
    ASSERT_EQ(open_style("t.sty"), 0);
    style(fn::end_of_file);
    EXPECT_EQ(result_.value, 0u);  // open positions at the first line
    ASSERT_EQ(style(fn::read_next), 0);
    EXPECT_EQ(clip(line()), "one");
    ASSERT_EQ(style(fn::read_next), 0);
    // A record is filled up with blanks to its 80 characters, here 3 of text and 77 blanks. Most
    // other checks clip the line first and would not notice missing padding.
    EXPECT_EQ(line(), "two" + std::string(77, ' '));
    style(fn::end_of_file);
    EXPECT_NE(result_.value, 0u);
    // Reading past the end gives no_record and leaves the record area alone, so the last line can
    // still be read from it.
    EXPECT_EQ(style(fn::read_next), err::no_record);
    EXPECT_EQ(clip(line()), "two");
    ASSERT_EQ(style(fn::start_reading), 0);
    ASSERT_EQ(style(fn::read_next), 0);
    EXPECT_EQ(clip(line()), "one");
}

TEST_F(TextDriver, AddAppendsWithoutTrailingBlanksAndKeepsAnUnendedLastLine) {
    workspace_.write("t.sty", "first");
    ASSERT_EQ(open_style("t.sty"), 0);
    append("001,031,007,Text   with blanks");
    append("");
    // No empty_file came first, so the adds go into the file itself and are there while the block
    // is still open. The first add also ends the old last line, and the empty record becomes a
    // bare line end.
    EXPECT_EQ(workspace_.read("t.sty"), "first\n001,031,007,Text   with blanks\n\n");
}

TEST_F(TextDriver, ARewriteDropsExactlyTheTrailingBlanksOfEveryRecord) {
    // Records whose last other byte falls on every place of the 80, blanks inside kept.
    workspace_.write("t.sty", "old\n");
    ASSERT_EQ(open_style("t.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    std::string expected;
    // The loop runs from the empty record to the full 80, so both ends are covered: nothing but
    // blanks to drop, and no blank at all.
    for (std::size_t last = 0; last <= 80; ++last) {
        std::string line(last, 'x');
        // Blanks go to places 1, 4, 7 and so on, but not to the last place, which must stay an x.
        // A length of 5 gives "x xxx" and a length of 6 gives "x xx x".
        for (std::size_t i = 1; i + 1 < last; i += 3) line[i] = ' ';
        append(line);
        expected += line + "\n";
    }
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("t.sty"), expected);
}

TEST_F(TextDriver, ARewriteKeepsItsLinesInOrderWhateverTheRecordLength) {
    // Records of the usual 80 bytes and shorter ones in turn, more than a block of the
    // rewrite holds, and a read of the open file half-way.
    workspace_.write("t.sty", "old\n");
    ASSERT_EQ(open_style("t.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    std::string expected;
    Lines first_lines;
    for (long i = 0; i < 20000; ++i) {
        // Records 3, 10, 17 and so on are cut at 21. Record 24 is the first to lose text by it:
        // its 30 characters shrink to "00024," and 15 letters.
        const bool short_record = i % 7 == 3;
        blocks_->style.record_length = U16(short_record ? 21 : 80);
        std::string line = numbered("%05ld,", i) + std::string(std::size_t(i % 75), char('a' + i % 26));
        if (i % 11 == 0) line += "   x";  // blanks inside a line stay
        put_line(line);
        ASSERT_EQ(style(fn::add_record), 0) << i;
        // The cut may fall inside the blanks put in above, so the clip has to follow it. With 19
        // characters before "   x", a cut at 21 leaves two trailing blanks that the file must not
        // hold.
        const std::string written = rt::clip(line.substr(0, short_record ? 21 : 80));
        expected += written + "\n";
        if (i < 4000) first_lines.push_back(written);
        // The read in the middle must see all 4000 lines so far, including those not yet written
        // out, and must not move the place of the next add: the final comparison expects the other
        // 16000 lines right behind them.
        if (i == 3999) {
            blocks_->style.record_length = U16(80);
            EXPECT_EQ(read_all(), first_lines);
        }
    }
    blocks_->style.record_length = U16(80);
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("t.sty"), expected);
}

TEST_F(TextDriver, CreateMakesAnEmptyFileUnderTheNameAsGiven) {
    set_text(blocks_->style_name, "New.sty");
    EXPECT_EQ(style(fn::create), 0);
    EXPECT_TRUE(workspace_.exists("New.sty"));
    EXPECT_EQ(workspace_.read("New.sty"), "");
    // Creating never empties a file that is already there; the second call fails instead.
    EXPECT_EQ(style(fn::create), err::file_exists);
    EXPECT_EQ(style(fn::rebuild_keys), 0);
}

TEST_F(TextDriver, EmptyThenAddRewritesOnlyWhenCommitted) {
    workspace_.write("s.sty", "old 1\nold 2\n");
    ASSERT_EQ(open_style("s.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    append("new 1");
    append("new 2");
    EXPECT_EQ(workspace_.read("s.sty"), "old 1\nold 2\n");  // nothing replaced yet
    EXPECT_EQ(read_all(), (Lines{"new 1", "new 2"}));       // the open file reads what it now holds
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("s.sty"), "new 1\nnew 2\n");
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);  // no temporary left beside it
}

TEST_F(TextDriver, ARewriteStartedAgainHoldsOnlyTheLinesAfterTheLastEmpty) {
    // An add to this file would first have to end its last line. That state belongs to the old
    // content and must be gone after empty_file, or the rewrite would start with an empty line.
    workspace_.write("s.sty", "old without a line end");
    ASSERT_EQ(open_style("s.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    // Longer than all the lines that follow together, which take 5 bytes. If the second empty_file
    // only went back to the start, the tail of this line would still be in the file.
    append("first try, a long line that the second start must cut away entirely");
    ASSERT_EQ(style(fn::empty_file), 0);
    append("a");
    append("");
    append("b");
    EXPECT_EQ(read_all(), (Lines{"a", "", "b"}));
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("s.sty"), "a\n\nb\n");
}

TEST_F(TextDriver, APendingRewriteIsCommittedByTheNextOpenAndAtExit) {
    workspace_.write("a.sty", "a old\n");
    workspace_.write("b.sty", "b old\n");
    ASSERT_EQ(open_style("a.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    append("a new");
    // The second open is refused with already_open, yet the pending rewrite has been committed by
    // then. A caller must not read the error as a sign that the file is unchanged.
    EXPECT_EQ(open_style("a.sty"), err::already_open);
    EXPECT_EQ(workspace_.read("a.sty"), "a new\n");

    set_text(blocks_->style_name, "b.sty");
    ASSERT_EQ(style_on(blocks_->style2, fn::open, {open_mode::normal, {}, {}}), 0);
    ASSERT_EQ(style_on(blocks_->style2, fn::empty_file), 0);
    put_line("b new");
    ASSERT_EQ(style_on(blocks_->style2, fn::add_record), 0);
    // The hooks are run by hand so that the test can look at the file afterwards. The second block
    // is deliberately never closed, which leaves them as the only thing that can commit its
    // rewrite.
    run_shutdown_hooks();
    EXPECT_EQ(workspace_.read("b.sty"), "b new\n");
}

TEST_F(TextDriver, ARewriteThatCannotBeWrittenWholeIsDroppedNotCommitted) {
    std::string old_content;
    for (int i = 0; i < 20; ++i) old_content += numbered("%03ld,031,007,old element %ld\n", i, i);
    workspace_.write("s.sty", old_content);
    ASSERT_EQ(open_style("s.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    std::uint16_t closed = 0;
    {
        // Files of this process cannot grow past 200 bytes: the disk is full for the rewrite.
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write fails with an error instead, and the driver has something to report.
        auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Only the soft limit is lowered. The hard one stays as it was, so the process may raise
        // the soft limit again without special rights.
        limit.rlim_cur = 200;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The lines gather until the rewrite is written: a full disk shows by the close at
        // the latest, and the adds report nothing else.
        for (int i = 0; i < 20; ++i) {
            // Each line takes 26 or 27 bytes with its line end, 530 for all twenty. The eighth
            // would bring the file to 208 bytes, so the limit is reached well before the loop
            // ends.
            put_line(numbered("%03ld,031,007,new element %ld", i, i));
            const std::uint16_t added = style(fn::add_record);
            EXPECT_TRUE(added == err::none || added == err::disk_full) << added;
        }
        // The close has to happen while the limit still holds, since lines gathered in memory may
        // first be written here. Its result is kept and checked once the limit and the handler are
        // back.
        closed = style(fn::close);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, old_handler);
    }
    EXPECT_EQ(closed, err::disk_full);
    EXPECT_EQ(workspace_.read("s.sty"), old_content);
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);  // the dropped rewrite left nothing behind
    // A fresh rewrite afterwards works.
    ASSERT_EQ(open_style("s.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    append("fresh");
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("s.sty"), "fresh\n");
}

// The style file limit (256 MiB) lowered to a few lines' worth, restored afterwards.
class LimitedTextDriver : public TextDriver {
protected:
    static constexpr off_t limit = 10 * 81;  // ten lines of 80 characters
    // The limit is one variable for the whole process, so its old value is kept and put back in
    // the destructor, which runs even when an assertion ends the test early. Otherwise later tests
    // would run with 810 bytes.
    LimitedTextDriver() : before_(files::text::max_file_size) { files::text::max_file_size = limit; }
    ~LimitedTextDriver() override { files::text::max_file_size = before_; }
    std::size_t regular_files() const {
        std::size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(".")) n += e.is_regular_file();
        return n;
    }

private:
    off_t before_;
};

TEST_F(LimitedTextDriver, NoRewriteOrAddMakesAFileTheNextOpenWouldRefuse) {
    const std::string line(80, 'x');
    for (int lines : {10, 11}) {
        // A rewrite of exactly the limit is written; one line more is refused as a file that
        // large is at open, and the old file stays as it was.
        SCOPED_TRACE(std::to_string(lines) + " lines rewritten");
        workspace_.write("s.sty", "old\n");
        ASSERT_EQ(open_style("s.sty"), 0);
        ASSERT_EQ(style(fn::empty_file), 0);
        put_line(line);
        std::uint16_t added = err::none;
        // The record filled once above serves every add. The loop stops at the first refusal so
        // that added keeps that code; with 11 lines the total would be 891 bytes against a limit
        // of 810.
        for (int i = 0; i < lines && added == err::none; ++i) added = style(fn::add_record);
        const std::uint16_t closed = style(fn::close);
        if (lines == 10) {
            EXPECT_EQ(added, err::none);
            EXPECT_EQ(closed, err::none);
            EXPECT_EQ(std::filesystem::file_size("s.sty"), std::uintmax_t(limit));
            ASSERT_EQ(open_style("s.sty"), 0) << "a file of exactly the limit opens";
            EXPECT_EQ(read_all().size(), 10u);
            ASSERT_EQ(style(fn::close), 0);
        } else {
            // Either call may be the one to report the excess, as an add may only gather its line.
            // What counts is that one of them does and that the old file survives.
            EXPECT_TRUE(added == err::file_too_large || closed == err::file_too_large) << added << " " << closed;
            EXPECT_EQ(workspace_.read("s.sty"), "old\n");
        }
        EXPECT_EQ(regular_files(), 1u) << "no temporary left";
    }

    // An add that makes the file exactly the limit goes in; then none more, and a file one
    // byte over is not opened.
    workspace_.write("s.sty", std::string(limit - 81, 'y'));
    ASSERT_EQ(open_style("s.sty"), 0);
    put_line(line.substr(0, 79));  // with the line end before it and after it: 81 bytes
    EXPECT_EQ(style(fn::add_record), err::none);
    EXPECT_EQ(std::filesystem::file_size("s.sty"), std::uintmax_t(limit));
    put_line("one more");
    EXPECT_EQ(style(fn::add_record), err::file_too_large);
    EXPECT_EQ(std::filesystem::file_size("s.sty"), std::uintmax_t(limit));
    ASSERT_EQ(style(fn::close), 0);
    std::filesystem::resize_file("s.sty", std::uintmax_t(limit) + 1);
    EXPECT_EQ(open_style("s.sty"), err::file_too_large);
}

TEST_F(TextDriver, HaltCommitsAPendingRewrite) {
    workspace_.write("h.sty", "old\n");
    pid_t pid = ::fork();
    if (pid == 0) {
        // The exit codes tell the parent which step failed: 1 for the open or the empty, 2 for the
        // add, and 7 only when halt was reached. _exit ends the child without running the exit
        // handlers it inherited from the test program.
        if (open_style("h.sty") != 0 || style(fn::empty_file) != 0) ::_exit(1);
        put_line("written before the halt");
        if (style(fn::add_record) != 0) ::_exit(2);
        // The block is still open with its rewrite pending, so the commit the parent looks for has
        // to come from halt itself. The child also relies on halt not returning, or it would run
        // on into the parent's half.
        halt(7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(workspace_.read("h.sty"), "written before the halt\n");
}

TEST_F(TextDriver, EmptyFileWithoutAddsLeavesAnEmptyFileAndAReaderCannotRewrite) {
    workspace_.write("s.sty", "x\n");
    ASSERT_EQ(open_style("s.sty"), 0);
    // Starting a rewrite is enough to make it pending: the close commits it with no lines, and the
    // file ends up with zero bytes.
    ASSERT_EQ(style(fn::empty_file), 0);
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("s.sty"), "");
    workspace_.write("r.sty", "keep\n");
    ASSERT_EQ(open_style("r.sty", open_mode::shared_read), 0);
    EXPECT_EQ(style(fn::empty_file), err::access_denied);
    put_line("more");
    EXPECT_EQ(style(fn::add_record), err::access_denied);
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("r.sty"), "keep\n");
}

// The rewrite is a new file that takes over the name, so the mode of the old one has to be carried
// across. The mode is set explicitly so that the result does not hang on the umask of the test
// run.
TEST_F(TextDriver, TheRewriteKeepsTheFilesPermissions) {
    workspace_.write("s.sty", "x\n");
    ::chmod("s.sty", 0640);
    ASSERT_EQ(open_style("s.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    append("y");
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(std::filesystem::status("s.sty").permissions(), std::filesystem::perms(0640));
}

// The hidden temporaries of rewrites in a directory.
Lines temporaries_in(const std::filesystem::path& dir) {
    // The order of a directory listing is not fixed, so the names come back unsorted. The tests
    // compare the result only with an empty list, where this does not matter.
    Lines names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().front() == '.') names.push_back(e.path().filename().string());
    return names;
}

// A style kept in a folder of its own and linked in: the rewrite replaces the file the
// links lead to (relative links read from their own directory), and the links stay.
TEST_F(TextDriver, ARewriteThroughTheUsersOwnLinksReplacesTheFileTheyLeadTo) {
    test_support::Workspace dots;
    dots.write("kept.sty", "old\n");
    // The target is stored as written and counts from the directory of the link. Taken from the
    // current directory, kept.sty would be looked for in workspace_, where there is none.
    std::filesystem::create_symlink("kept.sty", dots.path() / "alias.sty");
    std::filesystem::current_path(workspace_.path());
    std::filesystem::create_symlink(dots.path() / "alias.sty", "blue.sty");
    ASSERT_EQ(open_style("BLUE.sty"), 0);
    EXPECT_EQ(read_all(), (Lines{"old"}));
    ASSERT_EQ(style(fn::empty_file), 0);
    append("new");
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(dots.read("kept.sty"), "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink("blue.sty"));
    EXPECT_TRUE(std::filesystem::is_symlink(dots.path() / "alias.sty"));
    // Both directories are searched, since a temporary could be left beside the link as well as
    // beside the file it leads to.
    EXPECT_EQ(temporaries_in("."), Lines{});
    EXPECT_EQ(temporaries_in(dots.path()), Lines{});
}

// A link that someone else made in the directory is not followed by a rewrite (reading
// through it is harmless): refused, naming the link, and nothing changes; unless the
// directory is that user's own, as the kernel's protected_symlinks rule allows.
TEST_F(TextDriver, ARewriteThroughAnotherUsersLinkIsRefusedWithItsName) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    const uid_t other = 65534;  // nobody
    test_support::Workspace dots;
    dots.write("kept.sty", "old\n");
    std::filesystem::current_path(workspace_.path());
    std::filesystem::create_symlink(dots.path() / "kept.sty", "blue.sty");
    // lchown changes the owner of the link itself; chown would follow it and give away kept.sty
    // instead.
    ASSERT_EQ(::lchown("blue.sty", other, other), 0);

    ASSERT_EQ(open_style("blue.sty"), 0);
    EXPECT_EQ(read_all(), (Lines{"old"}));
    // Opening and reading through the link work, and the refusal comes when the rewrite starts.
    // The caller learns of it before adding any line rather than at the close.
    EXPECT_EQ(style(fn::empty_file), err::link_not_followed);
    EXPECT_EQ(error_text(), "Link Not Followed: blue.sty is owned by another user");
    EXPECT_EQ(error_file(), "blue.sty");
    EXPECT_EQ(read_all(), (Lines{"old"})) << "the open is as it was";
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(dots.read("kept.sty"), "old\n");
    EXPECT_TRUE(std::filesystem::is_symlink("blue.sty"));
    EXPECT_EQ(temporaries_in("."), Lines{});
    EXPECT_EQ(temporaries_in(dots.path()), Lines{});

    // Nothing about the link changes here. Once the directory has the same owner as the link, the
    // same steps that were refused above must succeed.
    ASSERT_EQ(::chown(".", other, other), 0);  // the link's owner owns the directory
    ASSERT_EQ(open_style("blue.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    append("new");
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(dots.read("kept.sty"), "new\n");
}

// A rewrite is atomic, so a name that shares its file with another (a hard link) gets a
// file of its own: the other name keeps the old content.
TEST_F(TextDriver, ARewriteGivesAHardLinkedNameItsOwnFile) {
    workspace_.write("h.sty", "old\n");
    // Both names now lead to one file. Writing into it in place would change both, so the old
    // content under other.sty shows that h.sty was replaced.
    std::filesystem::create_hard_link("h.sty", "other.sty");
    ASSERT_EQ(open_style("h.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    append("new");
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("h.sty"), "new\n");
    EXPECT_EQ(workspace_.read("other.sty"), "old\n");
}

TEST_F(TextDriver, NamesMatchWithoutCase) {
    workspace_.write("default.sty", "template\n");
    ASSERT_EQ(open_style("DEFAULT.sty"), 0);
    EXPECT_EQ(read_all(), (Lines{"template"}));
    ASSERT_EQ(style(fn::empty_file), 0);
    append("rewritten");
    ASSERT_EQ(style(fn::close), 0);
    EXPECT_EQ(workspace_.read("default.sty"), "rewritten\n");
    // The commit has to go to the name that was found, not to the one asked for; otherwise two
    // files differing only in case would lie side by side.
    EXPECT_FALSE(workspace_.exists("DEFAULT.sty"));
}

TEST_F(TextDriver, ReopeningUnderANewNameClosesTheOldFile) {
    workspace_.write("one.sty", "1\n");
    workspace_.write("two.sty", "2\n");
    ASSERT_EQ(open_style("one.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    append("1 new");
    // Unlike a second open of the same name, which gives already_open, an open under another name
    // succeeds: the block commits and lets go of one.sty, then takes two.sty.
    ASSERT_EQ(open_style("two.sty"), 0);
    EXPECT_EQ(read_all(), (Lines{"2"}));
    EXPECT_EQ(workspace_.read("one.sty"), "1 new\n");
    set_text(blocks_->style_name, "one.sty");
    // An exclusive open through another block can succeed only if the first one no longer holds
    // the file, so this checks the release as well as the commit.
    EXPECT_EQ(style_on(blocks_->style2, fn::open, {open_mode::exclusive, {}, {}}), 0);  // no longer held
}

TEST_F(TextDriver, RemoveDeletesTheNamedFile) {
    workspace_.write("Blue.sty", "x\n");
    set_text(blocks_->style_name, "BLUE.sty");
    EXPECT_EQ(style(fn::remove_file), 0);
    EXPECT_EQ(error_text(), "");
    EXPECT_FALSE(workspace_.exists("Blue.sty"));
    EXPECT_EQ(style(fn::remove_file), err::file_not_found);
    // The error names the file as the caller wrote it, not in the spelling the removed file had on
    // disk.
    EXPECT_EQ(error_file(), "BLUE.sty");
    EXPECT_FALSE(error_text().empty());
}

TEST_F(TextDriver, CopyMakesANewFileAndNeverReplacesOne) {
    const std::string content = "* comment\n001,031,007,Text\r\n\xb0\xb1 tail";
    workspace_.write("default.sty", content);
    workspace_.write("blue.sty", "blue's own\n");
    set_text(blocks_->style_name, "DEFAULT.sty");
    struct Case {
        const char* target;
        const char* file;
        std::string expected;
    };
    // A target that already exists, in any letter case and even as the source itself, counts as
    // success and stays as it is. The order matters: the first case creates RED.sty, and the last
    // one meets it as an existing file.
    for (const Case& c : {Case{"RED.sty", "RED.sty", content}, Case{"BLUE.sty", "blue.sty", "blue's own\n"},
                          Case{"default.sty", "default.sty", content}, Case{"Default.STY", "default.sty", content},
                          Case{"RED.sty", "RED.sty", content}}) {
        EXPECT_EQ(style(fn::copy_file, new_name(c.target)), 0) << c.target;
        EXPECT_EQ(error_text(), "") << c.target;
        EXPECT_EQ(workspace_.read(c.file), c.expected) << c.target;
    }
    EXPECT_FALSE(workspace_.exists("Default.STY"));
    EXPECT_FALSE(workspace_.exists("BLUE.sty"));
}

TEST_F(TextDriver, CopyFromAMissingFileFailsWithItsText) {
    set_text(blocks_->style_name, "default.sty");
    EXPECT_EQ(style(fn::copy_file, new_name("NEW.sty")), err::file_not_found);
    EXPECT_FALSE(error_text().empty());
    // The name reported is that of the missing source, not the target, and no empty target is left
    // behind.
    EXPECT_EQ(error_file(), "default.sty");
    EXPECT_FALSE(workspace_.exists("NEW.sty"));
}

TEST_F(TextDriver, RenameMovesTheFileAndNeverOntoAnother) {
    using Files = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        std::uint16_t code;
        const char* error_file;
        Files after;
    };
    const Files before = {{"blue.sty", "blue's own\n"}, {"dark.sty", "dark's own\n"}};
    // Where a copy onto an existing name succeeds without doing anything, a rename fails with
    // file_exists. The exception is a new name that differs from the old only in case: it returns
    // 0, and the file keeps its old spelling.
    const Case cases[] = {
        {"moves", "BLUE.sty", "NAVY.sty", 0, "", {{"NAVY.sty", "blue's own\n"}, {"dark.sty", "dark's own\n"}}},
        {"an existing name in any case", "BLUE.sty", "Dark.STY", err::file_exists, "Dark.STY", before},
        {"letter case only: the name already reaches it", "BLUE.sty", "Blue.sty", 0, "", before},
        {"no such file", "GONE.sty", "NEW.sty", err::file_not_found, "GONE.sty", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory is cleared and filled again for each case, so a file moved by one case
        // cannot affect the next.
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
        for (const auto& [name, content] : before) workspace_.write(name, content);
        set_text(blocks_->style_name, c.from);
        EXPECT_EQ(style(fn::rename_file, new_name(c.to)), c.code);
        EXPECT_EQ(error_file(), c.error_file);
        EXPECT_EQ(error_text().empty(), c.code == 0);
        // The whole directory is collected, so a stray temporary or a second copy fails the
        // comparison as much as wrong content does.
        Files after;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            after[entry.path().filename().string()] = workspace_.read(entry.path().filename().string());
        EXPECT_EQ(after, c.after);
    }
}

TEST_F(TextDriver, RenameLeavesAFileInUseAndClosesItsOwnBlockFirst) {
    workspace_.write("s.sty", "mine\n");
    set_text(blocks_->style_name, "s.sty");
    ASSERT_EQ(style_on(blocks_->style2, fn::open, {open_mode::shared_read, {}, {}}), 0);
    // A shared reading open in another block is enough to stop the rename, and the file stays
    // under its old name.
    EXPECT_EQ(style(fn::rename_file, new_name("t.sty")), err::file_in_use);
    EXPECT_EQ(workspace_.read("s.sty"), "mine\n");
    EXPECT_FALSE(workspace_.exists("t.sty"));
    ASSERT_EQ(style_on(blocks_->style2, fn::close), 0);

    // The block's own open is no other user: it is closed, and its pending rewrite
    // reaches the file before the file moves.
    ASSERT_EQ(open_style("s.sty"), 0);
    ASSERT_EQ(style(fn::empty_file), 0);
    append("rewritten");
    EXPECT_EQ(style(fn::rename_file, new_name("t.sty")), 0);
    EXPECT_EQ(workspace_.read("t.sty"), "rewritten\n");
    EXPECT_FALSE(workspace_.exists("s.sty"));
    // The rename closed the block and did not open it again under the new name, so a caller who
    // wants to go on must open t.sty.
    EXPECT_EQ(style(fn::read_next), err::not_open);
}

TEST_F(TextDriver, RefusedNamesAreNeverTouched) {
    std::filesystem::create_directory("sub");
    workspace_.write("default.sty", "x\n");
    workspace_.write("sub/victim.sty", "keep\n");
    // The names cover path separators, the two directory entries, a bare extension and control
    // characters. Each is tried as the block's own name and as the target of a copy and a rename.
    for (const char* name : {"sub/victim.sty", "../x.sty", "/etc/passwd", ".", "..", ".sty", "a\nb.sty", "tab\t.sty"}) {
        set_text(blocks_->style_name, name);
        EXPECT_EQ(style(fn::open, {open_mode::normal, {}, {}}), err::invalid_name) << name;
        EXPECT_EQ(style(fn::create), err::invalid_name) << name;
        EXPECT_EQ(style(fn::remove_file), err::invalid_name) << name;
        EXPECT_EQ(style(fn::rename_file, new_name("x.sty")), err::invalid_name) << name;
        // The source is valid again from here on, so invalid_name can only come from the target.
        set_text(blocks_->style_name, "default.sty");
        EXPECT_EQ(style(fn::copy_file, new_name(name)), err::invalid_name) << name;
        EXPECT_EQ(style(fn::rename_file, new_name(name)), err::invalid_name) << name;
    }
    EXPECT_EQ(workspace_.read("default.sty"), "x\n");
    EXPECT_EQ(workspace_.read("sub/victim.sty"), "keep\n");
    // victim.sty must still be the only entry, so nothing was created beside it either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("sub"), {}), 1);
}

TEST_F(TextDriver, FunctionsOnAClosedBlockReportNotOpen) {
    set_text(blocks_->style_name, "x.sty");
    for (std::uint8_t f :
         {fn::start_reading, fn::end_of_file, fn::read_next, fn::add_record, fn::empty_file, fn::close}) {
        EXPECT_EQ(style(f), err::not_open) << int(f);
    }
    EXPECT_EQ(open_style("x.sty"), err::file_not_found);
    // After a failed open the block still gives the name that was asked for, along with the same
    // code the open returned, so a caller can tell which file was missing.
    EXPECT_EQ(style(fn::file_name), err::file_not_found);
    EXPECT_EQ(result_.text, "x.sty");
}

}  // namespace
}  // namespace files_test
