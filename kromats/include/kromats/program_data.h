#pragma once
// The program's global data: one contiguous block, exact to the byte. It starts with
// the module header; every address inside it (header, procedure table, control blocks)
// is an emulated 32-bit address that rt::ProgramMemory resolves against this block.
//
// Every member is built of bytes only, so the block has no padding and its offsets are
// the figures of the program's layout. Field names follow the declared names with ':'
// turned into '.': CLR:STYLE_FILE is data().CLR.STYLE_FILE, MEM:COLOR is
// data().SELECT_STYLE$MEMQUEUE.MEM.COLOR. The message lines form one group,
// data().MESSAGE_LINES.MESSAGE_LINE1 .. MESSAGE_LINE3, cleared as a whole.
// The file control blocks are COLORS (the catalog) and STY_FILE (the style file; the
// name STY belongs to its record).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/address.h"
#include "runtime/control_blocks.h"
#include "runtime/text.h"

namespace kromats {

// ---- byte layouts -------------------------------------------------------------------

struct ModuleHeader {  // 8 bytes
    rt::U32 zero;
    rt::AddressField procedure_table;
};

struct ModuleRecord {  // 6 bytes: a 32-bit zero, then 0xFFFF
    rt::U32 zero;
    rt::U16 marker{0xFFFF};
};

struct InitialiserRecord {  // 7 bytes
    rt::U16 signature{0x1234};
    std::uint8_t zero = 0;
    rt::AddressField initialiser;  // a code address
};

inline constexpr std::size_t initialiser_count = 6;  // INIT_PROGRAM, then five INIT_MODULE

struct CatalogRecord {  // CLR, 33 bytes
    rt::FixedText<8> STYLE_FILE;
    rt::FixedText<25> DESCRIPTION;
};

struct StyleLineRecord {  // STY, 80 bytes
    rt::FixedText<80> STYLES;
};

struct MessageLines {  // 135 bytes
    rt::FixedText<45> MESSAGE_LINE1;
    rt::FixedText<45> MESSAGE_LINE2;
    rt::FixedText<45> MESSAGE_LINE3;
};

struct ElementLine {  // MEM:..., 45 bytes
    std::uint8_t TAG = 0;
    std::uint8_t COLOR = 0;
    std::uint8_t MONO = 0;
    rt::FixedText<40> DESCRIPTION;
    rt::U16 FIFTH;  // part of the line as declared and queued; nothing in this program reads it
};

struct ElementQueueLine {  // SELECT_STYLE$MEMQUEUE
    ElementLine MEM;
};

template <std::size_t N>
struct TypeDescriptor {
    std::uint8_t bytes[N] = {};
    static constexpr std::size_t size = N;
    std::span<const std::uint8_t> view() const { return {bytes, N}; }
};

// ---- building type descriptors at compile time --------------------------------------

struct FieldLayout {
    std::uint16_t position;
    std::string_view name;
    std::uint8_t type;         // rt::td::u8, i16 or text
    std::uint16_t length = 0;  // texts only
};

constexpr std::size_t descriptor_size(std::span<const FieldLayout> fields) {
    std::size_t n = 2;  // open and close
    for (const FieldLayout& f : fields) n += 1 + 2 + f.name.size() + 1 + 1 + (f.type == rt::td::text ? 3 : 0);
    return n;
}

template <const auto& Fields>
constexpr TypeDescriptor<descriptor_size(Fields)> describe() {
    TypeDescriptor<descriptor_size(Fields)> d;
    std::size_t i = 0;
    d.bytes[i++] = rt::td::open;
    for (const FieldLayout& f : Fields) {
        d.bytes[i++] = rt::td::field;
        d.bytes[i++] = std::uint8_t(f.position);
        d.bytes[i++] = std::uint8_t(f.position >> 8);
        for (char c : f.name) d.bytes[i++] = std::uint8_t(c);
        d.bytes[i++] = 0;
        d.bytes[i++] = f.type;
        if (f.type == rt::td::text) {
            d.bytes[i++] = std::uint8_t(f.length);
            d.bytes[i++] = std::uint8_t(f.length >> 8);
            d.bytes[i++] = 0;
        }
    }
    d.bytes[i++] = rt::td::close;
    return d;
}

inline constexpr FieldLayout catalog_fields[] = {{0, "CLR:STYLE_FILE", rt::td::text, 8},
                                                 {8, "CLR:DESCRIPTION", rt::td::text, 25}};
inline constexpr FieldLayout style_line_fields[] = {{0, "STY:STYLES", rt::td::text, 80}};
inline constexpr FieldLayout message_line_fields[] = {
    {0, "", rt::td::text, 45}, {45, "", rt::td::text, 45}, {90, "", rt::td::text, 45}};
inline constexpr FieldLayout browse_line_fields[] = {{0, "", rt::td::text, 40}};
inline constexpr FieldLayout element_line_fields[] = {
    {0, "", rt::td::u8}, {1, "", rt::td::u8}, {2, "", rt::td::u8}, {3, "", rt::td::text, 40}, {43, "", rt::td::i16}};

using CatalogDescriptor = decltype(describe<catalog_fields>());
using StyleLineDescriptor = decltype(describe<style_line_fields>());
using MessageLinesDescriptor = decltype(describe<message_line_fields>());
using BrowseLineDescriptor = decltype(describe<browse_line_fields>());
using ElementLineDescriptor = decltype(describe<element_line_fields>());

// ---- the block ----------------------------------------------------------------------

struct ProgramData {
    ModuleHeader header;
    ModuleRecord kromat01$, kromat02$, kromat03$, kromat04$, kromat05$;
    InitialiserRecord procedure_table[initialiser_count];

    // records and globals
    CatalogRecord CLR;
    StyleLineRecord STY;
    rt::FixedText<20> STYLE_FILE_NAME;
    std::uint8_t COLOR_BYTE = 0;
    rt::FixedText<40> COLOR_NAME;
    MessageLines MESSAGE_LINES;
    rt::FixedText<40> SELECT_MODIFY$QUEUE;
    ElementQueueLine SELECT_STYLE$MEMQUEUE;

    // type descriptors
    CatalogDescriptor CLR$TYPE;
    StyleLineDescriptor STY$TYPE;
    MessageLinesDescriptor MESSAGE_LINES$TYPE;
    BrowseLineDescriptor SELECT_MODIFY$TYPE$QUEUE;
    ElementLineDescriptor SELECT_STYLE$TYPE$MEMQUEUE;

    // constant texts
    rt::FixedText<6> COLORS$NAME;          // "COLORS"
    rt::FixedText<13> CLR$STYLE_KEY$NAME;  // "CLR:STYLE_KEY"

    // control blocks
    rt::FileControlBlock COLORS;
    rt::FileControlBlock STY_FILE;
    rt::AddressField COLORS$KEYS[1];  // the catalog's key list
    rt::KeyControlBlock1 CLR$STYLE_KEY;
    rt::QueueControlBlock SELECT_MODIFY$TCB$QUEUE;
    rt::QueueControlBlock SELECT_STYLE$TCB$MEMQUEUE;
};

// The values the block starts with, before INIT_PROGRAM runs. The program's live block
// is in kromats/live_block.h; a tool that runs no procedure keeps a block of its own.
constexpr ProgramData initial_program_data();

// ---- the initial values -------------------------------------------------------------

namespace detail {
template <std::size_t N>
constexpr rt::FixedText<N> constant_text(std::string_view s) {
    rt::FixedText<N> t;
    for (std::size_t i = 0; i < N; ++i) t.chars[i] = i < s.size() ? s[i] : ' ';
    return t;
}
}  // namespace detail

#define KROMATS_AT(member) rt::AddressField(rt::data_address(std::uint32_t(offsetof(ProgramData, member))))
#define KROMATS_PAST(member) \
    rt::AddressField(rt::data_address(std::uint32_t(offsetof(ProgramData, member) + sizeof(ProgramData::member))))
#define KROMATS_LENGTH(member) rt::U16(std::uint16_t(sizeof(ProgramData::member)))

constexpr ProgramData initial_program_data() {
    ProgramData d{};
    d.header.procedure_table = KROMATS_AT(procedure_table);
    for (std::size_t i = 0; i < initialiser_count; ++i)
        d.procedure_table[i].initialiser = rt::AddressField(rt::code_address(std::uint32_t(i)));

    d.CLR$TYPE = describe<catalog_fields>();
    d.STY$TYPE = describe<style_line_fields>();
    d.MESSAGE_LINES$TYPE = describe<message_line_fields>();
    d.SELECT_MODIFY$TYPE$QUEUE = describe<browse_line_fields>();
    d.SELECT_STYLE$TYPE$MEMQUEUE = describe<element_line_fields>();

    d.COLORS$NAME = detail::constant_text<sizeof d.COLORS$NAME>("COLORS");
    d.CLR$STYLE_KEY$NAME = detail::constant_text<sizeof d.CLR$STYLE_KEY$NAME>("CLR:STYLE_KEY");

    d.COLORS.name = KROMATS_AT(COLORS$NAME);
    d.COLORS.name_length = KROMATS_LENGTH(COLORS$NAME);
    d.COLORS.file_attribute = 4;
    d.COLORS.key_count = 1;
    d.COLORS.record_length = KROMATS_LENGTH(CLR);
    d.COLORS.type_descriptor = KROMATS_AT(CLR$TYPE);
    d.COLORS.key_list = KROMATS_AT(COLORS$KEYS);
    d.COLORS.record_end = KROMATS_PAST(CLR);
    d.COLORS.record = KROMATS_AT(CLR);
    d.COLORS$KEYS[0] = KROMATS_AT(CLR$STYLE_KEY);

    d.STY_FILE.name = KROMATS_AT(STYLE_FILE_NAME);
    d.STY_FILE.name_length = KROMATS_LENGTH(STYLE_FILE_NAME);
    d.STY_FILE.file_attribute = 4;
    d.STY_FILE.key_count = 0;
    d.STY_FILE.record_length = KROMATS_LENGTH(STY);
    d.STY_FILE.type_descriptor = KROMATS_AT(STY$TYPE);
    d.STY_FILE.record_end = KROMATS_PAST(STY);
    d.STY_FILE.record = KROMATS_AT(STY);

    d.CLR$STYLE_KEY.name = KROMATS_AT(CLR$STYLE_KEY$NAME);
    d.CLR$STYLE_KEY.name_length = KROMATS_LENGTH(CLR$STYLE_KEY$NAME);
    d.CLR$STYLE_KEY.key_attribute = 4;
    d.CLR$STYLE_KEY.component_count = 1;
    d.CLR$STYLE_KEY.components = rt::AddressField(rt::data_address(
        std::uint32_t(offsetof(ProgramData, CLR$STYLE_KEY) + offsetof(rt::KeyControlBlock1, component))));
    d.CLR$STYLE_KEY.component[0] = {1, 0};

    d.SELECT_MODIFY$TCB$QUEUE.line_record = KROMATS_AT(SELECT_MODIFY$QUEUE);
    d.SELECT_MODIFY$TCB$QUEUE.type_descriptor = KROMATS_AT(SELECT_MODIFY$TYPE$QUEUE);
    d.SELECT_MODIFY$TCB$QUEUE.line_length = KROMATS_LENGTH(SELECT_MODIFY$QUEUE);
    d.SELECT_STYLE$TCB$MEMQUEUE.line_record = KROMATS_AT(SELECT_STYLE$MEMQUEUE);
    d.SELECT_STYLE$TCB$MEMQUEUE.type_descriptor = KROMATS_AT(SELECT_STYLE$TYPE$MEMQUEUE);
    d.SELECT_STYLE$TCB$MEMQUEUE.line_length = KROMATS_LENGTH(SELECT_STYLE$MEMQUEUE);
    return d;
}
#undef KROMATS_AT
#undef KROMATS_PAST
#undef KROMATS_LENGTH

// ---- the figures of the layout ------------------------------------------------------

static_assert(alignof(ProgramData) == 1, "the block must have no padding");
static_assert(sizeof(ModuleHeader) == 8 && sizeof(ModuleRecord) == 6 && sizeof(InitialiserRecord) == 7);
static_assert(sizeof(ProgramData::procedure_table) == 42);
static_assert(sizeof(CatalogRecord) == 33 && offsetof(CatalogRecord, DESCRIPTION) == 8);
static_assert(sizeof(StyleLineRecord) == 80 && sizeof(MessageLines) == 135);
static_assert(offsetof(MessageLines, MESSAGE_LINE2) == 45 && offsetof(MessageLines, MESSAGE_LINE3) == 90);
static_assert(sizeof(ElementLine) == 45 && offsetof(ElementLine, DESCRIPTION) == 3 &&
              offsetof(ElementLine, FIFTH) == 43);
static_assert(CatalogDescriptor::size == 47 && StyleLineDescriptor::size == 20 && MessageLinesDescriptor::size == 26 &&
              BrowseLineDescriptor::size == 10 && ElementLineDescriptor::size == 30);
static_assert(offsetof(ProgramData, header) == 0 && offsetof(ProgramData, kromat01$) == 8 &&
              offsetof(ProgramData, kromat05$) == 32 && offsetof(ProgramData, procedure_table) == 38 &&
              offsetof(ProgramData, CLR) == 80);
static_assert(sizeof(rt::FileControlBlock) == 43 && sizeof(rt::KeyControlBlock1) == 25 &&
              sizeof(rt::QueueControlBlock) == 26);

}  // namespace kromats
