// The live global data block, and the exported names of the data inside it.
#include "kromats/live_block.h"

#include "kromats/procedures.h"
#include "runtime/address.h"

namespace kromats {
namespace {

// The assembler name lets the exported names below be defined as offsets into the block.
constinit ProgramData block __asm__("kromats$data") = initial_program_data();

}  // namespace

ProgramData& data() { return block; }

rt::Address address_of(const void* member) { return rt::ProgramMemory::address_of(member); }

std::span<const ExportedProcedure> exported_procedures() {
    using Entry = void (*)();
    static const ExportedProcedure table[] = {
        {"CREATE_SCHEME", reinterpret_cast<Entry>(&CREATE_SCHEME)},
        {"ADD_STYLE", &ADD_STYLE},
        {"SELECT_STYLE", &SELECT_STYLE},
        {"SELECT_COLOR", reinterpret_cast<Entry>(&SELECT_COLOR)},
        {"SELECT_MODIFY", &SELECT_MODIFY},
    };
    return table;
}

// Exported data: linker symbols that lie inside the block, with the size of their datum.
// The offsets are spelled out for the assembler and checked against the layout below.
#define KROMATS_EXPORTED_DATA(X)          \
    X(kromat01$, 8, 6)                    \
    X(kromat02$, 14, 6)                   \
    X(kromat03$, 20, 6)                   \
    X(kromat04$, 26, 6)                   \
    X(kromat05$, 32, 6)                   \
    X(SELECT_MODIFY$QUEUE, 389, 40)       \
    X(SELECT_MODIFY$TCB$QUEUE, 741, 26)   \
    X(SELECT_MODIFY$TYPE$QUEUE, 567, 10)  \
    X(SELECT_STYLE$MEMQUEUE, 429, 45)     \
    X(SELECT_STYLE$TCB$MEMQUEUE, 767, 26) \
    X(SELECT_STYLE$TYPE$MEMQUEUE, 577, 30)

#define KROMATS_CHECK(name, offset, size) \
    static_assert(offsetof(ProgramData, name) == (offset) && sizeof(ProgramData::name) == (size), #name);
KROMATS_EXPORTED_DATA(KROMATS_CHECK)
#undef KROMATS_CHECK

#define KROMATS_SYMBOL(name, offset, size) \
    ".globl " #name                        \
    "\n"                                   \
    ".type " #name                         \
    ", STT_OBJECT\n"                       \
    ".size " #name ", " #size              \
    "\n"                                   \
    ".set " #name ", kromats$data + " #offset "\n"
asm(KROMATS_EXPORTED_DATA(KROMATS_SYMBOL));
#undef KROMATS_SYMBOL
#undef KROMATS_EXPORTED_DATA

}  // namespace kromats
