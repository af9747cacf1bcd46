// The README and the pages of docs/ as a reader follows them: every relative link leads to a
// file of the tree, and to a heading of it where it names one (as GitHub forms a heading's
// anchor); the pages for users, installed beside the README, link only to each other and to
// the README, so that their links hold where they are installed too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog_reader.h"
#include "e2e_paths.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Link {
    std::string target;  // the path, relative to the page; empty for a link within the page
    std::string anchor;  // after '#', or empty
};

struct Page {
    std::set<std::string> anchors;
    std::vector<Link> links;
};

// GitHub's anchor of a heading: lower case, blanks to hyphens, other punctuation dropped; a
// second heading of the same text gets "-1".
std::string anchor_of(const std::string& heading, std::map<std::string, int>& seen) {
    std::string a;
    for (unsigned char c : heading) {
        if (std::isalnum(c) || c == '-' || c == '_') a += char(std::tolower(c));
        else if (c == ' ') a += '-';
    }
    const int n = seen[a]++;
    return n == 0 ? a : a + "-" + std::to_string(n);
}

// Headings and links outside fenced code blocks (where '#' starts a shell comment).
Page read_page(const fs::path& path) {
    Page page;
    std::map<std::string, int> seen;
    std::istringstream in(file_bytes(path));
    const std::regex link(R"(\]\(([^)\s]+)\))");
    bool in_code = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, 3, "```") == 0) {
            in_code = !in_code;
            continue;
        }
        if (in_code) continue;
        if (line.starts_with("#")) {
            const std::size_t text = line.find_first_not_of('#');
            if (text != std::string::npos && line[text] == ' ')
                page.anchors.insert(anchor_of(line.substr(text + 1), seen));
            continue;
        }
        for (std::sregex_iterator m(line.begin(), line.end(), link), end; m != end; ++m) {
            const std::string to = (*m)[1];
            if (to.starts_with("http:") || to.starts_with("https:") || to.starts_with("mailto:")) continue;
            const std::size_t hash = to.find('#');
            page.links.push_back({to.substr(0, hash), hash == std::string::npos ? "" : to.substr(hash + 1)});
        }
    }
    return page;
}

std::vector<fs::path> pages() {
    std::vector<fs::path> all{source_dir() / "README.md"};
    for (const auto& e : fs::directory_iterator(source_dir() / "docs"))
        if (e.path().extension() == ".md") all.push_back(e.path());
    std::sort(all.begin() + 1, all.end());
    return all;
}

std::set<std::string> user_pages() {
    std::istringstream list(KROMATS_USER_DOCS);
    std::set<std::string> names;
    for (std::string name; list >> name;) names.insert(name);
    return names;
}

TEST(DocumentationLinks, LeadToAFileAndAHeadingOfIt) {
    for (const fs::path& path : pages()) {
        SCOPED_TRACE(path.lexically_relative(source_dir()).string());
        for (const Link& link : read_page(path).links) {
            const fs::path target = link.target.empty() ? path : (path.parent_path() / link.target).lexically_normal();
            ASSERT_TRUE(fs::is_regular_file(target)) << link.target << " is no file of the tree";
            if (link.anchor.empty()) continue;
            ASSERT_EQ(target.extension(), ".md") << link.target << "#" << link.anchor;
            EXPECT_TRUE(read_page(target).anchors.contains(link.anchor))
                << link.target << "#" << link.anchor << " names no heading of " << target.filename();
        }
    }
}

TEST(DocumentationLinks, ThePagesForUsersHoldTogetherWhereTheyAreInstalled) {
    const std::set<std::string> users = user_pages();
    ASSERT_FALSE(users.empty());
    std::set<std::string> from_readme;
    for (const Link& link : read_page(source_dir() / "README.md").links)
        if (link.target.starts_with("docs/")) from_readme.insert(fs::path(link.target).filename().string());
    for (const std::string& name : users) {
        SCOPED_TRACE("docs/" + name);
        EXPECT_TRUE(from_readme.contains(name)) << "the README does not link this page";
        for (const Link& link : read_page(source_dir() / "docs" / name).links) {
            if (link.target.empty()) continue;
            const bool to_readme = link.target == "../README.md";
            EXPECT_TRUE(to_readme || users.contains(link.target))
                << link.target << " is not installed beside the pages for users";
        }
    }
}

}  // namespace
}  // namespace e2e
