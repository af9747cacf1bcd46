/*
 * Words the notice for a terminal that is too small and breaks text into lines of a given width.
 * The wrapping is greedy: words gather in one line until the next does not fit, and runs of spaces
 * count as one break.
 */
#include "runtime/command_line.h"
#include "runtime/terminal_mapping.h"

namespace rt::terminal {

std::string size_notice(int columns, int rows, bool can_quit) {
    const std::string name(program_name());
    return (name.empty() ? "The program" : name) + " needs a terminal of at least " + std::to_string(min_columns) +
           " x " + std::to_string(min_rows) + "; this one is " + std::to_string(columns) + " x " +
           std::to_string(rows) + ". Make it larger to go on" + (can_quit ? ", or press q to quit." : ".");
}

std::vector<std::string> wrap(std::string_view text, int width) {
    std::vector<std::string> lines;
    // A width of 0 would keep the splitting loop below from ever shortening a word.
    if (width < 1) return lines;
    const std::size_t w = std::size_t(width);
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        at = end;
        // The 1 is the joining space: at width 10, 7 characters and a word of 2 just fit.
        if (!line.empty() && line.size() + 1 + word.size() <= w) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word of 12 at width 5 gives two full lines, and the remaining 2 characters start the
        // next line.
        while (word.size() > w) {
            lines.emplace_back(word.substr(0, w));
            word.remove_prefix(w);
        }
        line = std::string(word);
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace rt::terminal
