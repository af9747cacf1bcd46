#pragma once
// Emulated 32-bit addresses. The program's byte layouts (module header, procedure
// table, control blocks) hold 32-bit addresses; this header is the one place that
// turns them into host memory and back.
#include <cstddef>
#include <cstdint>
#include <span>

namespace rt {

// An address in the program's global data block or in its code table.
struct Address {
    std::uint32_t value = 0;
    constexpr bool is_null() const { return value == 0; }
    friend constexpr bool operator==(Address, Address) = default;
};

// Data addresses start here: offset 0 of the block (the module header) is not null.
inline constexpr std::uint32_t data_base = 0x0001'0000;
// Code addresses (initialisers) are code_base + 16 * index into the program's code table.
inline constexpr std::uint32_t code_base = 0x0040'0000;

constexpr Address data_address(std::uint32_t offset) { return Address{data_base + offset}; }
constexpr Address code_address(std::uint32_t index) { return Address{code_base + 16 * index}; }

// Little-endian 16- and 32-bit values inside byte layouts.
struct U16 {
    std::uint8_t b[2] = {0, 0};
    constexpr U16() = default;
    constexpr explicit U16(std::uint16_t v) : b{std::uint8_t(v), std::uint8_t(v >> 8)} {}
    constexpr std::uint16_t get() const { return std::uint16_t(b[0] | (b[1] << 8)); }
    constexpr void set(std::uint16_t v) {
        b[0] = std::uint8_t(v);
        b[1] = std::uint8_t(v >> 8);
    }
};
struct U32 {
    std::uint8_t b[4] = {0, 0, 0, 0};
    constexpr U32() = default;
    constexpr explicit U32(std::uint32_t v)
        : b{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)} {}
    constexpr std::uint32_t get() const {
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    constexpr void set(std::uint32_t v) { *this = U32(v); }
};
struct AddressField : U32 {
    constexpr AddressField() = default;
    constexpr explicit AddressField(Address a) : U32(a.value) {}
    constexpr Address address() const { return Address{get()}; }
};
static_assert(sizeof(U16) == 2 && sizeof(U32) == 4 && sizeof(AddressField) == 4);

// The program image that the runtime resolves addresses against: the global data
// block (its first bytes are the module header) and the table of code entry points.
using CodeEntry = void (*)();
struct ProgramImage {
    std::span<std::uint8_t> data;
    std::span<const CodeEntry> code;
};

class ProgramMemory {
public:
    static void attach(ProgramImage image);
    static void detach();
    static bool attached();

    // Bounds-checked: an address outside the block is a program fault and aborts. Inline,
    // as the drivers and queues resolve their records with every line they move.
    static std::span<std::uint8_t> bytes(Address a, std::size_t size) {
        const std::size_t offset = std::size_t(a.value) - data_base;
        if (!attached_ || a.value < data_base || offset > image_.data.size() || size > image_.data.size() - offset)
            [[unlikely]]
            fault_outside(a);
        return {image_.data.data() + offset, size};
    }
    static bool contains(Address a, std::size_t size);  // whether bytes(a, size) would succeed
    static std::uint8_t* pointer(Address a) { return bytes(a, 1).data(); }
    template <class T>
    static T& as(Address a) {
        return *reinterpret_cast<T*>(bytes(a, sizeof(T)).data());
    }
    static Address address_of(const void* host);  // a pointer into the block; aborts otherwise
    static CodeEntry code(Address a);             // an entry of the code table; aborts otherwise

private:
    [[noreturn]] static void fault_outside(Address a);  // why bytes(a, ...) refused, then abort

    static inline constinit ProgramImage image_{};
    static inline constinit bool attached_ = false;
};

}  // namespace rt
