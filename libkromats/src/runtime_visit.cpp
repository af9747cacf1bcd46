/*
 * Maps the runtime's error codes to the API's statuses and carries out a Visit. The constructor
 * takes the process-wide lock, prepares blank control blocks, attaches them and enters the
 * directory; a failure on the way is kept in entered_, which visit() checks before it runs any
 * work. The destructor undoes these steps.
 */
#include "runtime_visit.h"

#include <span>

#include "runtime/address.h"
#include "runtime/directory.h"
#include "runtime/errors.h"

namespace libkromats {
namespace {

std::mutex& runtime_lock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

// A code with no case here, no_record among them, becomes KROMATS_IO_ERROR, so a caller that
// expects the end of the records tests for it first, as list_catalog does.
kromats_status status_of(std::uint16_t code) {
    switch (code) {
    case rt::err::none:
    case rt::err::already_open:
    case rt::err::last_change_moved:
    case rt::err::last_change_unread: return KROMATS_OK;
    case rt::err::file_not_found: return KROMATS_NOT_FOUND;
    case rt::err::too_many_open_files: return KROMATS_TOO_MANY_OPEN_FILES;
    case rt::err::access_denied: return KROMATS_ACCESS_DENIED;
    case rt::err::file_in_use: return KROMATS_IN_USE;
    case rt::err::key_file_invalid: return KROMATS_KEY_FILE_INVALID;
    case rt::err::fatal_file_error: return KROMATS_FILE_UNUSABLE;
    case rt::err::file_too_large: return KROMATS_TOO_LARGE;
    case rt::err::not_regular_file: return KROMATS_NOT_REGULAR_FILE;
    case rt::err::invalid_name: return KROMATS_INVALID_NAME;
    default: return KROMATS_IO_ERROR;
    }
}

Visit::Visit(std::string_view directory) : lock_(runtime_lock()), block_(std::make_unique<VisitBlock>()) {
    block_->program = kromats::initial_program_data();
    block_->program.CLR.STYLE_FILE.blank();
    block_->program.CLR.DESCRIPTION.blank();
    block_->program.STY.STYLES.blank();
    block_->file_name.blank();
    // The name is given as an offset into the block attached below, so file_name must stay inside
    // VisitBlock.
    block_->program.STY_FILE.name = rt::AddressField(rt::data_address(std::uint32_t(offsetof(VisitBlock, file_name))));
    block_->program.STY_FILE.name_length = rt::U16(std::uint16_t(sizeof block_->file_name.chars));
    // Returning here leaves nothing attached and inside_ false, so the destructor neither changes
    // directory nor detaches.
    if (return_to_.held() != rt::err::none) {
        entered_ = KROMATS_WORKING_DIRECTORY;
        return;
    }
    rt::ProgramMemory::attach({std::span(reinterpret_cast<std::uint8_t*>(block_.get()), sizeof(VisitBlock)), {}});
    rt::clear_error();
    entered_ = status_of(rt::enter_directory(directory));
    inside_ = entered_ == KROMATS_OK;
}

kromats_status Visit::leave() {
    if (!inside_) return KROMATS_OK;
    // Cleared before the attempt, so the destructor does not try again after an explicit leave,
    // even a failed one.
    inside_ = false;
    return return_to_.return_to() == rt::err::none ? KROMATS_OK : KROMATS_WORKING_DIRECTORY;
}

// lock_ is the first member and so destroyed last: the next visit starts only after this block is
// detached and freed.
Visit::~Visit() {
    (void)leave();
    if (rt::ProgramMemory::attached()) rt::ProgramMemory::detach();
    rt::clear_error();
}

}  // namespace libkromats
