/*
 * Reads file names and key positions out of the program's control blocks. For a key, key_field
 * takes a field number from the key block, has descriptor_fields list the record's fields, and
 * picks the one with that number. Blocks that are null or do not fit together give an empty result
 * rather than an error code.
 */
#include "control_block_access.h"

#include <vector>

#include "file_names.h"
#include "runtime/address.h"

namespace rt::files {

namespace {
std::uint8_t byte_at(Address base, std::uint32_t offset) {
    return ProgramMemory::bytes(Address{base.value + offset}, 1)[0];
}

struct FieldSpan {
    std::uint32_t position = 0;
    std::uint32_t width = 0;
};

// Walks a type descriptor: 0x16, then per field 0x18, position (16 bits), name, 0, type
// code (+ length and one byte for text), then 0x00.
std::vector<FieldSpan> descriptor_fields(Address descriptor) {
    std::vector<FieldSpan> fields;
    if (descriptor.is_null() || byte_at(descriptor, 0) != td::open) return fields;
    std::uint32_t at = 1;
    constexpr std::uint32_t limit = 1u << 16;  // a descriptor is far shorter; stop on garbage
    while (at < limit && byte_at(descriptor, at) == td::field) {
        FieldSpan f;
        f.position = byte_at(descriptor, at + 1) | std::uint32_t(byte_at(descriptor, at + 2)) << 8;
        at += 3;
        while (at < limit && byte_at(descriptor, at) != 0) ++at;
        ++at;
        std::uint8_t type = byte_at(descriptor, at++);
        if (type == td::u8) {
            f.width = 1;
        } else if (type == td::i16) {
            f.width = 2;
        } else if (type == td::text) {
            f.width = byte_at(descriptor, at) | std::uint32_t(byte_at(descriptor, at + 1)) << 8;
            at += 3;
        } else {
            // Without a known type the field's length is unknown and the next one cannot be found.
            // The whole list is dropped, so even a key on an earlier field is not resolved.
            return {};
        }
        fields.push_back(f);
    }
    return fields;
}
}  // namespace

std::string fcb_file_name(const FileControlBlock& fcb) {
    std::uint16_t length = fcb.name_length.get();
    if (length == 0 || fcb.name.address().is_null()) return {};
    return clean_name(ProgramMemory::bytes(fcb.name.address(), length));
}

std::optional<KeyField> key_field(const FileControlBlock& fcb, Address key_block) {
    if (key_block.is_null()) return std::nullopt;
    const auto& kcb = ProgramMemory::as<KeyControlBlock<1>>(key_block);
    if (kcb.component_count == 0) return std::nullopt;
    Address components = kcb.components.address();
    // A separate component list takes precedence over the component stored in the block itself.
    std::uint8_t field_number = components.is_null() ? kcb.component[0].field : byte_at(components, 0);
    auto fields = descriptor_fields(fcb.type_descriptor.address());
    if (field_number == 0 || field_number > fields.size()) return std::nullopt;
    FieldSpan f = fields[field_number - 1];
    // Both values come from 16 bits, so the sum cannot wrap. A field at 4 of width 8 needs a
    // record of at least 12 bytes.
    if (f.width == 0 || f.position + f.width > fcb.record_length.get()) return std::nullopt;
    return KeyField{f.position, f.width};
}

std::optional<KeyField> first_key_field(const FileControlBlock& fcb) {
    if (fcb.key_count == 0 || fcb.key_list.address().is_null()) return std::nullopt;
    // The key list holds addresses of key blocks; only its first is followed.
    Address key_block = ProgramMemory::as<AddressField>(fcb.key_list.address()).address();
    return key_field(fcb, key_block);
}

}  // namespace rt::files
