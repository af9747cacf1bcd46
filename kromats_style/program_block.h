#pragma once
// The program's data block, for the tool: the catalog record, the style line record and
// their file and key control blocks exactly as kromats declares them, attached to the
// runtime so that the drivers resolve the blocks' addresses. The tool runs no procedure
// of the program, so no code is attached.
#include "kromats/program_data.h"
#include "runtime/address.h"

namespace kromats_style {

class ProgramBlock {
public:
    ProgramBlock();   // attaches the block as it starts
    ~ProgramBlock();  // closes what is still open and detaches
    ProgramBlock(const ProgramBlock&) = delete;
    ProgramBlock& operator=(const ProgramBlock&) = delete;
};

// The attached block; only while a ProgramBlock lives.
kromats::ProgramData& block();

// The address of the catalog's key control block, for the driver's key functions.
rt::Address style_key();

}  // namespace kromats_style
