/*
 * Holds one message of several lines and gives it back as a single line, its blank lines dropped
 * and the others joined by "; ".
 */
#include "runtime/kept_message.h"

#include <vector>

namespace rt {
namespace {

std::vector<std::string>& kept() {
    static std::vector<std::string> lines;
    return lines;
}

std::string_view trimmed(std::string_view line) {
    // Zero bytes are trimmed like blanks, so a field filled with either counts as empty.
    const auto is_blank = [](char c) { return c == ' ' || c == '\0'; };
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace

void keep_message(std::span<const std::string_view> lines) {
    // Copied before the old lines are replaced, so the views may point into the message held now.
    std::vector<std::string> copy;
    for (std::string_view line : lines) copy.emplace_back(line);
    kept() = std::move(copy);
}

void forget_message() { kept().clear(); }

std::string kept_message() {
    std::string out;
    for (const std::string& line : kept()) {
        const std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (!out.empty()) out += "; ";
        // A control character inside a line becomes a blank, which keeps the result on one line.
        for (unsigned char c : text) out += (c < 0x20 || c == 0x7F) ? ' ' : char(c);
    }
    return out;
}

}  // namespace rt
