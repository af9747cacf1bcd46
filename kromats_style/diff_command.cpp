// diff A B [--format text|json]: the elements in which two styles differ, matched by tag;
// each style NAME of the workspace, or DIR/NAME of the workspace in DIR.
#include <nlohmann/json.hpp>

#include <exception>
#include <map>
#include <utility>

#include "command_steps.h"
#include "commands.h"
#include "display_text.h"
#include "driver_refusal.h"
#include "exit_status.h"
#include "kromat04/colour_names.h"
#include "output.h"
#include "runtime/directory.h"
#include "runtime/errors.h"
#include "style_json.h"
#include "style_names.h"

namespace kromats_style {
namespace {

using Json = nlohmann::ordered_json;

// diff(1)'s statuses.
constexpr int status_same = 0, status_different = 1, status_trouble = 2;

// A style as the command line names it.
struct StyleOperand {
    std::string shown;                     // as typed
    std::optional<std::string> directory;  // DIR of DIR/NAME, from where the command ran
    std::string name;
};

StyleOperand operand_of(const std::string& typed) {
    const std::size_t slash = typed.rfind('/');
    if (slash == std::string::npos) return {shown_argument(typed), std::nullopt, typed};
    return {shown_argument(typed), slash == 0 ? "/" : typed.substr(0, slash), typed.substr(slash + 1)};
}

// The style's elements, read in its workspace: DIR, or the one the tool works in.
Outcome<StyleWithElements> read_operand(const StyleOperand& style, const Arguments& arguments) {
    const std::optional<std::string>& dir = style.directory ? style.directory : arguments.directory;
    if (rt::enter_directory_from_start(dir.value_or(".")) != rt::err::none) return driver_refusal();
    return read_named_style(style.name);
}

// The elements paired by tag: the n-th element with a tag in one style against the n-th
// with that tag in the other.
struct Pairing {
    int tag = 0;
    int occurrence = 1;  // among the elements with that tag, from 1
    const kromats::ElementLine* a = nullptr;
    const kromats::ElementLine* b = nullptr;
};

std::vector<Pairing> paired(const std::vector<kromats::ElementLine>& a, const std::vector<kromats::ElementLine>& b) {
    std::vector<Pairing> pairs;
    std::map<std::pair<int, int>, std::size_t> where;  // (tag, occurrence) -> the pair
    std::map<int, int> seen;
    for (const kromats::ElementLine& e : a) {
        const int n = ++seen[e.TAG];
        where[{e.TAG, n}] = pairs.size();
        pairs.push_back({e.TAG, n, &e, nullptr});
    }
    seen.clear();
    for (const kromats::ElementLine& e : b) {
        const int n = ++seen[e.TAG];
        const auto found = where.find({e.TAG, n});
        if (found != where.end()) pairs[found->second].b = &e;
        else pairs.push_back({e.TAG, n, nullptr, &e});
    }
    return pairs;
}

bool same(const kromats::ElementLine& a, const kromats::ElementLine& b) {
    return a.COLOR == b.COLOR && a.MONO == b.MONO && a.DESCRIPTION.clipped() == b.DESCRIPTION.clipped();
}

std::string description_of(const kromats::ElementLine& e) { return utf8_from_cp437(e.DESCRIPTION.clipped()); }

std::string attribute_of(std::uint8_t a) { return std::to_string(a) + " (" + kromat04::attribute_name(a) + ")"; }

// "tag 7 \"Selected menu item hot key\": colour 46 (Yellow on Green) -> 47 (...)".
std::string text_line(const Pairing& p, const StyleOperand& a, const StyleOperand& b) {
    std::string line = "tag " + std::to_string(p.tag) + (p.occurrence > 1 ? "#" + std::to_string(p.occurrence) : "");
    const kromats::ElementLine& shown = p.a ? *p.a : *p.b;
    line += " \"" + description_of(shown) + "\": ";
    if (!p.a) return line + "only in " + b.shown + "\n";
    if (!p.b) return line + "only in " + a.shown + "\n";
    std::vector<std::string> changes;
    if (p.a->COLOR != p.b->COLOR)
        changes.push_back("colour " + attribute_of(p.a->COLOR) + " -> " + attribute_of(p.b->COLOR));
    if (p.a->MONO != p.b->MONO) changes.push_back("mono " + attribute_of(p.a->MONO) + " -> " + attribute_of(p.b->MONO));
    if (p.a->DESCRIPTION.clipped() != p.b->DESCRIPTION.clipped())
        changes.push_back("description \"" + description_of(*p.a) + "\" -> \"" + description_of(*p.b) + "\"");
    for (std::size_t i = 0; i < changes.size(); ++i) line += (i == 0 ? "" : ", ") + changes[i];
    return line + "\n";
}

Json element_json(const kromats::ElementLine& e) {
    return {{"tag", e.TAG}, {"colour", e.COLOR}, {"mono", e.MONO}, {"description", description_of(e)}};
}

int compare_styles(const Arguments& arguments) {
    const std::string format = arguments.value("--format").value_or("text");
    if (format != "text" && format != "json")
        return usage_error("diff", "the format is text or json, not '" + shown_argument(format) + "'");
    const StyleOperand a = operand_of(arguments.operands[0]), b = operand_of(arguments.operands[1]);
    for (const StyleOperand* s : {&a, &b})
        if (!catalog_name(s->name)) return usage_error("diff", not_a_style_name(s->name));

    Outcome<StyleWithElements> first = read_operand(a, arguments);
    if (!first) {
        note(first.refusal());
        return status_trouble;
    }
    Outcome<StyleWithElements> second = read_operand(b, arguments);
    if (!second) {
        note(second.refusal());
        return status_trouble;
    }

    std::vector<Pairing> differences;
    for (const Pairing& p : paired(first->elements, second->elements))
        if (!p.a || !p.b || !same(*p.a, *p.b)) differences.push_back(p);

    if (format == "json") {
        Json list = Json::array();
        for (const Pairing& p : differences) {
            Json one = {{"tag", p.tag}, {"occurrence", p.occurrence}};
            one["a"] = p.a ? element_json(*p.a) : Json(nullptr);
            one["b"] = p.b ? element_json(*p.b) : Json(nullptr);
            list.push_back(std::move(one));
        }
        const Json document = {{"version", format_version}, {"a", a.shown}, {"b", b.shown}, {"differences", list}};
        write_out(document.dump(2) + "\n");
    } else {
        for (const Pairing& p : differences) write_out(text_line(p, a, b));
    }
    if (!output_written()) return status_trouble;
    return differences.empty() ? status_same : status_different;
}

}  // namespace

// A failure the tool did not foresee is trouble too: 1 would say the styles differ.
int run_diff(const Arguments& arguments) {
    try {
        return compare_styles(arguments);
    } catch (const std::exception& e) {
        note(std::string("internal error: ") + e.what());
        return status_trouble;
    }
}

}  // namespace kromats_style
