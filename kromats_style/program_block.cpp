#include "program_block.h"

#include <cstdint>
#include <span>

#include "runtime/program.h"

namespace kromats_style {
namespace {

kromats::ProgramData the_block = kromats::initial_program_data();

}  // namespace

ProgramBlock::ProgramBlock() {
    the_block = kromats::initial_program_data();
    // The records start blank, as INIT_PROGRAM leaves them in kromats.
    the_block.CLR.STYLE_FILE.blank();
    the_block.CLR.DESCRIPTION.blank();
    the_block.STY.STYLES.blank();
    rt::ProgramMemory::attach({rt::bytes_of(the_block), {}});
}

ProgramBlock::~ProgramBlock() {
    // Pending rewrites and key checkpoints reach the disk as at any end of the program.
    rt::run_shutdown_hooks();
    rt::ProgramMemory::detach();
}

kromats::ProgramData& block() { return the_block; }

rt::Address style_key() { return rt::ProgramMemory::address_of(&the_block.CLR$STYLE_KEY); }

}  // namespace kromats_style
