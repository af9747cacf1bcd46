#pragma once
// What the tests of libkromats share: a fresh directory of style files apart from the
// current directory (so that every test also sees the current directory kept), and
// handles that free themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kromats.h"
#include "support/workspace.h"

namespace library_test {

struct Style {
    kromats_style* handle = nullptr;
    Style() = default;
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;
    ~Style() { kromats_style_free(handle); }
};

struct Catalog {
    kromats_catalog* handle = nullptr;
    Catalog() = default;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;
    ~Catalog() { kromats_catalog_free(handle); }
};

class LibraryTest : public testing::Test {
protected:
    LibraryTest() { std::filesystem::create_directory(dir_); }
    void TearDown() override {
        EXPECT_EQ(std::filesystem::current_path(), workspace_.path()) << "a call left the current directory";
    }

    // The directory of the test's files, which is not the current directory.
    const std::filesystem::path& dir() const { return dir_; }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(dir_ / name, std::ios::binary) << content;
    }

private:
    test_support::Workspace workspace_;  // entered: the current directory of the test
    std::filesystem::path dir_ = workspace_.path() / "styles";
};

}  // namespace library_test
