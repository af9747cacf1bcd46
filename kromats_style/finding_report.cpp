#include "finding_report.h"

#include <nlohmann/json.hpp>

#include "display_text.h"
#include "kromats/build_info.h"
#include "output.h"

namespace kromats_style {
namespace {

using Json = nlohmann::ordered_json;

// The message with the element it concerns in front: "\"Menu bar\": colour 23 is ...".
std::string message_of(const PlacedFinding& f) {
    // Without an element there is nothing to name, and the text stands alone.
    if (!f.element) return f.finding.text;
    // An element with an empty description is named by its number, as in "tag 7: ...", since empty
    // quotes would identify nothing.
    const std::string named = f.element->description.empty() ? "tag " + std::to_string(f.element->tag)
                                                             : "\"" + utf8_from_cp437(f.element->description) + "\"";
    return named + ": " + f.finding.text;
}

std::string_view severity_of(const PlacedFinding& f) { return severity_word(f.finding.severity()); }
std::string_view code_of(const PlacedFinding& f) { return code_info(f.finding.code).name; }

// "FILE:LINE:COLUMN: warning: message [code]", the line and column where there are any.
std::string text_form(std::span<const PlacedFinding> findings) {
    std::string out;
    for (const PlacedFinding& f : findings) {
        out += f.file;
        if (f.line != 0) out += ":" + std::to_string(f.line);
        // A column counts within a line, so it is dropped when the line is 0, even if the finding
        // has one; the other forms keep the same rule.
        if (f.line != 0 && f.finding.column != 0) out += ":" + std::to_string(f.finding.column);
        out += ": " + std::string(severity_of(f)) + ": " + message_of(f) + " [" + std::string(code_of(f)) + "]\n";
    }
    return out;
}

// The description is still code page 437 here and must become UTF-8 before it enters the JSON.
Json element_json(const FoundElement& e) { return {{"tag", e.tag}, {"description", utf8_from_cp437(e.description)}}; }

std::string json_form(std::span<const PlacedFinding> findings) {
    // Starts as an array, because a default Json is null and a run without findings would then
    // print null instead of [].
    Json list = Json::array();
    int errors = 0, warnings = 0;
    for (const PlacedFinding& f : findings) {
        // The ordered JSON type keeps members in the order they are added, so the order of these
        // statements is the order in the output.
        Json one = {{"file", f.file}};
        if (f.line != 0) one["line"] = f.line;
        if (f.line != 0 && f.finding.column != 0) one["column"] = f.finding.column;
        one["severity"] = severity_of(f);
        one["code"] = code_of(f);
        // The bare text, without message_of's prefix, since the element gets its own member below.
        one["message"] = f.finding.text;
        if (f.element) one["element"] = element_json(*f.element);
        list.push_back(std::move(one));
        (f.finding.severity() == Severity::error ? errors : warnings) += 1;
    }
    const Json document = {{"version", 1}, {"findings", list}, {"errors", errors}, {"warnings", warnings}};
    // With its default settings dump throws on a string that is not valid UTF-8, so file names and
    // messages must be well-formed by now.
    return document.dump(2) + "\n";
}

// A relative path as a URI reference: every byte but the unreserved ones and "/" escaped.
std::string uri_of(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri;
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        // The slash stays plain to keep the path's parts apart; a blank becomes "%20" and the byte
        // 0xE9 becomes "%E9".
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '.' || b == '_' || b == '~' || b == '/';
        if (plain) uri += c;
        else uri += {'%', hex[b >> 4], hex[b & 15]};
    }
    return uri;
}

std::string sarif_form(std::span<const PlacedFinding> findings) {
    Json rules = Json::array();
    // Lists the rules for all codes, found or not, in the table's order; the ruleIndex of the
    // results depends on that.
    for (const CodeInfo& c : finding_codes())
        rules.push_back({{"id", c.name},
                         {"shortDescription", {{"text", c.summary}}},
                         {"defaultConfiguration", {{"level", severity_word(c.severity)}}}});
    Json results = Json::array();
    for (const PlacedFinding& f : findings) {
        // Built from the path's raw bytes, not from the shown name, whose "\xE9" escapes would
        // name a different file.
        Json physical = {{"artifactLocation", {{"uri", uri_of(f.path)}}}};
        if (f.line != 0) {
            physical["region"] = {{"startLine", f.line}};
            if (f.finding.column != 0) physical["region"]["startColumn"] = f.finding.column;
        }
        // The code's enumeration value doubles as its index in rules: low_contrast is 5, and its
        // rule is element 5 of the array.
        Json result = {{"ruleId", code_of(f)},
                       {"ruleIndex", std::size_t(f.finding.code)},
                       {"level", severity_of(f)},
                       {"message", {{"text", message_of(f)}}},
                       {"locations", Json::array({{{"physicalLocation", physical}}})}};
        // The message already names the element; this adds its tag and description as separate
        // values.
        if (f.element) result["properties"] = element_json(*f.element);
        results.push_back(std::move(result));
    }
    const Json driver = {{"name", tool_name}, {"version", kromats::build::version}, {"rules", rules}};
    const Json log = {
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"version", "2.1.0"},
        {"runs",
         Json::array({{{"tool", {{"driver", driver}}}, {"columnKind", "unicodeCodePoints"}, {"results", results}}})}};
    return log.dump(2) + "\n";
}

std::string github_form(std::span<const PlacedFinding> findings) {
    std::string out;
    for (const PlacedFinding& f : findings) {
        // A comma or colon in the file name would be taken for the command's own punctuation,
        // hence the property form; the message after the last "::" needs less.
        out += "::" + std::string(severity_of(f)) + " file=" + github_property(f.file);
        if (f.line != 0) out += ",line=" + std::to_string(f.line);
        if (f.line != 0 && f.finding.column != 0) out += ",col=" + std::to_string(f.finding.column);
        out += ",title=" + github_property(code_of(f)) + "::" + github_message(message_of(f)) + "\n";
    }
    return out;
}

// One pass over the input, so the "%" of an escape just written is not escaped again. For "50%:
// a,b" a property gets "50%25%3A a%2Cb" and a message "50%25: a,b".
std::string escaped(std::string_view text, bool property) {
    std::string out;
    for (char c : text) {
        if (c == '%') out += "%25";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else if (property && c == ':') out += "%3A";
        else if (property && c == ',') out += "%2C";
        else out += c;
    }
    return out;
}

}  // namespace

// The match is exact and case-sensitive, so "JSON" gives nothing.
std::optional<ReportFormat> report_format(std::string_view name) {
    if (name == "text") return ReportFormat::text;
    if (name == "json") return ReportFormat::json;
    if (name == "sarif") return ReportFormat::sarif;
    if (name == "github") return ReportFormat::github;
    return std::nullopt;
}

std::string formatted_findings(std::span<const PlacedFinding> findings, ReportFormat format) {
    switch (format) {
    case ReportFormat::json: return json_form(findings);
    case ReportFormat::sarif: return sarif_form(findings);
    case ReportFormat::github: return github_form(findings);
    case ReportFormat::text: break;
    }
    // Text is returned after the switch, so that each path through the function gives a value.
    return text_form(findings);
}

std::string github_message(std::string_view text) { return escaped(text, false); }
std::string github_property(std::string_view text) { return escaped(text, true); }

}  // namespace kromats_style
