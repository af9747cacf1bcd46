// check [NAME...] [--min-contrast R] [--strict]: what is wrong in the styles, and in the
// catalog against the directory, one finding per line in the form compilers use.
#include <cstdlib>
#include <map>
#include <set>

#include "attribute_findings.h"
#include "catalog.h"
#include "command_steps.h"
#include "commands.h"
#include "display_text.h"
#include "exit_status.h"
#include "joined.h"
#include "line_reading.h"
#include "output.h"
#include "runtime/directory.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "style_files.h"

namespace kromats_style {
namespace {

class Report {
public:
    // "FILE:LINE: error: text", or "FILE: error: text" without a line.
    void add(std::string_view file, std::size_t line, const Finding& f) {
        const std::string place = line == 0 ? std::string() : joined({":", std::to_string(line)});
        write_out(joined({shown_name(file), place, ": ", severity_word(f.severity), ": ", f.text, "\n"}));
        (f.severity == Severity::error ? errors_ : warnings_) += 1;
    }
    bool failed(bool strict) const { return errors_ > 0 || (strict && warnings_ > 0); }

private:
    int errors_ = 0, warnings_ = 0;
};

// The lines of one style file.
void check_lines(std::string_view file, const std::vector<std::string>& lines, double min_contrast, Report& report) {
    std::map<int, std::size_t> tag_lines;  // tag -> the line that used it first
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t number = i + 1;
        const LineReading reading = read_style_line(lines[i]);
        for (const Finding& f : reading.faults) report.add(file, number, f);
        if (!reading.element) continue;
        for (const Finding& f :
             attribute_findings(*reading.element, reading.colour_sound, reading.mono_sound, min_contrast))
            report.add(file, number, f);
        if (!reading.tag_sound) continue;
        const auto [first, fresh] = tag_lines.emplace(reading.element->TAG, number);
        if (!fresh)
            report.add(file, number,
                       {Severity::warning, "tag " + std::to_string(reading.element->TAG) + " is also the tag of line " +
                                               std::to_string(first->second)});
    }
}

// One style: its file, found as the drivers find it, and its lines. Gives the file's name
// on disk (empty when it has none).
std::string check_style(const StyleRecord& style, double min_contrast, Report& report) {
    const std::string file = style_file_name(style.name);
    Outcome<std::string> on_disk = style_file_on_disk(file);
    if (!on_disk) {
        report.add(file, 0, {Severity::error, "cannot be looked for: " + on_disk.reason()});
        return {};
    }
    if (on_disk->empty()) {
        report.add("COLORS", 0,
                   {Severity::error, "the style " + shown_name(style.name) + " has no style file " + shown_name(file)});
        return {};
    }
    Outcome<std::vector<std::string>> lines = read_style_file(*on_disk);
    if (!lines) report.add(*on_disk, 0, {Severity::error, "cannot be read: " + lines.reason()});
    else check_lines(*on_disk, *lines, min_contrast, report);
    return *on_disk;
}

// The directory's style files that no style reaches: a style deleted by hand, or what a
// crash between the two steps of a rename leaves. The template is no style's own.
void check_directory(const std::set<std::string>& reached, Report& report) {
    std::vector<std::string> files;
    if (rt::list_style_files(files) != rt::err::none) {
        report.add(".", 0, {Severity::error, "cannot be listed: " + rt::error_text()});
        return;
    }
    for (const std::string& file : files) {
        if (reached.count(file) != 0) continue;
        if (rt::compare_texts(rt::upper_case(file), "DEFAULT.STY") == 0) continue;
        report.add(file, 0, {Severity::warning, "no style of the catalog names this file"});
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
    Outcome<Catalog> catalog = Catalog::open(CatalogUse::read, false);
    if (!catalog) return refused(catalog.take_refusal());

    Report report;
    if (const std::optional<std::uint32_t> unread = catalog->unread_change())
        report.add("COLORS", 0, {Severity::error, unread_change_text(*unread)});
    std::vector<StyleRecord> styles;
    if (arguments.operands.empty()) {
        Outcome<std::vector<StyleRecord>> all = catalog->styles();
        if (!all) return refused(all.take_refusal());
        styles = std::move(*all);
    } else {
        for (const std::string& name : arguments.operands) {
            Outcome<StyleRecord> style = named_style(*catalog, name);
            if (style) styles.push_back(*style);
            else report.add("COLORS", 0, {Severity::error, style.refusal()});
        }
    }
    close_catalog(*catalog);

    std::set<std::string> reached;
    for (const StyleRecord& style : styles) reached.insert(check_style(style, min_contrast, report));
    if (arguments.operands.empty()) check_directory(reached, report);

    if (!output_written()) return status_refused;
    return report.failed(arguments.has("--strict")) ? status_refused : status_done;
}

}  // namespace kromats_style
