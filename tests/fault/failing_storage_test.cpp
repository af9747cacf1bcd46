// Durable means the storage said so. A write, a sync, a rename or a link that fails (as a
// failing or full disk makes it fail, failing_calls.h) during each change the user can
// make: the user is told, the files hold after reopening what they held before the
// change, and no temporary file is left behind. A change whose undo fails as well leaves
// the catalog marked as damaged, so that its next open does not trust it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog_scenario.h"
#include "failing_calls.h"
#include "fault_files.h"

namespace fault_test {
namespace {

using catalog_test::centred;
using catalog_test::form_shown;
using catalog_test::message_line;
using catalog_test::message_shown;
using catalog_test::stop_box_lines;
using rt::headless::Script;
using rt::headless::Snapshot;
using Records = std::vector<std::pair<std::string, std::string>>;

// Calls that fail: the first-th to the last-th of their kind from the moment the change
// is made.
struct Fault {
    Call call;
    int first, last;
    int error;
};

std::string described(const Fault& f) {
    std::string calls = "#" + std::to_string(f.first);
    if (f.last != f.first) calls += "-" + std::to_string(f.last);
    return std::string(call_name(f.call)) + " " + calls + (f.error == EIO ? " EIO" : " ENOSPC");
}

std::string error_for(int error) { return error == EIO ? "41: Input/Output Error" : "39: Disk Full"; }

const std::vector<Fault>* armed = nullptr;
void arm() {
    for (const Fault& f : *armed) fail_calls(f.call, f.first, f.last, f.error);
}

class FailingStorage : public catalog_test::TwoStyleCatalog {
protected:
    void TearDown() override {
        fail_nothing();
        TwoStyleCatalog::TearDown();
    }
    // Every name in the directory with its content (what a reopen finds).
    static std::map<std::string, std::string> files() {
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            out[name] = file_content(name);
        }
        return out;
    }
    static std::vector<std::string> temporaries() {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename().string().front() == '.') out.push_back(entry.path().filename().string());
        return out;
    }
};

TEST_F(FailingStorage, ACatalogChangeThatDoesNotReachTheDiskIsRefusedAndLeavesTheCatalogAsItWas) {
    struct Change {
        const char* what;
        const char* open;      // opens the form and does what must still succeed
        const char* complete;  // carries the change out, with the faults armed
        const char* heading;
    };
    const Change changes[] = {
        {"add", "Insert N E W Tab", "Tab Enter", "Error attempting to ADD Record"},
        {"update", "Alt+c Tab End", "X Tab Enter", "Error attempting to CHANGE Record"},
        {"delete", "Alt+d", "Enter", "Error attempting to DELETE Record"},
    };
    const Fault faults[] = {
        {Call::write, 1, 1, EIO},
        {Call::write, 1, 1, ENOSPC},
        {Call::fdatasync, 1, 1, EIO},
        {Call::fdatasync, 1, 1, ENOSPC},
    };
    const Records before{{"BLUE", "Blue on white"}, {"RED", "Red alert"}};
    for (const Change& c : changes) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(c.what) + ", " + described(f));
            make_catalog(before);
            auto files_before = files();
            static std::vector<Fault> these;
            these = {f};
            armed = &these;
            static std::vector<std::string> shown;
            shown.clear();
            Script s;
            s.keys(c.open);
            s.check([](const Snapshot& d) {
                ASSERT_TRUE(form_shown(d)) << d.dump();
                arm();
            });
            s.keys(c.complete);
            s.check([](const Snapshot& d) {
                fail_nothing();
                ASSERT_TRUE(message_shown(d)) << d.dump();
                for (int line = 1; line <= 3; ++line) shown.push_back(message_line(d, line));
            });
            s.keys("Enter Enter Alt+a");  // the message, Cancel (the only field left), the list
            catalog_test::expect_clean_end(catalog_test::run_program(std::move(s)));
            EXPECT_EQ(shown,
                      (std::vector<std::string>{centred(c.heading), centred("The file: colors could not be updated"),
                                                centred("Code:" + error_for(f.error))}));
            EXPECT_EQ(catalog_records(), before);
            // The form copied the template for the new name before the add, as it does.
            files_before.erase("NEW.sty");
            auto files_after = files();
            files_after.erase("NEW.sty");
            files_before.erase("COLORS.idx");  // rewritten by the close with the same keys
            files_after.erase("COLORS.idx");
            EXPECT_EQ(files_after, files_before);
        }
    }
}

TEST_F(FailingStorage, AChangeWhoseUndoFailsTooMarksTheCatalogDamagedForItsNextOpen) {
    const std::vector<Fault> cases[] = {
        {{Call::fdatasync, 1, 2, EIO}},                                // the sync, then the undo's sync
        {{Call::fdatasync, 1, 1, EIO}, {Call::ftruncate, 1, 1, EIO}},  // the sync, then the undo itself
    };
    for (const auto& faults : cases) {
        SCOPED_TRACE(described(faults.front()) + " and " + described(faults.back()));
        make_catalog({{"BLUE", "Blue on white"}, {"RED", "Red alert"}});
        armed = &faults;
        Script s;
        s.keys("Insert N E W Tab");
        s.check([](const Snapshot&) { arm(); });
        s.keys("Tab Enter");
        s.check([](const Snapshot& d) {
            fail_nothing();
            ASSERT_TRUE(message_shown(d)) << d.dump();
            EXPECT_EQ(message_line(d, 3), centred("Code:41: Input/Output Error"));
        });
        s.keys("Enter Enter Alt+a");
        catalog_test::expect_clean_end(catalog_test::run_program(std::move(s)));

        // The next start: the catalog is not used as sound.
        Script next;
        next.check([](const Snapshot& d) {
            ASSERT_TRUE(message_shown(d)) << d.dump();
            EXPECT_EQ(message_line(d, 1), centred("Error accessing: COLORS"));
            EXPECT_EQ(message_line(d, 2), centred("Code: 47 Change Neither Saved Nor Undone"));
        });
        next.keys("Enter");
        catalog_test::expect_clean_end(catalog_test::run_program(std::move(next)), 47);
        EXPECT_TRUE(temporaries().empty()) << temporaries().front();
    }
}

TEST_F(FailingStorage, ASaveThatDoesNotReachTheDiskIsReportedAndTheStyleFileKeepsItsContent) {
    // Save writes the file normalised, so what a Save that went through would change shows.
    const std::string before = "* Blue\n1,31,7,Blue text\n2,30,7,Second line\n";
    const Fault faults[] = {
        {Call::fdatasync, 1, 1, EIO},     // the new temporary
        {Call::write, 1, 1, EIO},         // the first line
        {Call::write, 2, 2, ENOSPC},      // the last line
        {Call::fdatasync, 2, 2, EIO},     // the whole new file, before it takes the name
        {Call::fdatasync, 2, 2, ENOSPC},  //
        {Call::rename, 1, 1, EIO},        // the new file taking the name
        {Call::fsync, 1, 1, EIO},         // the directory, once the name is the new file's
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(described(f));
        workspace_.write("BLUE.sty", before);
        static std::vector<Fault> these;
        these = {f};
        armed = &these;
        static std::string shown;
        shown.clear();
        Script s;
        s.check([](const Snapshot&) { arm(); });
        s.keys("Alt+v");
        s.check([](const Snapshot& d) {
            fail_nothing();
            for (const std::string& line : stop_box_lines(d)) shown += line + "|";
        });
        s.keys("Enter Alt+a");  // the report, then Cancel in the element list that stays open
        const auto out = rt::headless::run(std::move(s), kromats::program_image(), [] {
            kromats::data().STYLE_FILE_NAME = "BLUE.sty";
            SELECT_STYLE();
        });
        rt::ZORASCII(rt::fn::close, kromats::data().STY_FILE, {});
        catalog_test::expect_clean_end(out);
        const std::string text = f.error == EIO ? "Input/Output Error" : "Disk Full";
        EXPECT_EQ(shown, text + "|The style file could not be saved.|");
        EXPECT_EQ(workspace_.read("BLUE.sty"), before);
        EXPECT_TRUE(temporaries().empty()) << temporaries().front();
    }
}

TEST_F(FailingStorage, ACatalogThatCannotBeCreatedIsReportedAndNothingIsLeft) {
    const Fault faults[] = {
        {Call::write, 1, 1, EIO},         // the data file's header
        {Call::write, 2, 2, ENOSPC},      // the key file
        {Call::fdatasync, 1, 1, EIO},     // the data file
        {Call::fdatasync, 2, 2, ENOSPC},  // the key file
        {Call::link, 1, 1, EIO},          // the data file taking its name
        {Call::rename, 1, 1, EIO},        // the key file taking its name
        {Call::fsync, 1, 1, EIO},         // the directory with both names
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(described(f));
        remove_catalog();
        // A key file left from a catalog that is gone stays until the new one replaces it.
        workspace_.write("COLORS.idx", "a key file of another catalog");
        auto before = files();
        if (f.call == Call::fsync) before.erase("COLORS.idx");  // replaced, before the sync failed
        static std::vector<Fault> these;
        these = {f};
        armed = &these;
        arm();
        static std::vector<std::string> shown;
        shown.clear();
        Script s;
        s.check([](const Snapshot& d) {
            fail_nothing();
            shown = stop_box_lines(d);
        });
        s.keys("Enter");
        catalog_test::expect_clean_end(catalog_test::run_program(std::move(s)), 0);
        fail_nothing();
        EXPECT_EQ(shown, (std::vector<std::string>{"Cause: COLORS File could not be opened", "File : COLORS",
                                                   "Error: " + error_for(f.error).replace(2, 1, " -")}));
        EXPECT_EQ(files(), before) << "no catalog, no temporary";
    }
}

}  // namespace
}  // namespace fault_test
