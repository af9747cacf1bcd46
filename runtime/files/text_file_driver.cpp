// ZORASCII: the text-file driver (style files). One record per line; see text_file.h for
// how appends and rewrites reach the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "control_block_access.h"
#include "driver_errors.h"
#include "file_names.h"
#include "handle_table.h"
#include "os_file.h"
#include "rewrite_leftovers.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/text_file_content.h"
#include "shared_open.h"
#include "shutdown_commit.h"
#include "text_file.h"

namespace rt {

namespace {
using files::text::TextFile;

// Constant-initialised: the calls made for every line of a file find it without a guard,
// and it outlives every hook that runs at exit.
constinit files::HandleTable<TextFile> open_files(0x5854);
files::HandleTable<TextFile>& table() { return open_files; }

bool stat_of(const std::string& name, struct stat& st) { return !name.empty() && ::stat(name.c_str(), &st) == 0; }

DriverResult open(FileControlBlock& fcb, std::uint32_t mode_bits) {
    if (files::commit_text_files()) return {};
    auto request = files::open_request(fcb, mode_bits);
    if (!request) return {};
    const auto& [name, mode, existing] = *request;
    if (TextFile* open_file = table().find(fcb)) {
        struct stat st {};
        if (stat_of(existing, st) && open_file->is_file(st.st_dev, st.st_ino)) {
            return files::reported(err::already_open, name);
        }
        // The name now holds another file: the old one is closed so reads and writes reach the
        // new one. Its rewrite, if it had one, was committed above: the close cannot fail.
        (void)open_file->close();
        table().erase(fcb);
    }
    if (existing.empty()) return files::reported(err::file_not_found, name);
    auto file = std::make_unique<TextFile>();
    std::uint16_t code = file->open(existing, mode);
    if (code == err::none) {
        files::text::remove_abandoned_rewrites(existing);
        table().insert(fcb, std::move(file));
        files::ensure_shutdown_hook();
    }
    return files::reported(code, name);
}

DriverResult create(FileControlBlock& fcb) {
    std::string name = files::fcb_file_name(fcb);
    if (!files::allowed_name(name)) return files::reported(err::invalid_name, name);
    std::string existing;
    if (auto code = files::find_existing(name, existing)) return files::reported(code, name);
    if (!existing.empty()) return files::reported(err::file_exists, name);
    files::Fd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) return files::reported(files::code_for_errno(errno), name);
    return files::reported(files::sync_directory(), name);
}

DriverResult remove_file(FileControlBlock& fcb) {
    if (files::commit_text_files()) return {};
    std::string name = files::fcb_file_name(fcb);
    if (!files::allowed_name(name)) return files::reported(err::invalid_name, name);
    if (TextFile* open_file = table().find(fcb)) {
        (void)open_file->close();  // nothing left to commit: see above
        table().erase(fcb);
    }
    std::string existing;
    if (auto code = files::find_existing(name, existing)) return files::reported(code, name);
    if (existing.empty()) return files::reported(err::file_not_found, name);
    {
        // A file another open holds is not pulled away from under it; what is not a
        // regular file is not a style file and is left alone.
        files::Fd probe;
        if (auto code = files::open_regular(existing, O_RDONLY, probe)) return files::reported(code, name);
        if (files::held_by_others(probe.get())) return files::reported(err::file_in_use, name);
    }
    if (::unlink(existing.c_str()) != 0) return files::reported(files::code_for_errno(errno), name);
    return files::reported(files::sync_directory(), name);
}

// What a copy or a rename starts with: pending rewrites committed (a failed commit is the
// call's report), then the file's own name and the new one, each a name a style file may
// have. Empty when the call may go on; its result otherwise.
std::optional<DriverResult> two_names(FileControlBlock& fcb, std::string_view target_raw, std::string& source,
                                      std::string& target) {
    if (files::commit_text_files()) return DriverResult{};
    source = files::fcb_file_name(fcb);
    target = files::clean_name({reinterpret_cast<const std::uint8_t*>(target_raw.data()), target_raw.size()});
    if (!files::allowed_name(source)) return files::reported(err::invalid_name, source);
    if (!files::allowed_name(target)) return files::reported(err::invalid_name, target);
    return std::nullopt;
}

DriverResult copy_file(FileControlBlock& fcb, std::string_view target_raw) {
    std::string source, target;
    if (auto refused = two_names(fcb, target_raw, source, target)) return *refused;
    std::string existing_source, existing_target;
    if (auto code = files::find_existing(source, existing_source)) return files::reported(code, source);
    if (existing_source.empty()) return files::reported(err::file_not_found, source);
    if (auto code = files::find_existing(target, existing_target)) return files::reported(code, target);
    // An existing target is kept as it is: it may be another style's file, or the copy
    // made a moment ago under the same name; copying onto the source itself is the same.
    if (!existing_target.empty()) return files::reported(err::none, target);

    files::Fd in;
    if (auto code = files::open_regular(existing_source, O_RDONLY, in)) return files::reported(code, source);
    if (auto code = files::acquire_share(in.get(), files::ShareMode{true, false, false, false})) {
        return files::reported(code, source);
    }
    std::string content;
    if (auto code = files::read_whole(in.get(), content, files::text::max_file_size))
        return files::reported(code, source);
    files::release_share(in.get());
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    return files::reported(files::write_new_file(target, bytes), target);
}

DriverResult rename_file(FileControlBlock& fcb, std::string_view target_raw) {
    std::string source, target;
    if (auto refused = two_names(fcb, target_raw, source, target)) return *refused;
    if (TextFile* open_file = table().find(fcb)) {
        (void)open_file->close();  // nothing left to commit: see above
        table().erase(fcb);
    }
    // Names are matched without regard to case: such a new name already reaches the file.
    if (files::same_name_ignoring_case(source, target)) return files::reported(err::none, target);
    std::string existing, existing_target;
    if (auto code = files::find_existing(target, existing_target)) return files::reported(code, target);
    if (!existing_target.empty()) return files::reported(err::file_exists, target);
    if (auto code = files::find_existing(source, existing)) return files::reported(code, source);
    if (existing.empty()) return files::reported(err::file_not_found, source);
    // Held exclusively while it moves: a file in use stays where it is, and no open can
    // start on the old name between the check and the rename. What is no regular file is
    // no style file and stays where it is.
    files::Fd probe;
    if (auto code = files::open_regular(existing, O_RDONLY, probe)) return files::reported(code, source);
    if (auto code = files::acquire_share(probe.get(), files::ShareMode{true, false, true, true}))
        return files::reported(code, source);
    std::uint16_t code = files::rename_new(existing, target);
    files::release_share(probe.get());
    return files::reported(code, code == err::file_exists ? target : source);
}

TextFile* open_file_of(FileControlBlock& fcb) {
    TextFile* file = table().find(fcb);
    if (!file) files::report(err::not_open, files::fcb_file_name(fcb));
    return file;
}

// The name goes only into a report: the calls made once per line do not build it.
[[gnu::noinline]] DriverResult failed(std::uint16_t code, const FileControlBlock& fcb) {
    return files::reported(code, files::fcb_file_name(fcb));
}
DriverResult reported(std::uint16_t code, const FileControlBlock& fcb) {
    if (code != err::none) [[unlikely]]
        return failed(code, fcb);
    clear_error();
    return {};
}
DriverResult end_of_file(TextFile& file, const FileControlBlock& fcb) {
    bool end = true;
    (void)reported(file.at_end(fcb.record_length.get(), end), fcb);
    return {end ? 1u : 0u, {}};
}

// How a rewrite started, naming the link it would not follow.
DriverResult rewrite_reported(std::uint16_t code, const TextFile& file, const FileControlBlock& fcb) {
    if (code == err::link_not_followed) {
        const std::string& link = file.refused_link();
        return files::reported(code, link, "Link Not Followed: " + link + " is owned by another user");
    }
    return reported(code, fcb);
}

// Every function but those a file's lines go through one by one.
[[gnu::noinline]] DriverResult other_function(std::uint8_t function, FileControlBlock& fcb, const DriverExtra& extra) {
    switch (function) {
    case fn::open: return open(fcb, extra.number);
    case fn::create: return create(fcb);
    case fn::rebuild_keys: return files::reported(err::none, {});
    case fn::file_name: return {0, files::fcb_file_name(fcb)};
    case fn::remove_file: return remove_file(fcb);
    case fn::copy_file: return copy_file(fcb, extra.name);
    case fn::rename_file: return rename_file(fcb, extra.name);
    case fn::close: {
        TextFile* file = open_file_of(fcb);
        if (!file) return {};
        std::uint16_t code = file->close();
        std::string name = file->name();
        table().erase(fcb);
        return files::reported(code, name);
    }
    default: break;
    }
    TextFile* file = open_file_of(fcb);
    if (!file) return {};
    switch (function) {
    case fn::start_reading: return reported(file->start_reading(fcb.record_length.get()), fcb);
    case fn::end_of_file: return end_of_file(*file, fcb);
    case fn::read_next: return reported(file->read_next(files::fcb_record(fcb)), fcb);
    case fn::add_record: return reported(file->append(files::fcb_record(fcb)), fcb);
    case fn::empty_file: return rewrite_reported(file->empty(), *file, fcb);
    default: return reported(err::invalid_function, fcb);
    }
}
}  // namespace

namespace files {
std::uint16_t commit_text_files() {
    std::uint16_t failure = err::none;
    std::string failed;
    table().for_each([&](TextFile& file) {
        if (auto code = file.commit(); code && !failure) {
            failure = code;
            failed = file.name();
        }
    });
    if (failure) report(failure, failed);
    return failure;
}

void close_text_files() {
    table().for_each([](TextFile& file) { (void)file.close(); });
    table().clear();
}
}  // namespace files

std::uint16_t read_text_content(FileControlBlock& fcb, std::string& content) {
    content.clear();
    TextFile* file = open_file_of(fcb);
    if (!file) return error_code();
    (void)reported(file->content(content), fcb);
    return error_code();
}

std::uint16_t rewrite_text_content(FileControlBlock& fcb, std::string_view content) {
    TextFile* file = open_file_of(fcb);
    if (!file) return error_code();
    (void)rewrite_reported(file->empty_to(content), *file, fcb);
    return error_code();
}

DriverResult ZORASCII(std::uint8_t function, FileControlBlock& fcb, const DriverExtra& extra) {
    // The calls made once per line (a Save of a large style makes a hundred thousand) go
    // straight to the open file; the rest, and a block that is not open, go the long way.
    if (function == fn::add_record || function == fn::read_next || function == fn::end_of_file) {
        if (TextFile* file = table().find(fcb)) [[likely]] {
            if (function == fn::add_record) return reported(file->append(files::fcb_record(fcb)), fcb);
            if (function == fn::read_next) return reported(file->read_next(files::fcb_record(fcb)), fcb);
            return end_of_file(*file, fcb);
        }
    }
    return other_function(function, fcb, extra);
}

}  // namespace rt
