/*
 * Keeps answers on standard output and messages on standard error. Messages are built whole and
 * written in one call, after standard output is flushed. Failed writes of answers are not reported
 * as they happen, so a command ends with output_written to turn them into its status.
 */
#include "output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "exit_status.h"
#include "joined.h"

namespace kromats_style {

void write_out(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void note(std::string_view message) {
    std::string lines;
    // The bound includes the message's end, so an empty message still gives one prefixed line, and
    // "a\nb" gives two.
    for (std::size_t at = 0; at <= message.size();) {
        const std::size_t end = std::min(message.find('\n', at), message.size());
        lines += std::string(tool_name) + ": " + std::string(message.substr(at, end - at)) + "\n";
        at = end + 1;
    }
    std::fflush(stdout);  // in order with what was answered before, where both reach one terminal
    std::fwrite(lines.data(), 1, lines.size(), stderr);
}

int refused(const Refusal& refusal) {
    note(refusal.message);
    return status_refused;
}

int usage_error(std::string_view command, std::string_view message) {
    const std::string who = joined({tool_name, command.empty() ? "" : " ", command});
    const std::string text = joined({who, ": ", message, "\nTry '", who, " --help'.\n"});
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return status_usage;
}

bool output_written() {
    // The flush alone is not enough: the stream's error flag also remembers an earlier write that
    // failed.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    note(std::string("cannot write the output: ") + std::strerror(errno));
    return false;
}

}  // namespace kromats_style
