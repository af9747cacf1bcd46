#pragma once
// The catalog COLORS through the indexed-file driver ZORRTM21, with its open modes: a
// reading open works beside anyone, a running kromats included; an open to change it is
// the one kromats makes and is refused while another process has the catalog open.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outcome.h"

namespace kromats_style {

// A record of the catalog, its texts in code page 437 without trailing blanks.
struct StyleRecord {
    std::string name;
    std::string description;
    friend bool operator==(const StyleRecord&, const StyleRecord&) = default;
};

enum class CatalogUse {
    read,    // shared: others may do anything
    change,  // read and write, others may not write
};

class Catalog {
public:
    // Opens COLORS in the current directory. A missing catalog is created (empty) when
    // create_missing says so, as kromats creates it; a damaged key is rebuilt as kromats
    // rebuilds it, which needs the catalog to itself.
    static Outcome<Catalog> open(CatalogUse use, bool create_missing);

    Catalog(Catalog&& other) noexcept
        : open_(std::exchange(other.open_, false)), unread_change_(other.unread_change_) {}
    Catalog& operator=(Catalog&&) = delete;
    ~Catalog();

    // Every record in key order.
    Outcome<std::vector<StyleRecord>> styles();
    // The record of a name, letter case ignored as the key ignores it; nothing when there is none.
    Outcome<std::optional<StyleRecord>> find(std::string_view name);
    // Adds a record; a name already there (in any letter case) is refused.
    Done add(const StyleRecord& record);
    // Closes the catalog; what it could not write is refused.
    Done close();

    // A reading open leaves out a damaged last change that its key file does not cover
    // (and says so on standard error): the offset of its entry.
    std::optional<std::uint32_t> unread_change() const { return unread_change_; }

private:
    Catalog() : open_(true) {}
    bool open_;
    std::optional<std::uint32_t> unread_change_;
};

// What a reading open says of the damaged last change at `offset`.
std::string unread_change_text(std::uint32_t offset);

}  // namespace kromats_style
