// The catalog listed through the library: in key order, beside a running kromats, and
// with kromats' own verdicts on a catalog it cannot use; reading never changes a file.
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "e2e/catalog_reader.h"
#include "e2e/e2e_paths.h"
#include "files/child_process.h"
#include "kromats/program_data.h"
#include "library_fixture.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/program.h"

namespace library_test {
namespace {

using Listing = std::vector<std::pair<std::string, std::string>>;

// Copies names and descriptions by index into plain strings, so that a whole catalog is compared
// at once, order included. The copies do not depend on the handle staying open.
Listing listing(const kromats_catalog* catalog) {
    Listing l;
    for (size_t i = 0; i < kromats_catalog_count(catalog); ++i)
        l.emplace_back(kromats_catalog_name(catalog, i), kromats_catalog_description(catalog, i));
    return l;
}

// Opens COLORS of the current directory in a child process with this mode and holds it
// until the child ends, as a running kromats holds it.
std::uint16_t hold_catalog(std::uint32_t mode) {
    // Static, because the program memory is attached to these bytes and the open is meant to last
    // after this function has returned, until the child ends.
    static kromats::ProgramData d;
    d = kromats::initial_program_data();
    rt::ProgramMemory::attach({rt::bytes_of(d), {}});
    rt::ZORRTM21(rt::fn::open, d.COLORS, {mode, {}, {}});
    // Becomes the result of the child's step, so the parent can tell that the open succeeded
    // before it relies on the catalog being held.
    return rt::error_code();
}

class CatalogReading : public LibraryTest {
protected:
    void use_example_workspace() const { e2e::copy_example_workspace(dir()); }
    std::map<std::string, std::string> contents() const { return e2e::directory_contents(dir()); }
};

// Sorted by name, as the key orders them: DARK comes before DEFAULT because A sorts before E.
// Comparing against this list therefore checks the order as well as the content.
const Listing example_listing = {
    {"BLUE", "Light text on blue"}, {"DARK", "Grey and green on black"}, {"DEFAULT", "Template for new styles"}};

TEST_F(CatalogReading, ListsTheStylesInKeyOrder) {
    use_example_workspace();
    Catalog c;
    ASSERT_EQ(kromats_catalog_read(dir().c_str(), &c.handle), KROMATS_OK);
    EXPECT_EQ(listing(c.handle), example_listing);
    // The count is 3, so index 3 is the first one past the end; it gives null, not an error or the
    // last entry.
    EXPECT_EQ(kromats_catalog_name(c.handle, 3), nullptr);
    EXPECT_EQ(kromats_catalog_description(c.handle, 3), nullptr);
}

TEST_F(CatalogReading, WorksBesideARunningKromatsAndNotBesideAnExclusiveHolder) {
    use_example_workspace();
    const auto before = contents();
    // Must come before the children are started, since a child process takes over the current
    // directory its parent has at that moment.
    std::filesystem::current_path(dir());  // the child opens COLORS of the current directory
    {
        // The block ends this child, and with it the shared hold, before the exclusive holder
        // below is started; otherwise the two opens would meet each other and not the library.
        files_test::ChildProcess kromats({[] { return hold_catalog(rt::open_mode::normal); }});
        // Waits for the child's open to be done. Without this the read below could run first and
        // pass with nobody holding the catalog.
        ASSERT_EQ(kromats.step(), rt::err::none);
        Catalog c;
        ASSERT_EQ(kromats_catalog_read(dir().c_str(), &c.handle), KROMATS_OK);
        EXPECT_EQ(listing(c.handle), example_listing);
    }
    {
        // As while kromats rebuilds the key file.
        files_test::ChildProcess rebuilding({[] { return hold_catalog(rt::open_mode::exclusive); }});
        ASSERT_EQ(rebuilding.step(), rt::err::none);
        Catalog c;
        // An exclusive hold is reported as its own status, apart from a damaged or absent catalog,
        // and leaves no handle to free.
        EXPECT_EQ(kromats_catalog_read(dir().c_str(), &c.handle), KROMATS_IN_USE);
        EXPECT_EQ(c.handle, nullptr);
    }
    // Back to the workspace, the parent of dir(), which TearDown expects to be the current
    // directory.
    std::filesystem::current_path(dir().parent_path());
    EXPECT_EQ(contents(), before);
}

TEST_F(CatalogReading, ADamagedLastChangeThatNoWriterMovedAsideIsLeftOut) {
    // What a kromats killed in the middle of an append leaves: bytes of an entry past the
    // key file's covered end.
    use_example_workspace();
    // Three bytes added behind the last entry, while COLORS.idx stays as it was. The stream is a
    // temporary, so the bytes are written out and the file closed at the end of the statement,
    // before the snapshot is taken.
    std::ofstream(dir() / "COLORS", std::ios::binary | std::ios::app) << "xyz";
    const auto before = contents();
    Catalog c;
    ASSERT_EQ(kromats_catalog_read(dir().c_str(), &c.handle), KROMATS_OK);
    EXPECT_EQ(listing(c.handle), example_listing);
    // The read has to leave out the tail without cutting it off or moving it aside: the three
    // bytes must still be in COLORS afterwards.
    EXPECT_EQ(contents(), before) << "the damaged change is left for a writer";
}

TEST_F(CatalogReading, KromatsVerdictsOnACatalogItCannotUse) {
    // One way to spoil a good workspace and the verdict expected for it. The damage is a plain
    // function pointer, which the lambdas below convert to because they capture nothing.
    struct Damage {
        const char* what;
        void (*damage)(const std::filesystem::path&);
        kromats_status status;
    };
    const Damage cases[] = {
        {"no catalog", [](const std::filesystem::path& d) { std::filesystem::remove(d / "COLORS"); },
         KROMATS_NOT_FOUND},
        {"no key file", [](const std::filesystem::path& d) { std::filesystem::remove(d / "COLORS.idx"); },
         KROMATS_KEY_FILE_INVALID},
        {"a key file of garbage",
         [](const std::filesystem::path& d) { std::ofstream(d / "COLORS.idx", std::ios::binary) << "garbage"; },
         KROMATS_KEY_FILE_INVALID},
        {"a data file of garbage",
         [](const std::filesystem::path& d) {
             // The whole data file is replaced by 4096 equal bytes while the key file stays good,
             // so the verdict must come from the data file and differs from that for a bad key
             // file.
             std::ofstream(d / "COLORS", std::ios::binary) << std::string(4096, '\x5A');
         },
         KROMATS_FILE_UNUSABLE},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new copy, so that damage does not add up: the second case
        // removes the key file, and the third must not find the first one's COLORS missing.
        std::filesystem::remove_all(dir());
        std::filesystem::create_directory(dir());
        use_example_workspace();
        c.damage(dir());
        // Taken after the damage, so that the comparison below sees just what the read itself did.
        const auto before = contents();
        Catalog catalog;
        EXPECT_EQ(kromats_catalog_read(dir().c_str(), &catalog.handle), c.status);
        EXPECT_EQ(catalog.handle, nullptr);
        EXPECT_EQ(contents(), before) << "reading changed the files";
    }
    // The directory does not exist either, yet the answer is about the argument: a missing place
    // for the result is reported ahead of a missing catalog.
    EXPECT_EQ(kromats_catalog_read((dir() / "none").c_str(), nullptr), KROMATS_INVALID_ARGUMENT);
    EXPECT_EQ(kromats_catalog_read(nullptr, nullptr), KROMATS_INVALID_ARGUMENT);
    // The accessors and the free take a null catalog as an empty one, so the Catalog fixture's
    // destructor can run after a failed read.
    EXPECT_EQ(kromats_catalog_count(nullptr), 0u);
    EXPECT_EQ(kromats_catalog_name(nullptr, 0), nullptr);
    kromats_catalog_free(nullptr);
}

}  // namespace
}  // namespace library_test
