#pragma once
// The catalogs the benchmarks work on: the same n records for kromats (the file COLORS
// with its key file, through the ZORRTM21 driver) and for SQLite (a table with a unique
// case-insensitive index), built once per size and reused by every benchmark.
#include <cstdint>
#include <filesystem>
#include <string>

#include "bench_workspace.h"
#include "runtime/drivers.h"

namespace bench {

std::string style_name(std::uint32_t i);         // 8 characters, unique ignoring case
std::string style_description(std::uint32_t i);  // 25 characters

// The folder holding COLORS and COLORS.idx with n records.
std::filesystem::path kromats_catalog(std::uint32_t n);
// The SQLite database file with the same n records.
std::filesystem::path sqlite_catalog(std::uint32_t n);

// The program's COLORS control block, its record CLR and its key, with the program
// image attached so that the driver resolves their addresses.
namespace catalog {
rt::DriverResult call(std::uint8_t function, std::uint32_t number = 0);
rt::DriverResult call_with_key(std::uint8_t function);
void set_record(const std::string& name, const std::string& description);
std::string record_name();
[[nodiscard]] std::uint16_t open(std::uint32_t mode);
[[nodiscard]] std::uint16_t close();
}  // namespace catalog

// The catalog of n records, open in the program's normal mode (from its folder, which is
// the current directory) while the object lives.
class OpenCatalog {
public:
    explicit OpenCatalog(std::uint32_t n);
    ~OpenCatalog();
    OpenCatalog(const OpenCatalog&) = delete;
    OpenCatalog& operator=(const OpenCatalog&) = delete;
    std::uint16_t error() const { return error_; }  // of the open; 0 when it is open

private:
    EnterDir in_;
    std::uint16_t error_ = 0;
};

}  // namespace bench
