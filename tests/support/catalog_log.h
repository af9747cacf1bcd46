#pragma once
// A catalog written straight in the indexed-file driver's format: the data file, a log
// of one add per record, without a key file (the driver's rebuild derives it). Far
// quicker than adding each record through the driver as a durable change, for fixtures
// of 100,000 records.
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Each record is the program's catalog record: 33 bytes, the 8-byte name (the key) first.
// False when the file could not be written.
[[nodiscard]] bool write_catalog_log(const std::filesystem::path& data_file, const std::vector<std::string>& records);

}  // namespace test_support
