// The catalog's durable changes and its open, paired round by round. Each round of a
// change adds, updates or deletes one record through the ZORRTM21 driver as the record
// form does, makes the same change on SQLite holding the same records (one transaction,
// synchronous=FULL, WAL), and appends 64 bytes with fdatasync to a file of the catalog's
// size, the floor of any durable change. The open is paired with SQLite's.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "catalog_fixture.h"
#include "catalog_sizes.h"
#include "floors.h"
#include "kromats/live_block.h"
#include "paired_rounds.h"
#include "runtime/errors.h"
#include "sqlite_catalog.h"

namespace bench {
namespace {

constexpr int change_rounds = 400;
constexpr std::uint32_t sizes[] = {100, 10000, 100000};

bool driver_ok() { return rt::error_code() == rt::err::none; }

// What every change measurement holds: the three sides' files.
struct ChangeFixture {
    explicit ChangeFixture(std::uint32_t n)
        : catalog(n),
          database(n),
          floor(fixture_dir("floor-" + std::to_string(n)) / "log",
                std::filesystem::file_size(kromats_catalog(n) / "COLORS")),
          insert(database.get(), "INSERT INTO styles VALUES(?1, ?2)"),
          erase(database.get(), "DELETE FROM styles WHERE style_file = ?1 COLLATE NOCASE"),
          change(database.get(), "UPDATE styles SET description = ?2 WHERE style_file = ?1 COLLATE NOCASE") {}

    bool ok(PairedRounds& rounds) const {
        if (catalog.error()) rounds.fail("catalog open failed: " + std::to_string(catalog.error()));
        else if (!database.ok()) rounds.fail("sqlite open failed");
        else if (!floor.ok()) rounds.fail("floor file could not be made");
        else return true;
        return false;
    }

    Side floor_side() {
        return {"floor", [this] { return floor.append(); }};
    }

    OpenCatalog catalog;
    Database database;
    AppendFloor floor;
    Statement insert, erase, change;
};

void add(benchmark::State& state, std::uint32_t n) {
    PairedRounds rounds(state, "catalog/add/" + std::to_string(n));
    ChangeFixture f(n);
    if (!f.ok(rounds)) return;
    std::mt19937 random(3);
    std::string name;
    const std::vector<Side> sides = {
        {measured_side,
         [&] {
             catalog::set_record(name, "Added by the benchmark");
             catalog::call(rt::fn::add_record);
             return driver_ok();
         },
         [] {
             catalog::call(rt::fn::delete_record);  // the added record is the current one
             return driver_ok();
         }},
        {"sqlite", [&] { return f.insert.bind(1, name).bind(2, "Added by the benchmark").run(); },
         [&] { return f.erase.bind(1, name).run() && sqlite3_changes(f.database.get()) == 1; }},
        f.floor_side(),
    };
    name = new_style_name(random() % n);
    if (!rounds.warm_up(sides)) return;
    for (auto _ : state) {
        name = new_style_name(random() % n);
        if (!rounds.run(sides)) return;
    }
}

void update(benchmark::State& state, std::uint32_t n) {
    PairedRounds rounds(state, "catalog/update/" + std::to_string(n));
    ChangeFixture f(n);
    if (!f.ok(rounds)) return;
    std::mt19937 random(7);
    std::uint32_t serial = 0;
    const std::vector<Side> sides = {
        {measured_side,
         [] {
             catalog::call(rt::fn::update_record);
             return driver_ok();
         }},
        {"sqlite", [&] { return f.change.run() && sqlite3_changes(f.database.get()) == 1; }},
        f.floor_side(),
    };
    // The record form changes the record the list has current: the seek is not the update's.
    auto prepare = [&] {
        const std::string name = style_name(random() % n), description = "Changed " + std::to_string(serial++);
        catalog::set_record(name, "");
        catalog::call_with_key(rt::fn::key_seek);
        kromats::data().CLR.DESCRIPTION = description;
        f.change.bind(1, name).bind(2, description);
        return driver_ok();
    };
    if (!prepare()) return rounds.fail("seek failed");
    if (!rounds.warm_up(sides)) return;
    for (auto _ : state) {
        if (!prepare()) return rounds.fail("seek failed");
        if (!rounds.run(sides)) return;
    }
}

void remove(benchmark::State& state, std::uint32_t n) {
    PairedRounds rounds(state, "catalog/delete/" + std::to_string(n));
    ChangeFixture f(n);
    if (!f.ok(rounds)) return;
    std::mt19937 random(5);
    std::string name;
    const std::vector<Side> sides = {
        {measured_side,
         [] {
             catalog::call(rt::fn::delete_record);  // the record just added is the current one
             return driver_ok();
         }},
        {"sqlite", [&] { return f.erase.bind(1, name).run() && sqlite3_changes(f.database.get()) == 1; }},
        f.floor_side(),
    };
    // Each round deletes a record added for it just before.
    auto prepare = [&] {
        name = new_style_name(random() % n);
        catalog::set_record(name, "To be deleted");
        catalog::call(rt::fn::add_record);
        return driver_ok() && f.insert.bind(1, name).bind(2, "To be deleted").run();
    };
    if (!prepare()) return rounds.fail("add before the delete failed");
    if (!rounds.warm_up(sides)) return;
    for (auto _ : state) {
        if (!prepare()) return rounds.fail("add before the delete failed");
        if (!rounds.run(sides)) return;
    }
}

void open(benchmark::State& state, std::uint32_t n) {
    PairedRounds rounds(state, "catalog/open/" + std::to_string(n));
    EnterDir in(kromats_catalog(n));
    sqlite_catalog(n);
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    const std::vector<Side> sides = {
        {measured_side, [] { return catalog::open(rt::open_mode::normal) == rt::err::none; },
         [] { return catalog::close() == rt::err::none; }},
        {"sqlite",
         [&] {
             // SQLite reads the schema lazily: preparing a statement completes the open.
             db = open_database(n);
             return db && sqlite3_prepare_v2(db, "SELECT count(*) FROM styles", -1, &statement, nullptr) == SQLITE_OK;
         },
         [&] {
             sqlite3_finalize(statement);
             sqlite3_close(db);
             return true;
         }},
    };
    if (!rounds.warm_up(sides)) return;
    for (auto _ : state)
        if (!rounds.run(sides)) return;
}

[[maybe_unused]] const bool registered = [] {
    for (std::uint32_t n : sizes) {
        const std::string size = std::to_string(n);
        register_paired("catalog/add/" + size, change_rounds, [n](benchmark::State& s) { add(s, n); });
        register_paired("catalog/update/" + size, change_rounds, [n](benchmark::State& s) { update(s, n); });
        register_paired("catalog/delete/" + size, change_rounds, [n](benchmark::State& s) { remove(s, n); });
    }
    for (std::uint32_t n : {10000u, 100000u})
        register_paired("catalog/open/" + std::to_string(n), 60, [n](benchmark::State& s) { open(s, n); });
    return true;
}();

}  // namespace
}  // namespace bench
