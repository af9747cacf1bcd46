// ZORRTM21: the indexed-file driver (the catalog); this file maps the driver functions
// onto CatalogFile (catalog_file.cpp), whose files are laid out in catalog_format.h.
// The design (the log, the key file as its checkpoint, the open's checks) is in docs/catalog-file.md.
#include <sys/stat.h>

#include <memory>

#include "catalog_file.h"
#include "control_block_access.h"
#include "driver_errors.h"
#include "file_names.h"
#include "handle_table.h"
#include "rewrite_leftovers.h"
#include "runtime/catalog_stamp.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "shared_open.h"
#include "shutdown_commit.h"

namespace rt {

namespace {
using files::catalog::CatalogFile;
using files::catalog::Layout;

files::HandleTable<CatalogFile>& table() {
    static files::HandleTable<CatalogFile> instance(0x4943);
    return instance;
}

std::optional<Layout> layout_of(const FileControlBlock& fcb) {
    auto key = files::first_key_field(fcb);
    if (!key || fcb.record_length.get() == 0 || fcb.record.address().is_null()) return std::nullopt;
    return Layout{fcb.record_length.get(), key->position, key->length};
}

std::uint16_t fail(std::uint16_t code, const FileControlBlock& fcb) {
    return files::report(code, files::fcb_file_name(fcb));
}

// The code of a call on the file, with what the file noted about it (the file it
// concerned, a more telling text).
std::uint16_t fail(std::uint16_t code, const FileControlBlock& fcb, const CatalogFile& file) {
    const std::string& noted = file.noted_file();
    return files::report(code, noted.empty() ? files::fcb_file_name(fcb) : noted, file.noted_text());
}

bool keeps_open(std::uint16_t code) {
    return code == err::none || code == err::key_file_invalid || code == err::last_change_moved ||
           code == err::last_change_unread;
}

DriverResult open(FileControlBlock& fcb, std::uint32_t mode_bits) {
    auto request = files::open_request(fcb, mode_bits);
    if (!request) return {};
    const auto& [name, mode, existing] = *request;
    auto layout = layout_of(fcb);
    if (CatalogFile* open_file = table().find(fcb)) {
        struct stat st {};
        bool same = !existing.empty() && ::stat(existing.c_str(), &st) == 0 && open_file->is_file(st.st_dev, st.st_ino);
        if (same && open_file->just_created() && layout) {
            // The first open after create takes over the file create made and still holds.
            std::uint16_t code = open_file->open(existing, *layout, mode);
            fail(code, fcb, *open_file);
            if (!keeps_open(code)) table().erase(fcb);
            return {};
        }
        if (same && open_file->keys_valid()) return files::reported(err::already_open, name);
        // Open on another file (or only half open after a key failure): start again on the name
        // it holds now. Its data file holds every change, so a key file its close could not
        // write is only replayed further when that file is opened again.
        (void)open_file->close();
        table().erase(fcb);
    }
    if (existing.empty()) return files::reported(err::file_not_found, name);
    if (!layout) return files::reported(err::fatal_file_error, name);
    auto file = std::make_unique<CatalogFile>();
    std::uint16_t code = file->open(existing, *layout, mode);
    fail(code, fcb, *file);
    DriverResult result;
    if (code == err::last_change_unread) result.value = std::uint32_t(file->unread_entry());
    if (keeps_open(code)) {
        // The temporaries of a create or a checkpoint whose process was killed.
        files::text::remove_abandoned_rewrites(existing);
        files::text::remove_abandoned_rewrites(CatalogFile::key_file_name(existing));
        table().insert(fcb, std::move(file));
        files::ensure_shutdown_hook();
    }
    return result;
}

DriverResult create(FileControlBlock& fcb, std::uint64_t stamp = 0) {
    std::string name = files::fcb_file_name(fcb);
    if (!files::allowed_name(name)) return files::reported(err::invalid_name, name);
    auto layout = layout_of(fcb);
    if (!layout) return files::reported(err::fatal_file_error, name);
    std::string existing;
    if (auto code = files::find_existing(name, existing)) return files::reported(code, name);
    if (!existing.empty()) return files::reported(err::file_exists, name);
    auto file = std::make_unique<CatalogFile>();
    std::uint16_t code = file->create(name, *layout, stamp);
    fail(code, fcb, *file);
    if (code == err::none) {
        // Held until the block's open takes it over (or its close lets it go).
        // (Its close writes a lagging key file at best: the data file holds every change.)
        if (CatalogFile* previous = table().find(fcb)) (void)previous->close();
        table().erase(fcb);
        table().insert(fcb, std::move(file));
        files::ensure_shutdown_hook();
    }
    return {};
}

// The open file of the block, ready for record work; null after reporting why not.
CatalogFile* usable(FileControlBlock& fcb) {
    CatalogFile* file = table().find(fcb);
    if (!file || file->just_created()) {
        fail(err::not_open, fcb);
        return nullptr;
    }
    if (!file->keys_valid()) {
        fail(err::key_file_invalid, fcb);
        return nullptr;
    }
    if (auto code = file->refresh()) {
        fail(code, fcb);
        return nullptr;
    }
    return file;
}

DriverResult read_along_key(FileControlBlock& fcb, CatalogFile::Seek how) {
    if (CatalogFile* file = usable(fcb)) fail(file->read(how, files::fcb_record(fcb)), fcb);
    return {};
}
}  // namespace

namespace files {
void create_catalog_with_stamp(FileControlBlock& fcb, std::uint64_t stamp) { (void)rt::create(fcb, stamp ? stamp : 1); }

void commit_catalogs() {
    // Best effort: every change is in the data file already, and a key file left behind
    // is replayed (or rebuilt) on the next open; at the end of the program no one is left
    // to tell.
    table().for_each([](CatalogFile& file) { (void)file.checkpoint(); });
}
}  // namespace files

DriverResult ZORRTM21(std::uint8_t function, FileControlBlock& fcb, const DriverExtra& extra) {
    switch (function) {
    case fn::open: return open(fcb, extra.number);
    case fn::create: return create(fcb);
    case fn::file_name: return {0, files::fcb_file_name(fcb)};
    case fn::close: {
        CatalogFile* file = table().find(fcb);
        if (!file) return files::reported(err::not_open, files::fcb_file_name(fcb));
        // A file only created lets go of what create held; the block was never open.
        const bool was_open = !file->just_created();
        std::uint16_t code = file->close();
        table().erase(fcb);
        fail(was_open ? code : err::not_open, fcb);
        return {};
    }
    case fn::rebuild_keys: {
        CatalogFile* file = table().find(fcb);
        if (!file || file->just_created()) return files::reported(err::not_open, files::fcb_file_name(fcb));
        // The rebuild rewrites only the key file from the data; it still needs the file
        // to itself as far as writers go, which every mode with write access and deny-write gives.
        if (!file->mode().write || !file->mode().deny_write)
            return files::reported(err::file_in_use, files::fcb_file_name(fcb));
        fail(file->rebuild(), fcb, *file);
        return {};
    }
    case fn::record_count: {
        CatalogFile* file = usable(fcb);
        if (!file) return {};
        fail(err::none, fcb);
        return {file->count(), {}};
    }
    case fn::key_position: {
        CatalogFile* file = usable(fcb);
        if (!file) return {};
        fail(err::none, fcb);
        auto position = file->current_position();
        return {0, position ? number_text(std::int32_t(*position + 1)) : std::string()};
    }
    case fn::duplicate_check: {
        CatalogFile* file = usable(fcb);
        if (!file) return {};
        fail(err::none, fcb);
        return {file->contains(files::fcb_record(fcb)) ? 1u : 0u, {}};
    }
    case fn::add_record:
        if (CatalogFile* file = usable(fcb)) fail(file->add(files::fcb_record(fcb)), fcb, *file);
        return {};
    case fn::update_record:
        if (CatalogFile* file = usable(fcb)) fail(file->update(files::fcb_record(fcb)), fcb, *file);
        return {};
    case fn::delete_record:
        if (CatalogFile* file = usable(fcb)) fail(file->remove(), fcb, *file);
        return {};
    case fn::forget_current:
        // Ends an abandoned edit: the record being edited is no longer the current one.
        if (CatalogFile* file = usable(fcb)) {
            file->forget_current();
            fail(err::none, fcb);
        }
        return {};
    case fn::key_first: return read_along_key(fcb, CatalogFile::Seek::first);
    case fn::key_last: return read_along_key(fcb, CatalogFile::Seek::last);
    case fn::key_next: return read_along_key(fcb, CatalogFile::Seek::next);
    case fn::key_previous: return read_along_key(fcb, CatalogFile::Seek::previous);
    case fn::key_seek: return read_along_key(fcb, CatalogFile::Seek::at_or_after);
    default: fail(err::invalid_function, fcb); return {};
    }
}

}  // namespace rt
