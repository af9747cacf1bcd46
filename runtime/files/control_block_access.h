#pragma once
// What the drivers read from the program's control blocks, resolved through ProgramMemory.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/control_blocks.h"

namespace rt::files {

std::string fcb_file_name(const FileControlBlock& fcb);  // without trailing blanks and zero bytes
inline std::span<std::uint8_t> fcb_record(const FileControlBlock& fcb) {
    return ProgramMemory::bytes(fcb.record.address(), fcb.record_length.get());
}

struct KeyField {
    std::uint32_t position = 0;
    std::uint32_t length = 0;
};
// The key's one component: its position and length in the record, from the key control
// block's first component (a field number from 1) and the record's type descriptor.
// Empty when the blocks do not describe a field inside the record.
std::optional<KeyField> key_field(const FileControlBlock& fcb, Address key_block);
// The same for the file's first key (its key list).
std::optional<KeyField> first_key_field(const FileControlBlock& fcb);

}  // namespace rt::files
