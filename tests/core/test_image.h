#pragma once
// A small program image for the runtime's own tests: a byte block with a module
// header, a procedure table, a queue control block and its line record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/address.h"
#include "runtime/control_blocks.h"

namespace core_test {

struct TestBlock {
    rt::U32 zero;
    rt::AddressField procedure_table;
    std::uint8_t table[3][7] = {};  // up to three initialiser records
    std::uint8_t line[6] = {};      // the queue's line record
    rt::QueueControlBlock queue;
    std::uint8_t spare[16] = {};
};

inline constexpr std::uint32_t table_offset = 8;
inline constexpr std::uint32_t line_offset = 8 + 21;
static_assert(offsetof(TestBlock, line) == line_offset && alignof(TestBlock) == 1);

// Writes initialiser record i for code entry index `code`.
inline void set_initialiser(TestBlock& b, int i, std::uint32_t code) {
    const rt::U32 address(rt::code_address(code).value);
    b.table[i][0] = 0x34;
    b.table[i][1] = 0x12;
    b.table[i][2] = 0;
    for (int k = 0; k < 4; ++k) b.table[i][3 + k] = address.b[k];
}

inline TestBlock make_block() {
    TestBlock b;
    b.procedure_table = rt::AddressField(rt::data_address(table_offset));
    b.queue.line_record = rt::AddressField(rt::data_address(line_offset));
    b.queue.line_length = rt::U16(sizeof b.line);
    return b;
}

inline rt::ProgramImage image_of(TestBlock& b, std::span<const rt::CodeEntry> code = {}) {
    return {std::span(reinterpret_cast<std::uint8_t*>(&b), sizeof b), code};
}

}  // namespace core_test
