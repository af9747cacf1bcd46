// A full disk during a catalog add and during a style file Save: the change is refused
// with the disk-full error, the user is told, and the files keep their old content.
//
// The disk is made full for this process alone by a file size limit (RLIMIT_FSIZE):
// a write past it fails with EFBIG, which the drivers treat as a full disk. Where a small
// tmpfs can be mounted (root with CAP_SYS_ADMIN), the same is checked on a really full
// file system (ENOSPC).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "fault_files.h"
#include "kromats/procedures.h"
#include "runtime/headless.h"
#include "support/workspace.h"

namespace fault_test {
namespace {

// Files of this process cannot grow past `bytes` while the object lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t old_handler_ = SIG_DFL;
};

const Catalog three = {{"BLUE", "Light on blue"}, {"DARK", "Grey on black"}, {"DEFAULT", "The template"}};

void make_catalog(const Catalog& records) {
    catalog_call(rt::fn::create);
    ASSERT_EQ(rt::error_code(), 0);
    ASSERT_EQ(open_catalog(), 0);
    for (const auto& [name, description] : records) {
        set_record(name, description);
        catalog_call(rt::fn::add_record);
        ASSERT_EQ(rt::error_code(), 0);
    }
    catalog_call(rt::fn::close);
    ASSERT_EQ(rt::error_code(), 0);
}

// An add refused for want of space: code 39, then the catalog opens with its old records
// and takes the same add once there is room again.
void expect_add_refused_then_possible(const Catalog& records, const std::function<void()>& fill,
                                      const std::function<void()>& free_space) {
    ASSERT_EQ(open_catalog(), 0);
    fill();
    set_record("NEW", "Does not fit");
    catalog_call(rt::fn::add_record);
    EXPECT_EQ(rt::error_code(), rt::err::disk_full);
    EXPECT_FALSE(rt::error_text().empty());
    EXPECT_EQ(read_catalog(), records) << "the refused add is not visible";
    free_space();
    catalog_call(rt::fn::close);

    ASSERT_EQ(open_catalog(), 0) << "the catalog opens after the refused add";
    EXPECT_EQ(read_catalog(), records);
    set_record("NEW", "Fits now");
    catalog_call(rt::fn::add_record);
    EXPECT_EQ(rt::error_code(), 0);
    catalog_call(rt::fn::close);
    ASSERT_EQ(open_catalog(), 0);
    Catalog more = records;
    more["NEW"] = "Fits now";
    EXPECT_EQ(read_catalog(), more);
    catalog_call(rt::fn::close);
}

std::string numbered_style(int elements) {
    std::string content = "* a style that will not fit\n";
    for (int i = 1; i <= elements; ++i)
        content += "00" + std::to_string(i % 10) + ",031,007,Element number " + std::to_string(i) + "\n";
    return content;
}

TEST(DiskFull, AnAddIsRefusedWithDiskFullAndTheCatalogKeepsItsRecords) {
    test_support::Workspace ws;
    attach_program();
    make_catalog(three);
    std::optional<FileSizeLimit> limit;
    // Room for less than one more entry of the data file.
    expect_add_refused_then_possible(
        three, [&] { limit.emplace(std::filesystem::file_size("COLORS") + 10); }, [&] { limit.reset(); });
}

TEST(DiskFull, ASaveShowsTheErrorAndLeavesTheStyleFileAsItWas) {
    test_support::Workspace ws;
    attach_program();
    const std::string before = numbered_style(30);
    ws.write("FULL.sty", before);

    std::optional<FileSizeLimit> limit;
    std::string shown;
    rt::headless::Script script;
    script.check([&](const rt::headless::Snapshot&) { limit.emplace(200); })
        .keys("Alt+v")
        .check([&](const rt::headless::Snapshot& d) { shown = d.dump(); })
        .keys("Enter")
        .keys("Alt+a");  // the element list stays after the failed Save: Cancel leaves it
    auto out = rt::headless::run(std::move(script), kromats::program_image(), [] {
        kromats::data().STYLE_FILE_NAME = "FULL.sty";
        SELECT_STYLE();
    });
    limit.reset();
    EXPECT_TRUE(out.failure.empty()) << out.failure;
    EXPECT_NE(shown.find("could not be saved"), std::string::npos) << "the user is told:\n" << shown;
    EXPECT_EQ(ws.read("FULL.sty"), before) << "the old content is intact";
}

// The same on a file system that is really full, where one can be mounted here.
class FullFileSystem : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = ws_.path() / "small";
        std::filesystem::create_directory(dir_);
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here; the file size limit tests cover a full disk";
        mounted_ = true;
        std::filesystem::current_path(dir_);
        attach_program();
    }
    void TearDown() override {
        if (!mounted_) return;
        std::filesystem::current_path(ws_.path());
        ::umount2(dir_.c_str(), MNT_DETACH);
    }
    // Takes every free block, leaving the files as they are.
    void fill() {
        filler_ = std::make_unique<std::FILE*>(std::fopen("filler", "wb"));
        std::vector<char> block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), *filler_) == block.size() && std::fflush(*filler_) == 0) {}
        std::fclose(*filler_);
        for (std::FILE* f = std::fopen("filler2", "wb"); f; f = nullptr) {  // the last partial block
            while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {}
            std::fclose(f);
        }
    }
    void free_space() {
        std::filesystem::remove("filler");
        std::filesystem::remove("filler2");
    }

    test_support::Workspace ws_;
    std::filesystem::path dir_;
    bool mounted_ = false;
    std::unique_ptr<std::FILE*> filler_;
};

TEST_F(FullFileSystem, AnAddIsRefusedAndTheCatalogKeepsItsRecords) {
    // Records until the next entry of the data file needs a new page: the file system
    // gives pages, so an append inside the last page would still fit on a full disk.
    make_catalog({});
    const auto page = std::uintmax_t(::sysconf(_SC_PAGESIZE));
    const auto header = std::filesystem::file_size("COLORS");
    Catalog records;
    ASSERT_EQ(open_catalog(), 0);
    for (int i = 0;; ++i) {
        const auto size = std::filesystem::file_size("COLORS");
        const auto entry = records.empty() ? 0 : (size - header) / records.size();
        if (entry && size % page + entry > page) break;
        std::string name = "R" + std::to_string(1000 + i);
        set_record(name, "Filling a page");
        catalog_call(rt::fn::add_record);
        ASSERT_EQ(rt::error_code(), 0);
        records[name] = "Filling a page";
    }
    catalog_call(rt::fn::close);
    expect_add_refused_then_possible(
        records, [&] { fill(); }, [&] { free_space(); });
}

TEST_F(FullFileSystem, ASaveIsRefusedAndTheStyleFileKeepsItsContent) {
    const std::string before = numbered_style(30);
    {
        std::FILE* f = std::fopen("FULL.sty", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(before.c_str(), f);
        std::fclose(f);
    }
    data().STYLE_FILE_NAME = "FULL.sty";
    fill();
    std::vector<std::string> lines(30, "001,031,007,A new line that needs room");
    EXPECT_EQ(save_style(lines), rt::err::disk_full);
    style_call(rt::fn::close);
    free_space();
    EXPECT_EQ(file_content("FULL.sty"), before);
}

}  // namespace
}  // namespace fault_test
