/*
 * Writes a data file as one encoded header followed by one add entry per record, in the order
 * given, without sorting or checking them.
 */
#include "support/catalog_log.h"

#include <cstdint>
#include <fstream>

#include "runtime/catalog_format.h"

namespace test_support {

bool write_catalog_log(const std::filesystem::path& data_file, const std::vector<std::string>& records) {
    namespace cat = rt::files::catalog;
    const cat::Header header{cat::Layout{33, 0, 8}, 0x5eed5eed1234ull};
    std::ofstream out(data_file, std::ios::binary);
    auto write = [&](const std::vector<std::uint8_t>& bytes) {
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write(cat::encode_header(header));
    for (const std::string& record : records)
        write(cat::encode_entry(header, cat::Entry{cat::Kind::add, {}, {record.begin(), record.end()}}));
    // Stream errors stick, so this one result also covers a failed open and every earlier write.
    return bool(out.flush());
}

}  // namespace test_support
