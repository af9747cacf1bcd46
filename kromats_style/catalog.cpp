#include "catalog.h"

#include "display_text.h"
#include "driver_refusal.h"
#include "output.h"
#include "program_block.h"
#include "runtime/drivers.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "style_names.h"

namespace kromats_style {
namespace {

rt::FileControlBlock& colors() { return block().COLORS; }

std::uint32_t last_value = 0;  // the driver's result value of the last call

[[nodiscard]] std::uint16_t call(std::uint8_t function, std::uint32_t number = 0) {
    rt::clear_error();
    last_value = rt::ZORRTM21(function, colors(), {number, style_key(), {}}).value;
    return rt::error_code();
}

std::uint32_t mode_of(CatalogUse use) {
    return use == CatalogUse::read ? rt::open_mode::shared_read : rt::open_mode::normal;
}

StyleRecord current_record() { return {block().CLR.STYLE_FILE.clipped(), block().CLR.DESCRIPTION.clipped()}; }

// The key is rebuilt from the data, as kromats does after its message; that needs the
// catalog to itself.
Done rebuild_key(std::uint32_t mode) {
    note("COLORS: Key file is invalid: rebuilding it");
    // The open reports the invalid key again and leaves the block ready for the rebuild;
    // any other failure (another process has the catalog open) is the reason to give.
    if (const std::uint16_t code = call(rt::fn::open, rt::open_mode::exclusive);
        code != rt::err::none && code != rt::err::key_file_invalid)
        return driver_refusal();
    if (call(rt::fn::rebuild_keys) != rt::err::none) {
        Refusal why = driver_refusal();
        (void)call(rt::fn::close);
        return why;
    }
    (void)call(rt::fn::close);
    if (call(rt::fn::open, mode) != rt::err::none) return driver_refusal();
    return {};
}

}  // namespace

std::string unread_change_text(std::uint32_t offset) {
    return "the last change (the entry at offset " + std::to_string(offset) +
           ") is damaged and is left out; kromats, import or copy moves it aside";
}

Outcome<Catalog> Catalog::open(CatalogUse use, bool create_missing) {
    const std::uint32_t mode = mode_of(use);
    std::uint16_t code = call(rt::fn::open, mode);
    if (code == rt::err::file_not_found && create_missing) {
        if (call(rt::fn::create) != rt::err::none) return driver_refusal();
        code = call(rt::fn::open, mode);
    }
    if (code == rt::err::key_file_invalid) {
        if (Done rebuilt = rebuild_key(mode); !rebuilt) return rebuilt.take_refusal();
        code = rt::error_code();
    }
    if (code == rt::err::last_change_moved) {
        // Open without the damaged last change; the driver's text says where its bytes went.
        note(driver_refusal().message);
        code = rt::err::none;
    }
    std::optional<std::uint32_t> unread;
    if (code == rt::err::last_change_unread) {
        // A reader leaves the damaged last change where it is, for the next writer.
        unread = last_value;
        note("COLORS: " + unread_change_text(*unread));
        code = rt::err::none;
    }
    if (code != rt::err::none && code != rt::err::already_open) return driver_refusal();
    Catalog opened;
    opened.unread_change_ = unread;
    return opened;
}

Catalog::~Catalog() {
    if (open_) (void)close();
}

Done Catalog::close() {
    if (!std::exchange(open_, false)) return {};
    if (call(rt::fn::close) != rt::err::none) return driver_refusal();
    return {};
}

Outcome<std::vector<StyleRecord>> Catalog::styles() {
    std::vector<StyleRecord> records;
    for (std::uint16_t code = call(rt::fn::key_first); code != rt::err::no_record; code = call(rt::fn::key_next)) {
        if (code != rt::err::none) return driver_refusal();
        records.push_back(current_record());
    }
    return records;
}

Outcome<std::optional<StyleRecord>> Catalog::find(std::string_view name) {
    // A name longer than the field would be cut by the record and reach another style.
    if (name.empty() || name.size() > max_name_length) return std::optional<StyleRecord>();
    block().CLR.STYLE_FILE = name;
    const std::uint16_t code = call(rt::fn::key_seek);
    if (code == rt::err::no_record) return std::optional<StyleRecord>();
    if (code != rt::err::none) return driver_refusal();
    StyleRecord found = current_record();
    if (rt::compare_texts(rt::upper_case(found.name), rt::upper_case(name)) != 0) return std::optional<StyleRecord>();
    return std::optional<StyleRecord>(std::move(found));
}

Done Catalog::add(const StyleRecord& record) {
    block().CLR.STYLE_FILE = record.name;
    block().CLR.DESCRIPTION = record.description;
    const std::uint16_t code = call(rt::fn::add_record);
    if (code == rt::err::duplicate_key) return Refusal{shown_name(record.name) + " is already in the catalog"};
    if (code != rt::err::none) return driver_refusal();
    return {};
}

}  // namespace kromats_style
