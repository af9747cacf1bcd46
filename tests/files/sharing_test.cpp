// Open modes between processes: a child holds a file in one mode, the parent opens it in another.
#include <gtest/gtest.h>

#include "child_process.h"
#include "driver_blocks.h"

namespace files_test {
namespace {

using namespace rt;

// One row of the compatibility table: the child holds the file opened with held, the parent then
// opens it with wanted, and code is what the parent's open must return, err::none where the two
// may stand side by side. The catalog test and the style test both run over these rows, so a row
// has to be true of both drivers.
struct ModeCase {
    std::uint32_t held;
    std::uint32_t wanted;
    std::uint16_t code;
};

// The usual compatibility rules for the modes the program and the list reader use.
const ModeCase mode_cases[] = {
    {open_mode::normal, open_mode::normal, err::file_in_use},
    {open_mode::normal, open_mode::exclusive, err::file_in_use},
    {open_mode::normal, open_mode::shared_read, err::none},
    {open_mode::exclusive, open_mode::shared_read, err::file_in_use},
    {open_mode::exclusive, open_mode::normal, err::file_in_use},
    {open_mode::exclusive, open_mode::exclusive, err::file_in_use},
    {open_mode::shared_read, open_mode::exclusive, err::file_in_use},
    {open_mode::shared_read, open_mode::normal, err::none},
    {open_mode::shared_read, open_mode::shared_read, err::none},
    {0x20, open_mode::normal, err::file_in_use},  // reading, others may not write
    {0x20, open_mode::shared_read, err::none},
    {0x30, open_mode::shared_read, err::file_in_use},  // writing refused to others' reading
    {0x42, open_mode::normal, err::file_in_use},       // a writer that denies nothing still keeps 0x22 out
};

class Sharing : public DriverTest {};

// Each row gets a child of its own, so no lock of one row reaches the next. The parent's open is
// tried only after holder.step() has returned 0, that is, once the child really holds the catalog.
TEST_F(Sharing, CatalogModesBetweenProcesses) {
    ASSERT_EQ(create_catalog_for_others(), 0);
    for (const ModeCase& c : mode_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "held 0x" << c.held << ", wanted 0x" << c.wanted);
        ChildProcess holder({[&] { return open_catalog(c.held); }});
        ASSERT_EQ(holder.step(), 0);
        EXPECT_EQ(open_catalog(c.wanted), c.code);
        if (c.code != 0) { EXPECT_FALSE(error_text().empty()); }
        // The result goes unchecked because the rows that expect a refusal have nothing open to
        // close.
        catalog(fn::close);
        holder.finish();
        EXPECT_EQ(open_catalog(open_mode::exclusive), 0);  // nothing is left held
        ASSERT_EQ(catalog(fn::close), 0);
    }
}

TEST_F(Sharing, StyleFileModesBetweenProcesses) {
    workspace_.write("blue.sty", "line\n");
    set_text(blocks_->style_name, "blue.sty");
    for (const ModeCase& c : mode_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "held 0x" << c.held << ", wanted 0x" << c.wanted);
        // The child opens the file as BLUE.STY and the parent as blue.sty. Both spellings reach
        // the one file on disk, so the modes must clash on the file found and not on the name
        // given.
        ChildProcess holder({[&] { return open_style("BLUE.STY", c.held); }});
        ASSERT_EQ(holder.step(), 0);
        EXPECT_EQ(open_style("blue.sty", c.wanted), c.code);
        style(fn::close);
        holder.finish();
        EXPECT_EQ(open_style("blue.sty", open_mode::exclusive), 0);
        ASSERT_EQ(style(fn::close), 0);
    }
}

// Two blocks of one process open the same catalog and the second is closed again. POSIX record
// locks taken with fcntl are all dropped when a process closes any descriptor of the file, so a
// driver relying on them plainly would lose the first block's hold here, and the child's open
// would return 0.
TEST_F(Sharing, ClosingAnotherOpenOfTheFileKeepsTheLocks) {
    ASSERT_EQ(catalog(fn::create), 0);
    ASSERT_EQ(open_catalog(), 0);
    ASSERT_EQ(catalog_on(blocks_->catalog2, fn::open, {open_mode::shared_read, {}, {}}), 0);
    ASSERT_EQ(catalog_on(blocks_->catalog2, fn::close), 0);
    // Forked now, the child shares this process's open files, but its own open is another one.
    ChildProcess other({[&] { return catalog_on(blocks_->catalog2, fn::open, {open_mode::normal, {}, {}}); }});
    EXPECT_EQ(other.step(), err::file_in_use);
}

// The steps interleave: the reader opens while the catalog is still empty, and the writer adds and
// then deletes a record beside it. The reader never reopens, so the change from no_record to a
// found record and back to a count of 0 shows that it reads the current state and no copy taken at
// open.
TEST_F(Sharing, AReaderBesideTheWriterSeesItsChanges) {
    ASSERT_EQ(create_catalog_for_others(), 0);
    ChildProcess writer({[&] { return open_catalog(); },
                         [&] {
                             put("BLUE", "from the writer");
                             return catalog(fn::add_record);
                         },
                         [&] { return catalog(fn::delete_record); }});
    ASSERT_EQ(writer.step(), 0);
    ASSERT_EQ(open_catalog(open_mode::shared_read), 0);
    EXPECT_EQ(catalog(fn::key_first), err::no_record);
    ASSERT_EQ(writer.step(), 0);
    ASSERT_EQ(catalog(fn::key_first), 0);
    EXPECT_EQ(record_description(), "from the writer");
    ASSERT_EQ(writer.step(), 0);
    catalog(fn::record_count);
    EXPECT_EQ(result_.value, 0u);
}

TEST_F(Sharing, TheRebuildFailsWhileAnotherProcessHoldsTheCatalog) {
    ASSERT_EQ(create_catalog_for_others(), 0);
    // With the index file gone, opening reports key_file_invalid, yet the block keeps its hold on
    // the catalog: the child's failed open is what makes the exclusive open below return
    // file_in_use.
    std::remove("COLORS.idx");
    ChildProcess reader({[&] { return open_catalog(open_mode::shared_read); }});
    ASSERT_EQ(reader.step(), err::key_file_invalid);
    EXPECT_EQ(open_catalog(), err::key_file_invalid);
    EXPECT_EQ(open_catalog(open_mode::exclusive), err::file_in_use);
    // Just the failure matters here, not its code. The rebuild succeeds further down, once the
    // reader is gone and an exclusive open has reported the bad index.
    EXPECT_NE(catalog(fn::rebuild_keys), 0);
    reader.finish();
    ASSERT_EQ(open_catalog(open_mode::exclusive), err::key_file_invalid);
    EXPECT_EQ(catalog(fn::rebuild_keys), 0);
}

TEST_F(Sharing, AStyleRewriteKeepsOthersOut) {
    workspace_.write("s.sty", "old\n");
    ChildProcess writer({[&] { return open_style("s.sty"); },
                         [&] {
                             if (auto code = style(fn::empty_file)) return code;
                             put_line("new");
                             if (auto code = style(fn::add_record)) return code;
                             std::uint16_t code = open_style("s.sty");  // commits the rewrite
                             // already_open is the expected answer to opening the same name again
                             // on an open block. It is turned into 0 so that the parent can check
                             // the step like any other, while other codes pass through.
                             return code == err::already_open ? std::uint16_t(0) : code;
                         }});
    ASSERT_EQ(writer.step(), 0);
    ASSERT_EQ(writer.step(), 0);
    EXPECT_EQ(workspace_.read("s.sty"), "new\n");
    EXPECT_EQ(open_style("s.sty"), err::file_in_use);  // the lock moved to the new file with the rename
    EXPECT_EQ(open_style("s.sty", open_mode::shared_read), 0);
    EXPECT_EQ(read_all(), (std::vector<std::string>{"new"}));
}

// The reader opens before the commit, which puts a new file in the old one's place. A reader that
// stayed on the file it first opened would still return "old".
TEST_F(Sharing, AReaderFollowsARewriteMadeBesideIt) {
    workspace_.write("s.sty", "old\n");
    ChildProcess writer({[&] { return open_style("s.sty"); },
                         [&] {
                             if (auto code = style(fn::empty_file)) return code;
                             put_line("new");
                             if (auto code = style(fn::add_record)) return code;
                             return style(fn::close);
                         }});
    ASSERT_EQ(writer.step(), 0);
    ASSERT_EQ(open_style("s.sty", open_mode::shared_read), 0);
    ASSERT_EQ(writer.step(), 0);
    EXPECT_EQ(read_all(), (std::vector<std::string>{"new"}));
    // The reader's open now sits on the new file, so it still keeps an exclusive open out.
    EXPECT_EQ(style_on(blocks_->style2, fn::open, {open_mode::exclusive, {}, {}}), err::file_in_use);
}

// Even a holder that only reads blocks the removal. The same call succeeds once the child has
// finished, so the refusal came from the hold alone.
TEST_F(Sharing, AFileHeldElsewhereIsNotRemoved) {
    workspace_.write("red.sty", "x\n");
    ChildProcess holder({[&] { return open_style("red.sty", open_mode::shared_read); }});
    ASSERT_EQ(holder.step(), 0);
    set_text(blocks_->style_name, "red.sty");
    EXPECT_EQ(style(fn::remove_file), err::file_in_use);
    EXPECT_TRUE(workspace_.exists("red.sty"));
    holder.finish();
    EXPECT_EQ(style(fn::remove_file), 0);
    EXPECT_FALSE(workspace_.exists("red.sty"));
}

// The source has to be readable for a copy, and an exclusive holder forbids that. The refused copy
// must not leave an empty or partial target behind.
TEST_F(Sharing, CopyingFromAFileHeldExclusivelyIsRefused) {
    workspace_.write("default.sty", "t\n");
    ChildProcess holder({[&] { return open_style("default.sty", open_mode::exclusive); }});
    ASSERT_EQ(holder.step(), 0);
    set_text(blocks_->style_name, "default.sty");
    std::string target = "NEW.sty";
    EXPECT_EQ(style(fn::copy_file, {0, {}, target}), err::file_in_use);
    EXPECT_FALSE(workspace_.exists("NEW.sty"));
}

}  // namespace
}  // namespace files_test
