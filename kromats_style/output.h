#pragma once
// The tool's two streams: what a command answers goes to standard output, notes and
// refusals to standard error, each line "kromats-style: ...".
#include <string_view>

#include "outcome.h"

namespace kromats_style {

inline constexpr std::string_view tool_name = "kromats-style";

void write_out(std::string_view text);

// The message on standard error, each of its lines after the tool's name and ": ".
void note(std::string_view message);

// Notes the refusal and gives the status of a refused command.
int refused(const Refusal& refusal);

// A command line the tool cannot take: "kromats-style COMMAND: message" and where to
// read more, on standard error; gives the usage status. An empty command is the tool's own.
int usage_error(std::string_view command, std::string_view message);

// Flushes standard output: false (after a note saying why) when it could not all be written.
[[nodiscard]] bool output_written();

}  // namespace kromats_style
