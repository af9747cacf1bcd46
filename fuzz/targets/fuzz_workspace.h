#pragma once
// What the file fuzz targets share: a private working folder (in /dev/shm when it exists,
// so the drivers' syncs cost little), entered once, and the program's control blocks
// in a data block of their own that the drivers resolve addresses against, and the
// catalog driver called on them.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "kromats/program_data.h"
#include "runtime/address.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"

namespace fuzz {

inline kromats::ProgramData& block() {
    static kromats::ProgramData data = kromats::initial_program_data();
    return data;
}

// One call of the catalog driver on the program's catalog control block, with the style
// key as the key control block.
inline rt::DriverResult catalog(std::uint8_t function, std::uint32_t number = 0) {
    rt::DriverExtra extra;
    extra.number = number;
    extra.key = rt::ProgramMemory::address_of(&block().CLR$STYLE_KEY);
    return rt::ZORRTM21(function, block().COLORS, extra);
}

inline void enter_workspace() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    char pattern[] = "/dev/shm/kromats-fuzz.XXXXXX";
    char fallback[] = "/tmp/kromats-fuzz.XXXXXX";
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? ::mkdtemp(pattern) : ::mkdtemp(fallback);
    if (!dir || ::chdir(dir) != 0) std::abort();
    static std::string path = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    });
    kromats::ProgramData& d = block();
    rt::ProgramMemory::attach({std::span(reinterpret_cast<std::uint8_t*>(&d), sizeof d), {}});
}

// The code of the catalog call just made, with a damaged last change cut off (its bytes
// kept in a file of their own, removed here so that runs do not pile them up) counted as
// the success it is.
inline std::uint16_t catalog_code() {
    if (rt::error_code() != rt::err::last_change_moved) return rt::error_code();
    std::error_code ec;
    std::filesystem::remove(rt::error_file(), ec);
    return rt::err::none;
}

inline void write_file(const char* name, std::span<const std::uint8_t> bytes) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

}  // namespace fuzz
