// The catalog's failure paths through the whole program: a damaged key file, a damaged
// data file, a rebuild that another process prevents and a catalog another process holds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "catalog_scenario.h"

namespace catalog_test {
namespace {

using Names = std::vector<std::string>;

void flip_byte(const char* file, std::streamoff offset) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.good()) << file;
    f.seekg(offset);
    char c = 0;
    f.get(c);
    f.seekp(offset);
    f.put(char(c ^ 0x5A));
}

// Another process that holds the catalog while the program runs. The child runs hold(),
// which calls ready() once the catalog is held and then waits until the parent is done.
class OtherProcess {
public:
    explicit OtherProcess(void (*hold)()) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            ready_fd = up[1];
            wait_fd = down[0];
            hold();
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        release_ = down[1];
        char byte = 0;
        held_ = ::read(up[0], &byte, 1) == 1;
        ::close(up[0]);
    }
    ~OtherProcess() {
        ::close(release_);
        int status = 0;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
    }
    bool held() const { return held_; }

    // For the child: tell the parent, then wait until it lets go.
    static void ready_and_wait() {
        char byte = 1;
        if (::write(ready_fd, &byte, 1) != 1) ::_exit(1);
        while (::read(wait_fd, &byte, 1) == 1) {}
    }

private:
    static inline int ready_fd = -1, wait_fd = -1;
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

class DamagedCatalog : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        make_catalog({{"BLUE", "Blue on white"}, {"RED", "Red alert"}});
        ASSERT_TRUE(workspace_.exists("COLORS.idx"));
    }
};

TEST_F(DamagedCatalog, ADamagedKeyFileIsRebuiltAfterOneMessageAndTheListFollows) {
    flip_byte("COLORS.idx", 20);
    static int messages = 0;
    messages = 0;
    Script s;
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(message_shown(d)) << d.dump();
        ++messages;
        EXPECT_EQ(message_line(d, 1), centred("COLORS Key file is invalid"));
        // Line 2 is not written; as the first message of the run it still holds its
        // start value, which shows as an empty row.
        EXPECT_EQ(message_line(d, 2), std::string(45, ' '));
        EXPECT_EQ(message_line(d, 3), centred("Press OK to rebuild keyfile"));
    });
    s.keys("Enter");
    s.check([](const Snapshot& d) {
        EXPECT_FALSE(message_shown(d)) << d.dump();
        EXPECT_EQ(list_names(d), (Names{"BLUE", "RED"}));
    });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(catalog_records().size(), 2u);  // sound again for the next start
}

TEST_F(DamagedCatalog, ADamagedLastChangeIsDroppedWithAMessageSayingWhereItsBytesWent) {
    {
        std::ofstream torn("COLORS", std::ios::binary | std::ios::app);
        torn << "half an entry";
    }
    static std::string kept_in;
    Script s;
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(message_shown(d)) << d.dump();
        EXPECT_EQ(message_line(d, 1), centred("COLORS The last change could not be read"));
        EXPECT_EQ(message_line(d, 2), centred("and was dropped; its bytes are kept in"));
        kept_in = rt::clip(message_line(d, 3));
        while (!kept_in.empty() && kept_in.front() == ' ') kept_in.erase(0, 1);
    });
    s.keys("Enter");
    s.check([](const Snapshot& d) { EXPECT_EQ(list_names(d), (Names{"BLUE", "RED"})) << d.dump(); });
    s.keys("Alt+a");
    expect_clean_end(run_program(std::move(s)));
    ASSERT_EQ(kept_in.rfind("COLORS.cut-", 0), 0u) << kept_in;
    EXPECT_EQ(workspace_.read(kept_in), "half an entry");
    EXPECT_EQ(catalog_records().size(), 2u);
}

TEST_F(DamagedCatalog, ADamagedDataFileEndsTheProgramWith47AfterItsMessage) {
    flip_byte("COLORS", 0);
    Script s;
    s.check([](const Snapshot& d) {
        ASSERT_TRUE(message_shown(d)) << d.dump();
        EXPECT_EQ(message_line(d, 1), centred("Error accessing: COLORS"));
        EXPECT_EQ(message_line(d, 2), centred("Code: 47 " + std::string(rt::error_text_for(47))));
        EXPECT_EQ(message_line(d, 3), centred("Press OK to return to DOS"));
    });
    s.keys("Enter");
    const Outcome out = run_program(std::move(s));
    expect_clean_end(out, 47);
    EXPECT_FALSE(catalog_list_shown(out.last));
}

TEST_F(DamagedCatalog, ARebuildPreventedByAReaderEndsTheProgramWith46) {
    flip_byte("COLORS.idx", 20);
    OtherProcess reader([] {
        // Opening for reading while others may do anything: the key file is bad, but the
        // file stays open, and no one can have it exclusively.
        kromats::data() = kromats::initial_program_data();
        rt::ZORRTM21(rt::fn::open, kromats::data().COLORS, {rt::open_mode::shared_read, {}, {}});
        OtherProcess::ready_and_wait();
    });
    ASSERT_TRUE(reader.held());
    Script s;
    s.check(
        [](const Snapshot& d) { EXPECT_EQ(message_line(d, 1), centred("COLORS Key file is invalid")) << d.dump(); });
    s.keys("Enter");
    s.check(expect_cannot_repair_box);
    s.keys("Enter");
    expect_clean_end(run_program(std::move(s)), 46);
}

TEST_F(DamagedCatalog, ACatalogHeldByAnotherRunningProgramIsReportedAndEndsWithZero) {
    OtherProcess other([] {
        // The whole program, waiting in its list with the catalog open.
        Script s;
        s.check([](const Snapshot&) { OtherProcess::ready_and_wait(); });
        run_program(std::move(s));
    });
    ASSERT_TRUE(other.held());
    static std::vector<std::string> report;
    report.clear();
    Script s;
    s.check([](const Snapshot& d) { report = stop_box_lines(d); });
    s.keys("Enter");
    const Outcome out = run_program(std::move(s));
    expect_clean_end(out, 0);
    EXPECT_EQ(report, (std::vector<std::string>{"Cause: COLORS File could not be opened", "File : COLORS",
                                                "Error: 32 - " + std::string(rt::error_text_for(32))}));
}

}  // namespace
}  // namespace catalog_test
