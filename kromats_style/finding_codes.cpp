/*
 * Holds the fixed table that gives each finding code its name, severity and summary. The code's
 * enumeration value is its row number, so code_info indexes without searching, and two
 * compile-time checks guard the table's size and order. Adding or moving a code means changing the
 * enumeration and the table together.
 */
#include "finding_codes.h"

namespace kromats_style {
namespace {

using enum FindingCode;
using enum Severity;

constexpr CodeInfo table[] = {
    {bad_number, "bad-number", error, "A tag, colour or mono field is no number from 0 to 255"},
    {too_few_commas, "too-few-commas", error, "A data line has fewer than three commas"},
    {hidden_data_line, "hidden-data-line", error, "A data line begins with a blank and is read as a comment"},
    {invisible_colour, "invisible-colour", error, "The colour attribute's text is its background's colour"},
    {invisible_mono, "invisible-mono", warning, "The mono attribute shows nothing on a monochrome display"},
    {low_contrast, "low-contrast", warning, "The colour attribute's contrast is below the ratio asked for"},
    {duplicate_tag, "duplicate-tag", warning, "Another element of the style has the same tag"},
    {missing_style_file, "missing-style-file", error, "A style of the catalog has no style file"},
    {unreadable_file, "unreadable-file", error, "A style file cannot be looked for or read"},
    {unlisted_directory, "unlisted-directory", error, "The directory cannot be listed"},
    {orphan_file, "orphan-file", warning, "No style of the catalog names this style file"},
    {unknown_style, "unknown-style", error, "A style named to check is not in the catalog"},
    {other_hard_links, "other-hard-links", warning, "The style file has other hard links, which a Save splits off"},
    {damaged_catalog_entry, "damaged-catalog-entry", error, "An entry of the catalog is damaged"},
};

// Measured by the last code, so a code added after damaged_catalog_entry must take its place in
// this line.
static_assert(std::size(table) == std::size_t(damaged_catalog_entry) + 1, "one row per code");

constexpr bool in_order() {
    // Swapping two rows keeps the count right but would give both codes the other's name and
    // severity; this stops the build instead.
    for (std::size_t i = 0; i < std::size(table); ++i)
        if (std::size_t(table[i].code) != i) return false;
    return true;
}
static_assert(in_order(), "the rows in the order of the codes");

}  // namespace

// The table has static storage, so the span and the references from code_info stay valid for the
// whole run.
std::span<const CodeInfo> finding_codes() { return table; }

// low_contrast has the value 5 and so takes table[5], the sixth row.
const CodeInfo& code_info(FindingCode code) { return table[std::size_t(code)]; }

}  // namespace kromats_style
