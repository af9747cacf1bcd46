/*
 * Reads, rewrites, creates, copies and removes style files through the ZORASCII driver. The driver
 * calls share one control block and one line record in the program block, so a ProgramBlock must
 * be alive, one style file is open at a time, and name_block comes before the call that opens or
 * names a file. Results arrive in the runtime's error state, which has to be turned into a refusal
 * before the next call clears it.
 */
#include "style_files.h"

#include "display_text.h"
#include "driver_refusal.h"
#include "program_block.h"
#include "runtime/directory.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/text_file_content.h"

namespace kromats_style {
namespace {

rt::FileControlBlock& style_block() { return block().STY_FILE; }

// Points the style block at the file: the driver reads its name from STYLE_FILE_NAME.
void name_block(std::string_view file) { block().STYLE_FILE_NAME = file; }

[[nodiscard]] std::uint16_t call(std::uint8_t function, std::uint32_t number = 0, std::string_view name = {}) {
    // Cleared first, so that the code returned belongs to this call and not to an earlier failure.
    rt::clear_error();
    rt::ZORASCII(function, style_block(), {number, {}, name});  // the result is in the error state
    return rt::error_code();
}

[[nodiscard]] std::uint16_t close_block() { return call(rt::fn::close); }

// Why the last driver call failed, with the file it left open closed.
Refusal refused_and_closed() {
    // Taken before the close, whose own call clears the error state and would lose the reason.
    Refusal why = driver_refusal();
    (void)close_block();
    return why;
}

// Empties the open file and appends the lines; the rewrite reaches the file whole on the
// close, and not at all when a line failed.
Done write_lines(std::span<const std::string> lines) {
    if (call(rt::fn::empty_file) != rt::err::none) return refused_and_closed();
    for (const std::string& line : lines) {
        // The driver adds the record it finds in this shared buffer, so the line must be in place
        // before the call.
        block().STY.STYLES = line;
        if (call(rt::fn::add_record) != rt::err::none) return refused_and_closed();
    }
    if (close_block() != rt::err::none) return driver_refusal();
    return {};
}

// True also when the lookup itself fails, with that refusal in why, so a caller goes on only when
// the name was found free.
bool taken(std::string_view file, Refusal& why) {
    Outcome<std::string> on_disk = style_file_on_disk(file);
    if (!on_disk) {
        why = on_disk.take_refusal();
        return true;
    }
    if (on_disk->empty()) return false;
    why = {shown_name(*on_disk) + " already exists"};
    return true;
}

}  // namespace

std::string style_file_name(std::string_view style) { return std::string(style) + ".sty"; }

// An empty name means that no such file exists; a refusal means that the lookup failed.
Outcome<std::string> style_file_on_disk(std::string_view file) {
    std::string found;
    if (rt::name_on_disk(file, found) != rt::err::none) return driver_refusal();
    return found;
}

Outcome<std::vector<std::string>> read_style_file(std::string_view file) {
    name_block(file);
    if (call(rt::fn::open, rt::open_mode::shared_read) != rt::err::none) return driver_refusal();
    std::vector<std::string> lines;
    if (call(rt::fn::start_reading) != rt::err::none) return refused_and_closed();
    for (;;) {
        // The driver is called directly because the answer is its return value, which call()
        // drops. One error check serves both steps: a failed end test skips the read and keeps its
        // own code.
        rt::clear_error();
        const bool end = rt::ZORASCII(rt::fn::end_of_file, style_block(), {}).value != 0;
        if (rt::error_code() == rt::err::none && !end) (void)call(rt::fn::read_next);
        if (rt::error_code() != rt::err::none) return refused_and_closed();
        if (end) break;
        lines.emplace_back(block().STY.STYLES.view());
    }
    if (close_block() != rt::err::none) return driver_refusal();
    return lines;
}

Done rewrite_style_file(std::string_view file, std::span<const std::string> lines) {
    name_block(file);
    if (call(rt::fn::open, rt::open_mode::normal) != rt::err::none) return driver_refusal();
    return write_lines(lines);
}

// The callback runs while the file is open in the shared block, so it must not use the functions
// here that name or open another file. If it refuses, the file is closed with nothing rewritten.
Done change_style_file(std::string_view file, const std::function<Outcome<std::string>(std::string_view)>& change) {
    name_block(file);
    if (call(rt::fn::open, rt::open_mode::normal) != rt::err::none) return driver_refusal();
    std::string content;
    if (rt::read_text_content(style_block(), content) != rt::err::none) return refused_and_closed();
    const Outcome<std::string> changed = change(content);
    if (!changed) {
        (void)close_block();
        return changed.take_refusal();
    }
    if (rt::rewrite_text_content(style_block(), *changed) != rt::err::none) return refused_and_closed();
    if (close_block() != rt::err::none) return driver_refusal();
    return {};
}

Done create_style_file(std::string_view file, std::span<const std::string> lines) {
    if (Refusal why; taken(file, why)) return why;
    name_block(file);
    if (call(rt::fn::create) != rt::err::none) return driver_refusal();
    Done written = call(rt::fn::open, rt::open_mode::normal) == rt::err::none ? write_lines(lines) : driver_refusal();
    // write_lines has closed the file by now, and the reason is already held in written, so the
    // removal may clear the error state. No half-made style file stays behind to block a second
    // attempt.
    if (!written) (void)remove_style_file(file);
    return written;
}

Done copy_style_file(std::string_view from, std::string_view to) {
    // The driver keeps a target that is there already and reports success: that file
    // would pass for the copy.
    if (Refusal why; taken(to, why)) return why;
    // The block names the source; the target travels as the call's name argument.
    name_block(from);
    if (call(rt::fn::copy_file, 0, to) != rt::err::none) return driver_refusal();
    return {};
}

Done remove_style_file(std::string_view file) {
    name_block(file);
    if (call(rt::fn::remove_file) != rt::err::none) return driver_refusal();
    return {};
}

}  // namespace kromats_style
