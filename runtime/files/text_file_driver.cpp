// ZORASCII: the text-file driver (style files). One record per line; see text_file.h for
// how appends and rewrites reach the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "control_block_access.h"
#include "driver_errors.h"
#include "file_names.h"
#include "handle_table.h"
#include "os_file.h"
#include "rewrite_leftovers.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "shared_open.h"
#include "shutdown_commit.h"
#include "text_file.h"

namespace rt {

namespace {
using files::text::TextFile;

files::HandleTable<TextFile>& table() {
    static files::HandleTable<TextFile> instance(0x5854);
    return instance;
}

bool stat_of(const std::string& name, struct stat& st) { return !name.empty() && ::stat(name.c_str(), &st) == 0; }

DriverResult open(FileControlBlock& fcb, std::uint32_t mode_bits) {
    files::commit_text_files();  // a rewrite still pending is committed on the next open
    auto request = files::open_request(fcb, mode_bits);
    if (!request) return {};
    const auto& [name, mode, existing] = *request;
    if (TextFile* open_file = table().find(fcb)) {
        struct stat st {};
        if (stat_of(existing, st) && open_file->is_file(st.st_dev, st.st_ino)) {
            return files::report(err::already_open, name), DriverResult{};
        }
        // The name now holds another file: the old one is closed so reads and writes reach the new one.
        open_file->close();
        table().erase(fcb);
    }
    if (existing.empty()) return files::report(err::file_not_found, name), DriverResult{};
    auto file = std::make_unique<TextFile>();
    std::uint16_t code = file->open(existing, mode);
    if (code == err::none) {
        files::text::remove_abandoned_rewrites(existing);
        table().insert(fcb, std::move(file));
        files::ensure_shutdown_hook();
    }
    files::report(code, name);
    return {};
}

DriverResult create(FileControlBlock& fcb) {
    std::string name = files::fcb_file_name(fcb);
    if (!files::allowed_name(name)) return files::report(err::invalid_name, name), DriverResult{};
    std::string existing;
    if (auto code = files::find_existing(name, existing)) return files::report(code, name), DriverResult{};
    if (!existing.empty()) return files::report(err::file_exists, name), DriverResult{};
    files::Fd fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) return files::report(files::code_for_errno(errno), name), DriverResult{};
    files::report(files::sync_directory(), name);
    return {};
}

DriverResult remove_file(FileControlBlock& fcb) {
    files::commit_text_files();
    std::string name = files::fcb_file_name(fcb);
    if (!files::allowed_name(name)) return files::report(err::invalid_name, name), DriverResult{};
    if (TextFile* open_file = table().find(fcb)) {
        open_file->close();
        table().erase(fcb);
    }
    std::string existing;
    if (auto code = files::find_existing(name, existing)) return files::report(code, name), DriverResult{};
    if (existing.empty()) return files::report(err::file_not_found, name), DriverResult{};
    {
        // A file another open holds is not pulled away from under it; what is not a
        // regular file is not a style file and is left alone.
        files::Fd probe;
        if (auto code = files::open_regular(existing, O_RDONLY, probe))
            return files::report(code, name), DriverResult{};
        if (files::held_by_others(probe.get())) return files::report(err::file_in_use, name), DriverResult{};
    }
    if (::unlink(existing.c_str()) != 0) return files::report(files::code_for_errno(errno), name), DriverResult{};
    files::report(files::sync_directory(), name);
    return {};
}

DriverResult copy_file(FileControlBlock& fcb, std::string_view target_raw) {
    files::commit_text_files();
    std::string source = files::fcb_file_name(fcb);
    std::string target =
        files::clean_name({reinterpret_cast<const std::uint8_t*>(target_raw.data()), target_raw.size()});
    if (!files::allowed_name(source)) return files::report(err::invalid_name, source), DriverResult{};
    if (!files::allowed_name(target)) return files::report(err::invalid_name, target), DriverResult{};
    std::string existing_source, existing_target;
    if (auto code = files::find_existing(source, existing_source)) return files::report(code, source), DriverResult{};
    if (existing_source.empty()) return files::report(err::file_not_found, source), DriverResult{};
    if (auto code = files::find_existing(target, existing_target)) return files::report(code, target), DriverResult{};
    // An existing target is kept as it is: it may be another style's file, or the copy
    // made a moment ago under the same name; copying onto the source itself is the same.
    if (!existing_target.empty()) return files::report(err::none, target), DriverResult{};

    files::Fd in;
    if (auto code = files::open_regular(existing_source, O_RDONLY, in))
        return files::report(code, source), DriverResult{};
    if (auto code = files::acquire_share(in.get(), files::ShareMode{true, false, false, false})) {
        return files::report(code, source), DriverResult{};
    }
    std::string content;
    if (auto code = files::read_whole(in.get(), content, files::text::max_file_size))
        return files::report(code, source), DriverResult{};
    files::release_share(in.get());
    std::string temp;
    files::Fd out;
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    if (auto code = files::write_temporary(target, bytes, temp, out))
        return files::report(code, target), DriverResult{};
    std::uint16_t code = files::commit_new(temp, target);
    files::report(code == err::file_exists ? err::none : code, target);
    return {};
}

DriverResult rename_file(FileControlBlock& fcb, std::string_view target_raw) {
    files::commit_text_files();
    std::string source = files::fcb_file_name(fcb);
    std::string target =
        files::clean_name({reinterpret_cast<const std::uint8_t*>(target_raw.data()), target_raw.size()});
    if (!files::allowed_name(source)) return files::report(err::invalid_name, source), DriverResult{};
    if (!files::allowed_name(target)) return files::report(err::invalid_name, target), DriverResult{};
    if (TextFile* open_file = table().find(fcb)) {
        open_file->close();
        table().erase(fcb);
    }
    // Names are matched without regard to case: such a new name already reaches the file.
    if (files::same_name_ignoring_case(source, target)) return files::report(err::none, target), DriverResult{};
    std::string existing, existing_target;
    if (auto code = files::find_existing(target, existing_target)) return files::report(code, target), DriverResult{};
    if (!existing_target.empty()) return files::report(err::file_exists, target), DriverResult{};
    if (auto code = files::find_existing(source, existing)) return files::report(code, source), DriverResult{};
    if (existing.empty()) return files::report(err::file_not_found, source), DriverResult{};
    // Held exclusively while it moves: a file in use stays where it is, and no open can
    // start on the old name between the check and the rename. What is no regular file is
    // no style file and stays where it is.
    files::Fd probe;
    if (auto code = files::open_regular(existing, O_RDONLY, probe)) return files::report(code, source), DriverResult{};
    if (auto code = files::acquire_share(probe.get(), files::ShareMode{true, false, true, true}))
        return files::report(code, source), DriverResult{};
    std::uint16_t code = files::rename_new(existing, target);
    files::release_share(probe.get());
    files::report(code, code == err::file_exists ? target : source);
    return {};
}

TextFile* open_file_of(FileControlBlock& fcb) {
    TextFile* file = table().find(fcb);
    if (!file) files::report(err::not_open, files::fcb_file_name(fcb));
    return file;
}
}  // namespace

namespace files {
void commit_text_files() {
    table().for_each([](TextFile& file) {
        if (auto code = file.commit()) report(code, file.name());
    });
}
}  // namespace files

DriverResult ZORASCII(std::uint8_t function, FileControlBlock& fcb, const DriverExtra& extra) {
    switch (function) {
    case fn::open: return open(fcb, extra.number);
    case fn::create: return create(fcb);
    case fn::rebuild_keys: files::report(err::none, {}); return {};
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
        files::report(code, name);
        return {};
    }
    default: break;
    }
    TextFile* file = open_file_of(fcb);
    if (!file) return {};
    std::string name = files::fcb_file_name(fcb);
    switch (function) {
    case fn::start_reading: files::report(file->start_reading(fcb.record_length.get()), name); return {};
    case fn::end_of_file: {
        bool end = true;
        files::report(file->at_end(fcb.record_length.get(), end), name);
        return {end ? 1u : 0u, {}};
    }
    case fn::read_next: files::report(file->read_next(files::fcb_record(fcb)), name); return {};
    case fn::add_record: files::report(file->append(files::fcb_record(fcb)), name); return {};
    case fn::empty_file: files::report(file->empty(), name); return {};
    default: files::report(err::invalid_function, name); return {};
    }
}

}  // namespace rt
