#pragma once
// The program's live data block and its entry point: defined by the program module, so
// only what links the program (kromats_program) uses them.
#include <cstdint>
#include <span>
#include <string_view>

#include "kromats/program_data.h"
#include "runtime/address.h"

namespace kromats {

// The live block.
ProgramData& data();

// The emulated address of a member of the live block, through rt::ProgramMemory (so
// only while the image is attached, i.e. inside rt::start; it aborts otherwise).
rt::Address address_of(const void* member);

// The program image handed to rt::start: the block and the table of code entry points
// (INIT_PROGRAM, then the five INIT_MODULE), reached through the procedure table.
rt::ProgramImage program_image();

// The exported procedures by name; referencing them here also keeps every one of them
// in the linked program.
struct ExportedProcedure {
    std::string_view name;
    void (*entry)();  // cast back to the procedure's own type before calling
};
std::span<const ExportedProcedure> exported_procedures();

// The entry point: hands the module header to rt::start and returns -1 (16-bit) when
// start returns. rt::exit_status() then holds start's status.
std::int16_t program_entry();

}  // namespace kromats
