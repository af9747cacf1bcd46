#pragma once
// The runtime's drivers, reached from a library: they work on control blocks in the data
// block attached to the runtime, report through the runtime's error state and reach files
// only in the current directory. All three belong to the process, so a visit holds a lock
// for the whole call, attaches a data block of its own, enters the caller's directory and
// goes back to the directory it was called from before it ends.
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "kromats.h"
#include "kromats/program_data.h"
#include "runtime/directory.h"
#include "runtime/text.h"

namespace libkromats {

// The program's control blocks, with room for a file name longer than the program's
// 20-character STYLE_FILE_NAME: the style file's block names this text instead.
struct VisitBlock {
    kromats::ProgramData program;
    rt::FixedText<255> file_name;
};

// The status of a runtime error code; 0 and the codes that count as a successful open
// give KROMATS_OK.
kromats_status status_of(std::uint16_t code);

class Visit {
public:
    explicit Visit(std::string_view directory);  // locks, attaches a fresh block, enters
    ~Visit();                                    // leaves (if not yet), detaches, unlocks
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;

    kromats_status entered() const { return entered_; }
    VisitBlock& block() { return *block_; }
    // Back to the directory the call came from: KROMATS_WORKING_DIRECTORY when that failed.
    kromats_status leave();

private:
    std::unique_lock<std::mutex> lock_;
    std::unique_ptr<VisitBlock> block_;
    rt::HeldDirectory return_to_;  // after the lock: no other visit is in a directory of its own
    bool inside_ = false;
    kromats_status entered_ = KROMATS_OK;
};

// Runs work(block) with the drivers working in `directory`: work's status, or why the
// directory could not be entered or left again.
template <class Work>
kromats_status visit(std::string_view directory, Work&& work) {
    Visit v(directory);
    if (v.entered() != KROMATS_OK) return v.entered();
    const kromats_status done = work(v.block());
    const kromats_status left = v.leave();
    return done != KROMATS_OK ? done : left;
}

// Runs `undo` when the scope ends, however it ends: a file the drivers opened for a call is
// closed even when taking in its lines runs out of memory, or the host would keep it open.
template <class Undo>
class AtScopeEnd {
public:
    explicit AtScopeEnd(Undo undo) : undo_(std::move(undo)) {}
    ~AtScopeEnd() { undo_(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    Undo undo_;
};

// Runs fill(block, made) on a new T with the drivers in `directory`, and hands it to *out
// only when that succeeded.
template <class T, class Fill>
kromats_status read_into(std::string_view directory, T** out, Fill&& fill) {
    auto made = std::make_unique<T>();
    const kromats_status status = visit(directory, [&](VisitBlock& b) { return fill(b, *made); });
    if (status != KROMATS_OK) return status;
    *out = made.release();
    return KROMATS_OK;
}

// The status of an entry point's work, with no exception let through the C API.
template <class Work>
kromats_status without_exceptions(Work&& work) noexcept {
    try {
        return work();
    } catch (const std::bad_alloc&) { return KROMATS_OUT_OF_MEMORY; } catch (...) {
        return KROMATS_IO_ERROR;
    }
}

}  // namespace libkromats
