// The six initialisers and the code table through which the procedure table reaches
// them. They have internal linkage: nothing but the table names them.
#include "kromats/live_block.h"
#include "kromats/procedures.h"
#include "runtime/program.h"

namespace kromats {
namespace {

// Leaves CLR and STY blank; everything else keeps its zero bytes.
void INIT_PROGRAM() {
    ProgramData& d = data();
    rt::begin_initialisation();
    rt::clear(rt::bytes_of(d.CLR), d.CLR$TYPE.view(), 0);
    rt::clear(rt::bytes_of(d.STY), d.STY$TYPE.view(), 0);
    rt::end_initialisation();
}

// One per procedure module; they have nothing to do.
void INIT_MODULE_01() {}
void INIT_MODULE_02() {}
void INIT_MODULE_03() {}
void INIT_MODULE_04() {}
void INIT_MODULE_05() {}

// Index i is the code address rt::code_address(i) that procedure table record i+1 holds.
constexpr rt::CodeEntry code_table[initialiser_count] = {
    INIT_PROGRAM, INIT_MODULE_01, INIT_MODULE_02, INIT_MODULE_03, INIT_MODULE_04, INIT_MODULE_05,
};

}  // namespace

rt::ProgramImage program_image() {
    ProgramData& d = data();
    return {rt::bytes_of(d), std::span(code_table)};
}

}  // namespace kromats
