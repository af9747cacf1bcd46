// Two programs started at the same moment in a directory without a catalog: one creates
// it and asks for the first style, the other finds it in use, and the next start opens
// it as it is. Repeated, since the two starts overlap differently every time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

enum Seen { got_the_catalog = 1, found_it_in_use = 2, something_else = 3 };

// One-way signals between the parent and its children: a pipe whose write end closing
// tells every reader at once.
struct Signal {
    int fds[2] = {-1, -1};
    Signal() { EXPECT_EQ(::pipe(fds), 0); }
    ~Signal() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void wait() const {
        char byte = 0;
        while (::read(fds[0], &byte, 1) > 0) {}
    }
    void give() {
        ::close(fds[1]);
        fds[1] = -1;
    }
};
struct Gates {
    Signal start;    // both programs start
    int looked[2];   // each child writes a byte once it shows its first screen
    Signal release;  // both end, so the one holding the catalog holds it until the other looked
};
Gates* gates = nullptr;

// The program in a child; its exit status is what it showed first.
pid_t start_program() {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::close(gates->start.fds[1]);
    ::close(gates->release.fds[1]);
    ::close(gates->looked[0]);
    gates->start.wait();
    static Seen seen = something_else;
    Script s;
    s.check([](const Snapshot& d) {
        if (form_shown(d)) {
            seen = got_the_catalog;
        } else if (stop_box_lines(d) == std::vector<std::string>{"Cause: COLORS File could not be opened",
                                                                 "File : COLORS", "Error: 32 - File In Use"}) {
            seen = found_it_in_use;
        } else {
            std::fprintf(stderr, "%s\n", d.dump().c_str());
        }
        const char byte = 1;
        if (::write(gates->looked[1], &byte, 1) != 1) ::_exit(something_else);
        gates->release.wait();
    });
    s.keys("Esc");  // cancels the first style's form, or closes the report
    const Outcome out = run_program(std::move(s));
    ::_exit(out.failure.empty() && out.exit_status == 0 ? seen : something_else);
}

TEST(FirstStartRace, OneOfTwoProgramsStartedAtOnceCreatesTheCatalogAndTheOtherFindsItInUse) {
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        test_support::Workspace ws;
        ws.copy_example("default.sty");
        Gates g;
        ASSERT_EQ(::pipe(g.looked), 0);
        gates = &g;
        const pid_t first = start_program();
        const pid_t second = start_program();
        ::close(g.looked[1]);
        g.start.give();
        char byte = 0;
        for (int looked = 0; looked < 2 && ::read(g.looked[0], &byte, 1) == 1;) ++looked;
        ::close(g.looked[0]);
        g.release.give();
        std::multiset<int> seen;
        for (pid_t pid : {first, second}) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            seen.insert(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        EXPECT_EQ(seen, (std::multiset<int>{got_the_catalog, found_it_in_use}));

        kromats::data() = kromats::initial_program_data();
        rt::ProgramMemory::attach(kromats::program_image());
        rt::ZORRTM21(rt::fn::open, kromats::data().COLORS, {rt::open_mode::normal, {}, {}});
        EXPECT_EQ(rt::error_code(), 0) << "the next start opens it without a rebuild";
        rt::ZORRTM21(rt::fn::close, kromats::data().COLORS, {});
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{"COLORS", "COLORS.idx", "default.sty"})) << "nothing else left";
    }
}

}  // namespace
}  // namespace catalog_test
