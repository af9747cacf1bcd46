// check [NAME...] [--min-contrast R] [--strict] [--format F]: what is wrong in the styles,
// and in the catalog against the directory, one finding per fault.
#include <cstdlib>
#include <map>
#include <set>

#include "attribute_findings.h"
#include "catalog.h"
#include "command_steps.h"
#include "commands.h"
#include "display_text.h"
#include "exit_status.h"
#include "finding_report.h"
#include "line_reading.h"
#include "output.h"
#include "runtime/directory.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "style_files.h"
#include "style_names.h"

namespace kromats_style {
namespace {

class Report {
public:
    explicit Report(const Arguments& arguments) : arguments_(arguments) {}

    // A finding of a file of the workspace: line 0 for the whole file; the element where
    // the finding concerns one.
    void add(std::string_view file, std::size_t line, Finding f, std::optional<FoundElement> element = {}) {
        (f.severity() == Severity::error ? errors_ : warnings_) += 1;
        found_.push_back({workspace_path(arguments_, file), line, std::move(f), std::move(element),
                          workspace_bytes(arguments_, file)});
    }
    bool failed(bool strict) const { return errors_ > 0 || (strict && warnings_ > 0); }
    const std::vector<PlacedFinding>& findings() const { return found_; }

private:
    const Arguments& arguments_;
    std::vector<PlacedFinding> found_;
    int errors_ = 0, warnings_ = 0;
};

// The lines of one style file.
void check_lines(std::string_view file, const std::vector<std::string>& lines, double min_contrast, Report& report) {
    std::map<int, std::size_t> tag_lines;  // tag -> the line that used it first
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        const LineReading reading = read_style_line(lines[i]);
        std::optional<FoundElement> element;
        if (reading.element) element = FoundElement{reading.element->TAG, reading.element->DESCRIPTION.clipped()};
        for (const Finding& f : reading.faults) report.add(file, number, f, element);
        if (!reading.element) continue;
        for (const Finding& f : attribute_findings(*reading.element, reading.colour_sound ? reading.colour_column : 0,
                                                   reading.mono_sound ? reading.mono_column : 0, min_contrast))
            report.add(file, number, f, element);
        if (!reading.tag_sound) continue;
        const auto [first, fresh] = tag_lines.emplace(reading.element->TAG, number);
        if (!fresh)
            report.add(file, number,
                       {FindingCode::duplicate_tag,
                        "tag " + std::to_string(reading.element->TAG) + " is also the tag of line " +
                            std::to_string(first->second),
                        reading.tag_column},
                       element);
    }
}

// A style file with other names: kromats' Save gives this name a file of its own, and the
// other names keep the old content.
void check_links(const std::string& file, Report& report) {
    std::uint64_t links = 0;
    if (rt::link_count(file, links) != rt::err::none || links < 2) return;
    const std::uint64_t others = links - 1;
    report.add(file, 0,
               {FindingCode::other_hard_links, "the file has " + std::to_string(others) + " other hard link" +
                                                   (others == 1 ? "" : "s") +
                                                   ": a Save in kromats gives this name a file of its own"});
}

// One style: its file, found as the drivers find it, and its lines. Gives the file's name
// on disk (empty when it has none).
std::string check_style(const StyleRecord& style, double min_contrast, Report& report) {
    const std::string file = style_file_name(style.name);
    Outcome<std::string> on_disk = style_file_on_disk(file);
    if (!on_disk) {
        report.add(file, 0, {FindingCode::unreadable_file, "cannot be looked for: " + on_disk.reason()});
        return {};
    }
    if (on_disk->empty()) {
        report.add("COLORS", 0,
                   {FindingCode::missing_style_file,
                    "the style " + shown_name(style.name) + " has no style file " + shown_name(file)});
        return {};
    }
    Outcome<std::vector<std::string>> lines = read_style_file(*on_disk);
    if (!lines) {
        report.add(*on_disk, 0, {FindingCode::unreadable_file, "cannot be read: " + lines.reason()});
        return *on_disk;
    }
    check_links(*on_disk, report);
    check_lines(*on_disk, *lines, min_contrast, report);
    return *on_disk;
}

// The directory's style files that no style reaches: a style deleted by hand, or what a
// crash between the two steps of a rename leaves. The template is no style's own.
void check_directory(const std::set<std::string>& reached, Report& report) {
    std::vector<std::string> files;
    if (rt::list_style_files(files) != rt::err::none) {
        report.add(".", 0, {FindingCode::unlisted_directory, "cannot be listed: " + rt::error_text()});
        return;
    }
    for (const std::string& file : files) {
        if (reached.count(file) != 0) continue;
        if (rt::compare_texts(rt::upper_case(file), "DEFAULT.STY") == 0) continue;
        report.add(file, 0, {FindingCode::orphan_file, "no style of the catalog names this file"});
    }
}

}  // namespace

int run_check(const Arguments& arguments) {
    double min_contrast = default_min_contrast;
    if (const std::optional<std::string> r = arguments.value("--min-contrast")) {
        char* end = nullptr;
        min_contrast = std::strtod(r->c_str(), &end);
        if (r->empty() || *end != '\0' || !(min_contrast >= 1.0 && min_contrast <= 21.0))
            return usage_error("check",
                               "the contrast ratio R is a number from 1 to 21, not '" + shown_argument(*r) + "'");
    }
    const std::string format_name = arguments.value("--format").value_or("text");
    const std::optional<ReportFormat> format = report_format(format_name);
    if (!format)
        return usage_error("check",
                           "the format is text, json, sarif or github, not '" + shown_argument(format_name) + "'");
    for (const std::string& name : arguments.operands)
        if (!catalog_name(name)) return usage_error("check", not_a_style_name(name));

    Outcome<Catalog> catalog = Catalog::open(CatalogUse::read, false);
    if (!catalog) return refused(catalog.take_refusal());

    Report report(arguments);
    if (const std::optional<std::uint32_t> unread = catalog->unread_change())
        report.add("COLORS", 0, {FindingCode::damaged_catalog_entry, unread_change_text(*unread)});
    std::vector<StyleRecord> styles;
    if (arguments.operands.empty()) {
        Outcome<std::vector<StyleRecord>> all = catalog->styles();
        if (!all) return refused(all.take_refusal());
        styles = std::move(*all);
    } else {
        for (const std::string& name : arguments.operands) {
            Outcome<StyleRecord> style = named_style(*catalog, name);
            if (style) {
                styles.push_back(*style);
                continue;
            }
            // A finding, so that a CI log of it says what was not checked, and a refusal
            // where refusals go.
            note(style.refusal());
            report.add("COLORS", 0, {FindingCode::unknown_style, style.refusal()});
        }
    }
    close_catalog(*catalog);

    std::set<std::string> reached;
    for (const StyleRecord& style : styles) reached.insert(check_style(style, min_contrast, report));
    if (arguments.operands.empty()) check_directory(reached, report);

    write_out(formatted_findings(report.findings(), *format));
    if (!output_written()) return status_refused;
    return report.failed(arguments.has("--strict")) ? status_refused : status_done;
}

}  // namespace kromats_style
