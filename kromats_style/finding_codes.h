#pragma once
// The codes of check's findings: stable names that CI rules and suppressions can rely on,
// each with the one severity it always has.
#include <span>
#include <string_view>

namespace kromats_style {

enum class Severity { error, warning };

inline std::string_view severity_word(Severity s) { return s == Severity::error ? "error" : "warning"; }

enum class FindingCode {
    bad_number,             // a tag, colour or mono field that is no number from 0 to 255
    too_few_commas,         // a data line with fewer than three commas
    hidden_data_line,       // a data line behind a leading blank, read as a comment
    invisible_colour,       // foreground and background the same colour
    invisible_mono,         // nothing to see on a monochrome display
    low_contrast,           // below the contrast ratio asked for
    duplicate_tag,          // a tag another element of the style has too
    missing_style_file,     // a style of the catalog without its file
    unreadable_file,        // a style file that cannot be looked for or read
    unlisted_directory,     // the directory cannot be listed
    orphan_file,            // a style file that no style of the catalog names
    unknown_style,          // a style named on the command line that the catalog lacks
    other_hard_links,       // a style file with other names, which a Save splits off
    damaged_catalog_entry,  // an entry of the catalog that cannot be read
};

struct CodeInfo {
    FindingCode code;
    std::string_view name;  // "low-contrast"
    Severity severity;
    std::string_view summary;  // one line for the rules of a SARIF log and the manual page
};

// Every code, in the order of the enumeration.
std::span<const CodeInfo> finding_codes();
const CodeInfo& code_info(FindingCode code);

}  // namespace kromats_style
