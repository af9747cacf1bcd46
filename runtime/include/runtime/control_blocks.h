#pragma once
// Byte layouts of the declarations the program hands to the runtime and its drivers:
// file control blocks, key control blocks and queue control blocks. Exact to the byte.
#include <cstddef>
#include <cstdint>

#include "runtime/address.h"

namespace rt {

// Type descriptor bytes.
namespace td {
inline constexpr std::uint8_t open = 0x16, field = 0x18, close = 0x00;
inline constexpr std::uint8_t u8 = 0x01, i16 = 0x02, text = 0x12;
}  // namespace td

struct FileControlBlock {                // 43 bytes
    AddressField name;                   // 0: file name text
    U16 name_length;                     // 4
    std::uint8_t driver_state[12] = {};  // 6
    std::uint8_t file_attribute = 0;     // 18
    std::uint8_t key_count = 0;          // 19
    std::uint8_t zero = 0;               // 20
    U16 record_length;                   // 21
    AddressField type_descriptor;        // 23
    AddressField key_list;               // 27: one address per key
    AddressField record_end;             // 31: just past the record buffer
    AddressField record;                 // 35
    U32 zero2;                           // 39
};
static_assert(sizeof(FileControlBlock) == 43);
static_assert(offsetof(FileControlBlock, file_attribute) == 18);
static_assert(offsetof(FileControlBlock, record_length) == 21);
static_assert(offsetof(FileControlBlock, record) == 35);

template <std::size_t Components>
struct KeyControlBlock {                 // 23 bytes + 2 per component
    std::uint8_t driver_state[6] = {};   // 0
    AddressField name;                   // 6
    U16 name_length;                     // 10
    std::uint8_t driver_state2[4] = {};  // 12
    std::uint8_t key_attribute = 0;      // 16
    std::uint8_t zero = 0;               // 17
    std::uint8_t component_count = 0;    // 18
    AddressField components;             // 19
    struct Component {
        std::uint8_t field = 0;
        std::uint8_t zero = 0;
    } component[Components];
};
using KeyControlBlock1 = KeyControlBlock<1>;
static_assert(sizeof(KeyControlBlock1) == 25);
static_assert(offsetof(KeyControlBlock1, key_attribute) == 16);
static_assert(offsetof(KeyControlBlock1, components) == 19);

struct QueueControlBlock {             // 26 bytes
    AddressField line_record;          // 0
    AddressField type_descriptor;      // 4
    std::uint8_t state[4] = {};        // 8
    U16 line_length;                   // 12
    std::uint8_t list_state[12] = {};  // 14: a list field is bound through this part
};
static_assert(sizeof(QueueControlBlock) == 26);
static_assert(offsetof(QueueControlBlock, list_state) == 14);

}  // namespace rt
