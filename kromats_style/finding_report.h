#pragma once
// check's findings in the forms that read them: lines as compilers write them, one JSON
// document, a SARIF 2.1.0 log for code scanning, or GitHub Actions workflow commands.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "findings.h"

namespace kromats_style {

enum class ReportFormat { text, json, sarif, github };

// "text", "json", "sarif" or "github"; nothing for another name.
std::optional<ReportFormat> report_format(std::string_view name);

// The whole output of the findings in the format.
std::string formatted_findings(std::span<const PlacedFinding> findings, ReportFormat format);

// Texts of a GitHub workflow command, escaped as the runner reads them: its message, and
// the value of a property (which also escapes ":" and ",").
std::string github_message(std::string_view text);
std::string github_property(std::string_view text);

}  // namespace kromats_style
