/*
 * Drives the catalog driver through one shared control block and record, and builds the record
 * sets both sides are measured on. The two builders take names and descriptions from the same
 * generators in the same shuffled order, and keep finished paths in a static map by size. Failures
 * while building throw, while the driver wrappers leave the outcome in rt::error_code(). The first
 * kromats_catalog call for a size opens and closes the catalog itself, so it has to come before
 * the caller's own open.
 */
#include "catalog_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "bench_workspace.h"
#include "kromats/live_block.h"
#include "runtime/errors.h"
#include "support/catalog_log.h"

namespace bench {

namespace {

// Records go in shuffled, so neither side gets its data in key order for free.
std::vector<std::uint32_t> shuffled(std::uint32_t n) {
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // The fixed seed repeats the same permutation for a given n, so both builders insert in the
    // same order.
    std::mt19937 random(12345);
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

void attach_program() {
    static bool attached = false;
    if (!attached) {
        rt::ProgramMemory::attach(kromats::program_image());
        attached = true;
    }
}

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }
}  // namespace

// Index 7 gives s0000070, and new_style_name(7) gives S0000075, just before S0000080. The length
// stays at 8 while 10 * i has at most seven digits, so i must be below 1000000.
std::string style_name(std::uint32_t i) {
    char buf[16];
    // Letter case alternates so that the case-insensitive key is exercised on both sides;
    // the names step by 10 so that new names can fall between them.
    std::snprintf(buf, sizeof buf, "%c%07u", i % 2 ? 's' : 'S', unsigned(10 * i));
    return buf;
}

// The 13 characters of text and the number padded to 12 make exactly 25: 42 is followed by ten
// spaces.
std::string style_description(std::uint32_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Style number %-12u", unsigned(i));
    return std::string(buf).substr(0, 25);
}

namespace catalog {
rt::DriverResult call(std::uint8_t function, std::uint32_t number) {
    attach_program();
    rt::DriverExtra extra;
    extra.number = number;
    return rt::ZORRTM21(function, kromats::data().COLORS, extra);
}

// Callers fill the record with set_record first; the key is passed as an address in the program
// image, which therefore has to be attached by then.
rt::DriverResult call_with_key(std::uint8_t function) {
    attach_program();
    rt::DriverExtra extra;
    extra.key = kromats::address_of(&kromats::data().CLR$STYLE_KEY);
    return rt::ZORRTM21(function, kromats::data().COLORS, extra);
}

void set_record(const std::string& name, const std::string& description) {
    kromats::data().CLR.STYLE_FILE = name;
    kromats::data().CLR.DESCRIPTION = description;
}

std::string record_name() { return std::string(kromats::data().CLR.STYLE_FILE.view()); }

std::uint16_t open(std::uint32_t mode) {
    call(rt::fn::open, mode);
    return rt::error_code();
}

std::uint16_t close() {
    call(rt::fn::close);
    return rt::error_code();
}
}  // namespace catalog

// The argument is evaluated first, so the fixture is complete and its folder entered before the
// open.
OpenCatalog::OpenCatalog(std::uint32_t n) : in_(kromats_catalog(n)) { error_ = catalog::open(rt::open_mode::normal); }

// The close runs before in_ is destroyed, while the catalog's folder is still current; a failed
// open is not closed.
OpenCatalog::~OpenCatalog() {
    if (error_ == 0) (void)catalog::close();
}

std::filesystem::path kromats_catalog(std::uint32_t n) {
    static std::map<std::uint32_t, std::filesystem::path> built;
    if (auto it = built.find(n); it != built.end()) return it->second;
    std::filesystem::path dir = fixture_dir("kromats-" + std::to_string(n));
    {
        // The data file is written whole in the driver's format (a log of add entries);
        // the driver's own rebuild then derives the key file from it.
        std::vector<std::string> records;
        records.reserve(n);
        for (std::uint32_t i : shuffled(n)) records.push_back(style_name(i) + style_description(i));
        if (!test_support::write_catalog_log(dir / "COLORS", records)) fail("cannot write the catalog fixture");
    }
    EnterDir in(dir);
    // Only COLORS has been written so far, so the open must report an invalid key file; success
    // counts as a failure too. The rebuild then works on the control block as this open left it.
    if (catalog::open(rt::open_mode::exclusive) != rt::err::key_file_invalid) fail("fixture open: expected 46");
    catalog::call(rt::fn::rebuild_keys);
    if (rt::error_code()) fail("fixture rebuild failed: " + std::to_string(rt::error_code()));
    if (catalog::close()) fail("fixture close failed");
    if (catalog::open(rt::open_mode::normal)) fail("fixture reopen failed");
    if (catalog::call(rt::fn::record_count).value != n) fail("fixture count mismatch");
    if (catalog::close()) fail("fixture close failed");
    // Stored only after the reopen and count have passed, so a build that threw is not taken for a
    // finished one.
    built[n] = dir;
    return dir;
}

std::filesystem::path sqlite_catalog(std::uint32_t n) {
    static std::map<std::uint32_t, std::filesystem::path> built;
    if (auto it = built.find(n); it != built.end()) return it->second;
    std::filesystem::path path = fixture_dir("sqlite-" + std::to_string(n)) / "colors.db";
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail("sqlite open");
    auto exec = [&](const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string m = message ? message : "?";
            sqlite3_free(message);
            fail(std::string("sqlite: ") + m);
        }
    };
    // The journal mode is kept in the database file, so later connections use WAL too.
    exec("PRAGMA journal_mode=WAL");
    exec("CREATE TABLE styles(style_file TEXT NOT NULL, description TEXT NOT NULL)");
    exec("CREATE UNIQUE INDEX styles_key ON styles(style_file COLLATE NOCASE)");
    // One transaction spans the inserts; otherwise each row would be committed separately.
    exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO styles VALUES(?1, ?2)", -1, &insert, nullptr);
    for (std::uint32_t i : shuffled(n)) {
        std::string name = style_name(i), description = style_description(i);
        sqlite3_bind_text(insert, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, description.c_str(), int(description.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) fail("sqlite insert");
        // A stepped statement must be reset before the next round can bind new values.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec("COMMIT");
    // Moves the committed rows from the log into colors.db and empties the log, so it has to
    // follow the COMMIT.
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    built[n] = path;
    return path;
}

}  // namespace bench
