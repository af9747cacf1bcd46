// Names that hold what no driver can use: FIFOs, directories, sockets, devices, links that
// lead nowhere, and files far beyond any size of their kind. Each is refused at once with
// its own code, and nothing is created, replaced or rebuilt over it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "driver_blocks.h"

namespace files_test {
namespace {

using namespace rt;
namespace fs = std::filesystem;

// Runs `call` in a child and gives its code, or nothing when it has not answered within a
// few seconds (it waits for something that never comes); the child is killed then.
std::optional<std::uint16_t> answer_without_waiting(const std::function<std::uint16_t()>& call) {
    // The pipe brings the child's two-byte code back to the parent, because nothing the child
    // writes in its own memory can be seen here.
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    // The child works on a copy of the test's memory, so what the call opens or sets there is lost
    // with it; only changes on disk reach the parent.
    if (pid == 0) {
        ::close(channel[0]);
        const std::uint16_t code = call();
        // _exit ends the copy on the spot. Returning, or a plain exit, would run test code or exit
        // handlers a second time in the child.
        if (::write(channel[1], &code, sizeof code) != sizeof code) ::_exit(1);
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent has given up its own write end by now. A child that dies without writing
    // therefore closes the pipe, the poll returns at once and the read gives 0 bytes: no code, and
    // no ten second wait.
    pollfd p{channel[0], POLLIN, 0};
    std::optional<std::uint16_t> code;
    std::uint16_t value = 0;
    // The order matters: when the poll times out it returns 0 and the read, which would block, is
    // skipped. A short read also leaves `code` empty.
    if (::poll(&p, 1, 10'000) == 1 && ::read(channel[0], &value, sizeof value) == sizeof value) code = value;
    ::close(channel[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return code;
}

// What a name can hold besides a regular file, made under that name.
struct Oddity {
    const char* what;
    // Returns void because ASSERT_EQ inside a maker returns from it without a value.
    void (*make)(const char* name);
};
const Oddity oddities[] = {
    {"a FIFO", [](const char* name) { ASSERT_EQ(::mkfifo(name, 0666), 0); }},
    {"a directory", [](const char* name) { fs::create_directory(name); }},
    {"a socket",
     [](const char* name) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         // Zeroed first, so the path bytes after the name are zero when the whole structure goes
         // to bind.
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
         // Binding makes the directory entry. Closing the descriptor afterwards does not remove
         // it, so the name stays a socket on which nobody listens.
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(s);
     }},
    {"a link to a device", [](const char* name) { fs::create_symlink("/dev/zero", name); }},
    {"a link that leads nowhere", [](const char* name) { fs::create_symlink("nowhere", name); }},
    {"a link loop", [](const char* name) { fs::create_symlink(name, name); }},
};

// The kind of thing under a name, without following a link.
fs::file_type kind_of(const char* name) { return fs::symlink_status(name).type(); }

class UnusableFiles : public DriverTest {
protected:
    // Leaves COLORS and COLORS.idx on disk with one record in them and closed again, so that a
    // test can swap either file for something else.
    void make_catalog() {
        ASSERT_EQ(catalog(fn::create), 0);
        ASSERT_EQ(open_catalog(), 0);
        put("BLUE", "Blue");
        ASSERT_EQ(catalog(fn::add_record), 0);
        ASSERT_EQ(catalog(fn::close), 0);
    }
    // Puts the oddity in place of `name` (after removing what is there).
    static void replace_by(const Oddity& o, const char* name) {
        // Takes away the name itself and never the target of a link; a name that is not there is
        // no error.
        fs::remove(name);
        o.make(name);
    }
};

// Every oddity is put under every name in turn, and the call that uses this name must fail with
// the same code, name the right file and leave the oddity there.
TEST_F(UnusableFiles, WhatIsNotARegularFileIsRefusedAtOnceAndLeftAsItIs) {
    for (const Oddity& o : oddities) {
        SCOPED_TRACE(o.what);
        struct Place {
            const char* name;
            // The lambdas capture by reference and set the block's style name themselves where the
            // call needs it, so each can be run twice, once in the child and once here.
            std::function<std::uint16_t()> use;
            const char* reported;  // the file the error names
        };
        const Place places[] = {
            {"COLORS", [&] { return open_catalog(); }, "COLORS"},
            {"COLORS.idx", [&] { return open_catalog(); }, "COLORS.idx"},
            {"blue.sty", [&] { return open_style("blue.sty"); }, "blue.sty"},
            {"default.sty",
             [&] {
                 set_text(blocks_->style_name, "default.sty");
                 return style(fn::copy_file, {0, {}, "NEW.sty"});
             },
             "default.sty"},
            {"blue.sty",
             [&] {
                 set_text(blocks_->style_name, "blue.sty");
                 return style(fn::remove_file);
             },
             "blue.sty"},
            {"blue.sty",
             [&] {
                 set_text(blocks_->style_name, "blue.sty");
                 return style(fn::rename_file, {0, {}, "NEW.sty"});
             },
             "blue.sty"},
        };
        for (const Place& p : places) {
            SCOPED_TRACE(p.name);
            // Rebuilt for every place, since the end of the round removes all four files. Only the
            // name under test is then odd; the others are regular files.
            make_catalog();
            workspace_.write("blue.sty", "001,031,007,Text\n");
            workspace_.write("default.sty", "001,031,007,Template\n");
            replace_by(o, p.name);
            // Taken after the swap and without following links, so a link must still be a link
            // afterwards, not merely lead to the same thing.
            const fs::file_type before = kind_of(p.name);
            std::optional<std::uint16_t> code = answer_without_waiting([&] {
                std::uint16_t result = p.use();
                // The child can send back a single number, and its error state dies with it. The
                // file name is therefore checked in the child, and a wrong one is turned into
                // 0xFFFF.
                return std::uint16_t(error_file() == p.reported ? result : 0xFFFF);
            });
            // Stops the test here, because the second call below runs in this process and would
            // hang it for good.
            ASSERT_TRUE(code.has_value()) << "the call waits";
            EXPECT_EQ(*code, err::not_regular_file) << "0xFFFF: another file named";
            // Done again here, where what the call changed can be seen.
            EXPECT_EQ(p.use(), err::not_regular_file);
            EXPECT_EQ(kind_of(p.name), before) << "left as it was";
            EXPECT_FALSE(fs::exists("NEW.sty"));
            // The results are ignored: after a refusal there may be nothing open, but a call that
            // wrongly succeeded must not leave a file open for the next round.
            catalog(fn::close);
            style(fn::close);
            // Removing a link leaves its target alone, so /dev/zero is not touched, and a link
            // loop goes too because it is never followed.
            for (const char* n : {"COLORS", "COLORS.idx", "blue.sty", "default.sty"}) fs::remove(n);
        }
    }
}

TEST_F(UnusableFiles, ACreateThatCannotHaveTheNameLeavesEveryFileAsItWas) {
    // A catalog whose data file went, and a key file of its own beside what took its name.
    for (const Oddity& o : oddities) {
        SCOPED_TRACE(o.what);
        make_catalog();
        const std::string keys = workspace_.read("COLORS.idx");
        replace_by(o, "COLORS");
        const fs::file_type before = kind_of("COLORS");
        EXPECT_EQ(open_catalog(), err::not_regular_file) << "not reported as missing";
        // Only a failure is asked for here, not a certain code.
        EXPECT_NE(catalog(fn::create), 0);
        EXPECT_EQ(kind_of("COLORS"), before);
        EXPECT_EQ(workspace_.read("COLORS.idx"), keys) << "the key file is not replaced";
        // The two entries are the oddity under COLORS and the key file, so a third one would be
        // something the failed create left behind.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++files;
        EXPECT_EQ(files, 2u) << "no temporary is left";
        // Both names must be free again, or the create in the next round's make_catalog would meet
        // them.
        fs::remove("COLORS");
        fs::remove("COLORS.idx");
    }
}

TEST_F(UnusableFiles, ACreateNeverReplacesWhatHoldsTheKeyFilesName) {
    for (const Oddity& o : oddities) {
        SCOPED_TRACE(o.what);
        o.make("COLORS.idx");
        const fs::file_type before = kind_of("COLORS.idx");
        EXPECT_EQ(catalog(fn::create), err::not_regular_file);
        EXPECT_EQ(error_file(), "COLORS.idx");
        EXPECT_EQ(kind_of("COLORS.idx"), before);
        // Looks at the name without following it, so even a dangling link left under COLORS would
        // count as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status("COLORS"))) << "no half a catalog";
        fs::remove("COLORS.idx");
    }
}

// (A key file far beyond its catalog's need is rebuilt instead: catalog_damage_test.cpp.)
TEST_F(UnusableFiles, FilesBeyondAnySizeOfTheirKindAreRefusedUnread) {
    constexpr std::uintmax_t huge = std::uintmax_t(100) << 30;  // sparse: no disk space taken
    constexpr std::uintmax_t style_limit = std::uintmax_t(256) << 20;
    make_catalog();
    workspace_.write("default.sty", "");
    workspace_.write("blue.sty", "");
    struct Case {
        const char* what;
        const char* file;
        std::uintmax_t size;
        std::function<std::uint16_t()> use;
        std::uint16_t code;
    };
    const Case cases[] = {
        {"a style file of the largest size", "blue.sty", style_limit, [&] { return open_style("blue.sty"); }, 0},
        {"a style file one byte larger", "blue.sty", style_limit + 1, [&] { return open_style("blue.sty"); },
         err::file_too_large},
        {"a huge style file", "blue.sty", huge, [&] { return open_style("blue.sty"); }, err::file_too_large},
        {"a huge template", "default.sty", huge,
         [&] {
             set_text(blocks_->style_name, "default.sty");
             return style(fn::copy_file, {0, {}, "NEW.sty"});
         },
         err::file_too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::resize_file(c.file, c.size);
        EXPECT_EQ(c.use(), c.code);
        if (c.code) { EXPECT_EQ(error_file(), c.file); }
        EXPECT_EQ(fs::file_size(c.file), c.size) << "left as it was";
        EXPECT_FALSE(fs::exists("NEW.sty"));
        catalog(fn::close);
        style(fn::close);
        fs::resize_file(c.file, 0);
    }
}

}  // namespace
}  // namespace files_test
