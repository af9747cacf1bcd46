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

// Exported data: linker symbols that lie inside the block, each at its datum's offset
// and as long as the datum. The figures come from the block's structure as operands of
// an asm statement ("%c" prints an operand as a bare number); top-level asm takes no
// operands, so the statements stand in a function that is kept but never called. The
// directives define the symbols wherever they are assembled.
#define KROMATS_EXPORTED_DATUM(name)                                      \
    __asm__(".globl " #name "\n.type " #name ", STT_OBJECT\n.size " #name \
            ", %c1\n"                                                     \
            ".set " #name ", kromats$data + %c0\n"                        \
            :                                                             \
            : "i"(offsetof(ProgramData, name)), "i"(sizeof(ProgramData::name)))

namespace {

[[gnu::used, gnu::noinline]] void define_exported_data() {
    KROMATS_EXPORTED_DATUM(kromat01$);
    KROMATS_EXPORTED_DATUM(kromat02$);
    KROMATS_EXPORTED_DATUM(kromat03$);
    KROMATS_EXPORTED_DATUM(kromat04$);
    KROMATS_EXPORTED_DATUM(kromat05$);
    KROMATS_EXPORTED_DATUM(SELECT_MODIFY$QUEUE);
    KROMATS_EXPORTED_DATUM(SELECT_MODIFY$TCB$QUEUE);
    KROMATS_EXPORTED_DATUM(SELECT_MODIFY$TYPE$QUEUE);
    KROMATS_EXPORTED_DATUM(SELECT_STYLE$MEMQUEUE);
    KROMATS_EXPORTED_DATUM(SELECT_STYLE$TCB$MEMQUEUE);
    KROMATS_EXPORTED_DATUM(SELECT_STYLE$TYPE$MEMQUEUE);
}

}  // namespace
#undef KROMATS_EXPORTED_DATUM

}  // namespace kromats
