// Resolution of emulated 32-bit addresses against the attached program image.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/address.h"
#include "runtime/command_line.h"

namespace rt {
namespace {

// Reports the address and aborts, so no caller carries on past a failed check.
[[noreturn]] void fault(const char* what, std::uint32_t value) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", unsigned(value));
    write_error_line(std::string("runtime fault: ") + what + " (address " + address + ")");
    std::abort();
}

}  // namespace

// A second attach replaces the first image; they are not stacked, and detach leaves none.
void ProgramMemory::attach(ProgramImage image) {
    image_ = image;
    attached_ = true;
}

void ProgramMemory::detach() {
    image_ = {};
    attached_ = false;
}

bool ProgramMemory::attached() { return attached_; }

// Only picks the wording for an access that has already failed. It tests no upper bound itself, so
// a valid address passed here would abort as well.
void ProgramMemory::fault_outside(Address a) {
    if (!attached_) fault("no program image attached", a.value);
    if (a.value < data_base) fault("not a data address", a.value);
    fault("data address outside the program block", a.value);
}

bool ProgramMemory::contains(Address a, std::size_t size) {
    if (!attached_ || a.value < data_base) return false;
    const std::size_t offset = a.value - data_base;
    // Comparing size with what is left avoids an overflow in offset + size. With 100 bytes of
    // data, 7 bytes at offset 96 fail, as only 4 are left, while 0 bytes at offset 100 pass.
    return offset <= image_.data.size() && size <= image_.data.size() - offset;
}

// The way back from a host pointer to an emulated address. A pointer just past the last byte is
// refused, as it addresses no byte of the block.
Address ProgramMemory::address_of(const void* host) {
    if (!attached_) fault("no program image attached", 0);
    const auto* p = static_cast<const std::uint8_t*>(host);
    const std::uint8_t* begin = image_.data.data();
    // Compare as integers: relational comparison of unrelated pointers has no defined order.
    const auto pv = reinterpret_cast<std::uintptr_t>(p);
    const auto bv = reinterpret_cast<std::uintptr_t>(begin);
    if (pv < bv || pv - bv >= image_.data.size()) fault("pointer outside the program block", 0);
    return data_address(std::uint32_t(pv - bv));
}

CodeEntry ProgramMemory::code(Address a) {
    if (!attached_) fault("no program image attached", a.value);
    // Code addresses lie 16 apart: code_base + 32 is entry 2, and code_base + 33 is refused.
    if (a.value < code_base || (a.value - code_base) % 16 != 0) fault("not a code address", a.value);
    const std::size_t index = (a.value - code_base) / 16;
    // Empty slots are refused too, so the entry returned can be called without a null test.
    if (index >= image_.code.size() || image_.code[index] == nullptr) fault("no code at address", a.value);
    return image_.code[index];
}

}  // namespace rt
