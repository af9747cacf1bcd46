// Bounded stress: a child process makes random catalog adds, updates and deletes, style
// file Saves and renames of a style (its file, then its record, as the record form does),
// telling the parent about each change before it starts and once the driver has
// acknowledged it; the parent kills it with SIGKILL at a random instant, then reopens
// everything and checks that every acknowledged change is there, that the one change in
// flight is either wholly there or not at all, and that the files open (through a key
// rebuild where the driver asks for one; every fifth round the key file is removed
// before the check, so that the rebuild gets its share of killed logs). A rename killed
// between its two steps may leave the record under the old name and the file under the
// new one, and nothing else: the parent counts that and renames the file back, as a user
// would.
//
// KROMATS_FAULT_SECONDS sets how long it runs (default 3 s; at least 10 kills).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "fault_files.h"
#include "kromat02/style_rename.h"
#include "support/workspace.h"

namespace fault_test {
namespace {

constexpr const char* style_file = "STRESS.sty";
constexpr int style_elements = 25;
constexpr std::size_t max_records = 40;
// The one style that is renamed: its name starts with 'R' (the others with 'K'), and its
// file holds this line.
constexpr const char* renamed_content = "001,031,007,the renamed style\n";

// One change, as the child announces it (intent) and confirms it (done).
struct Note {
    enum Kind : std::uint8_t { intent = 1, done = 2 };
    enum Op : std::uint8_t { add = 1, update, remove, save, rename };
    std::uint8_t kind = 0, op = 0;
    char name[9] = {};
    char description[26] = {};
    char new_name[9] = {};  // rename: the name it gets
    std::uint32_t version = 0;
};
static_assert(sizeof(Note) <= 64, "a note must be written atomically to the pipe");

std::vector<std::string> style_lines(std::uint32_t version) {
    std::vector<std::string> lines;
    for (int i = 1; i <= style_elements; ++i)
        lines.push_back("001,031,007,version " + std::to_string(version) + " element " + std::to_string(i));
    return lines;
}

// The version a style file holds when it is whole: every element line of one version.
std::optional<std::uint32_t> whole_style_version(const std::string& content) {
    std::istringstream in(content);
    std::optional<std::uint32_t> version;
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        unsigned v = 0, element = 0;
        if (std::sscanf(line.c_str(), "001,031,007,version %u element %u", &v, &element) != 2) return std::nullopt;
        if (element != unsigned(count + 1) || (version && *version != v)) return std::nullopt;
        version = v;
        ++count;
    }
    if (count != style_elements) return std::nullopt;
    return version;
}

Catalog applied(Catalog c, const Note& n) {
    if (n.op == Note::add || n.op == Note::update) c[n.name] = n.description;
    if (n.op == Note::remove) c.erase(n.name);
    if (n.op == Note::rename) {
        c.erase(n.name);
        c[n.new_name] = n.description;
    }
    return c;
}

void send(int fd, Note n) {
    if (::write(fd, &n, sizeof n) != sizeof n) ::_exit(5);
}

// The child: changes at random until it is killed. Any driver failure ends it with a
// status the parent reports.
[[noreturn]] void run_child(int fd, std::uint32_t seed, std::uint32_t version) {
    std::mt19937 random(seed);
    if (open_catalog()) ::_exit(3);
    Catalog mine = read_catalog();
    std::uint32_t serial = 0;
    for (;;) {
        Note n;
        const int dice = int(random() % 100);
        std::string name, description = "d" + std::to_string(seed) + "." + std::to_string(serial++);
        std::vector<std::string> others;  // the styles adds, updates and deletes work on
        for (const auto& [key, value] : mine)
            if (key[0] == 'K') others.push_back(key);
        auto pick = [&] { return others[random() % others.size()]; };
        if (dice < 30 && mine.size() < max_records) {
            do name = "K" + std::to_string(random() % 100);
            while (mine.count(name));
            n.op = Note::add;
        } else if (dice < 55 && !others.empty()) {
            name = pick();
            n.op = Note::update;
        } else if (dice < 75 && !others.empty()) {
            name = pick();
            n.op = Note::remove;
        } else if (dice < 88) {
            n.op = Note::save;
            n.version = ++version;
        } else if (dice < 96) {
            n.op = Note::rename;
            for (const auto& [key, value] : mine)
                if (key[0] == 'R') name = key, description = value;
            std::string new_name;
            do new_name = "R" + std::to_string(random() % 100);
            while (new_name == name);
            std::strncpy(n.new_name, new_name.c_str(), 8);
        } else {
            // Close and reopen: the close writes the key file, so kills land there too.
            catalog_call(rt::fn::close);
            if (rt::error_code()) ::_exit(6);
            if (open_catalog()) ::_exit(7);
            continue;
        }
        std::strncpy(n.name, name.c_str(), 8);
        std::strncpy(n.description, description.c_str(), 25);
        n.kind = Note::intent;
        send(fd, n);
        std::uint16_t code = 0;
        if (n.op == Note::save) {
            data().STYLE_FILE_NAME = style_file;  // a rename leaves the block on the template
            code = save_style(style_lines(n.version));
        } else if (n.op == Note::rename) {
            set_record(name, "");
            catalog_call(rt::fn::key_seek);
            if (rt::error_code() || data().CLR.STYLE_FILE.clipped() != name) ::_exit(10);
            set_record(n.new_name, description);
            if (kromat02::change_with_rename(name) != kromat02::RenameResult::done) ::_exit(11);
        } else {
            if (n.op != Note::add) {
                set_record(name, "");
                catalog_call(rt::fn::key_seek);
                if (rt::error_code() || data().CLR.STYLE_FILE.clipped() != name) ::_exit(8);
            }
            set_record(name, description);
            catalog_call(n.op == Note::add      ? rt::fn::add_record
                         : n.op == Note::update ? rt::fn::update_record
                                                : rt::fn::delete_record);
            code = rt::error_code();
        }
        if (code) ::_exit(9);
        mine = applied(mine, n);
        n.kind = Note::done;
        send(fd, n);
    }
}

TEST(KillStress, AcknowledgedChangesSurviveSigkillAtRandomInstants) {
    test_support::Workspace ws;
    attach_program();
    catalog_call(rt::fn::create);
    ASSERT_EQ(rt::error_code(), 0);
    catalog_call(rt::fn::close);  // create holds the new file for this process's own open
    data().STYLE_FILE_NAME = style_file;
    ws.write(style_file, "");
    ASSERT_EQ(save_style(style_lines(0)), 0);
    ws.write("default.sty", "001,031,007,the template\n");
    ASSERT_EQ(open_catalog(), 0);
    set_record("R0", "renamed along");
    catalog_call(rt::fn::add_record);
    ASSERT_EQ(rt::error_code(), 0);
    catalog_call(rt::fn::close);
    ws.write("R0.sty", renamed_content);

    const char* limit = std::getenv("KROMATS_FAULT_SECONDS");
    const auto budget = std::chrono::milliseconds(int(1000 * (limit ? std::atof(limit) : 3.0)));
    const auto start = std::chrono::steady_clock::now();
    std::mt19937 random(20261222);

    Catalog expected = {{"R0", "renamed along"}};
    std::uint32_t style_version = 0;
    int rounds = 0, in_flight_landed = 0, rebuilds = 0, renames_between_steps = 0;
    while (rounds < 10 || (std::chrono::steady_clock::now() - start < budget && rounds < 500)) {
        ++rounds;
        int pipe_fds[2];
        ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_fds[0]);
            run_child(pipe_fds[1], random(), style_version);
        }
        ::close(pipe_fds[1]);

        // Collect notes until the kill instant, then the rest the pipe still holds.
        std::optional<Note> pending;
        auto take = [&](const Note& n) {
            if (n.kind == Note::intent) {
                pending = n;
            } else {
                if (n.op == Note::save) style_version = n.version;
                else expected = applied(expected, n);
                pending.reset();
            }
        };
        const auto kill_at = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 40000);
        bool child_ended = false;
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(kill_at - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{pipe_fds[0], POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            Note n;
            if (::read(pipe_fds[0], &n, sizeof n) != sizeof n) {
                child_ended = true;
                break;
            }
            take(n);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        for (Note n; ::read(pipe_fds[0], &n, sizeof n) == sizeof n;) take(n);
        ::close(pipe_fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && !child_ended)
            << "the child stopped by itself (status " << status << ") in round " << rounds;

        // The catalog: it opens, and holds the acknowledged state, or that state with the
        // change in flight applied whole. Every fifth round the key file is lost as well,
        // so the state must also come back whole through a rebuild from the data alone.
        if (rounds % 5 == 0) std::filesystem::remove("COLORS.idx");
        catalog_call(rt::fn::open, rt::open_mode::normal);
        if (rt::error_code() == rt::err::key_file_invalid) ++rebuilds;
        catalog_call(rt::fn::close);
        ASSERT_EQ(open_catalog(), 0) << "round " << rounds;
        Catalog actual = read_catalog();
        ASSERT_EQ(rt::error_code(), rt::err::no_record) << "round " << rounds;
        ASSERT_EQ(catalog_call(rt::fn::record_count).value, actual.size());
        if (pending && pending->op != Note::save && actual == applied(expected, *pending)) {
            expected = actual;
            ++in_flight_landed;
        }
        ASSERT_EQ(actual, expected) << "round " << rounds;
        catalog_call(rt::fn::close);
        ASSERT_EQ(rt::error_code(), 0);

        // The renamed style's file: under the record's name, or, for a rename in flight
        // that did not land, under the name it was getting.
        std::string renamed;
        for (const auto& [key, value] : actual)
            if (key[0] == 'R') renamed = key;
        const std::string record_file = renamed + ".sty";
        const bool stranded = pending && pending->op == Note::rename && renamed == pending->name &&
                              !std::filesystem::exists(record_file) &&
                              std::filesystem::exists(std::string(pending->new_name) + ".sty");
        if (stranded) {
            ++renames_between_steps;
            std::filesystem::rename(std::string(pending->new_name) + ".sty", record_file);
        }
        std::vector<std::string> renamed_files;
        for (const auto& entry : std::filesystem::directory_iterator(ws.path()))
            if (entry.path().filename().string()[0] == 'R') renamed_files.push_back(entry.path().filename().string());
        ASSERT_EQ(renamed_files, std::vector<std::string>{record_file}) << "round " << rounds;
        ASSERT_EQ(file_content(record_file), renamed_content) << "round " << rounds;

        // The style file: whole, at the acknowledged version or at the one in flight.
        auto version = whole_style_version(file_content(style_file));
        ASSERT_TRUE(version.has_value()) << "round " << rounds << ":\n" << file_content(style_file);
        if (pending && pending->op == Note::save && *version == pending->version) {
            style_version = *version;
            ++in_flight_landed;
        }
        ASSERT_EQ(*version, style_version) << "round " << rounds;
    }
    // Temporary files of rewrites cut short by a kill stay behind (hidden, beside their file).
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ws.path()))
        if (entry.path().filename().string().front() == '.') ++leftovers;
    RecordProperty("leftover_temporary_files", leftovers);
    RecordProperty("kills", rounds);
    RecordProperty("in_flight_changes_that_landed", in_flight_landed);
    RecordProperty("key_rebuilds", rebuilds);
    RecordProperty("renames_killed_between_their_steps", renames_between_steps);
    std::printf(
        "%d kills, %d in-flight changes landed whole, %d key rebuilds, %d renames killed between "
        "their steps, %zu records at the end, %d temporary files left behind\n",
        rounds, in_flight_landed, rebuilds, renames_between_steps, expected.size(), leftovers);
}

}  // namespace
}  // namespace fault_test
