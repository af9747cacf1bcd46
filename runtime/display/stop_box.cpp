// The stop box: a window of its own over everything, showing a text split at its
// line-feed/carriage-return pairs (a lone line feed or carriage return, or the pair
// the other way round, also ends a line), until Enter, Esc (or Ctrl-C, taken as Esc
// as everywhere) or a click. The display, and the cursor, come back exactly as they
// were.
#include <algorithm>
#include <vector>

#include "engine.h"
#include "runtime/kept_message.h"
#include "runtime/keys.h"

namespace rt::display {
namespace {

constexpr std::uint8_t box_colour = 0x4F;  // light white on red: nothing else looks like it
constexpr int inner_width = columns - 4;
constexpr int max_lines = rows - 2;

std::vector<std::string> text_lines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            const char other = c == '\n' ? '\r' : '\n';
            if (i + 1 < text.size() && text[i + 1] == other) ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// The rows of the box: each line cut into pieces that fit its width.
std::vector<std::string> box_rows(std::vector<std::string> lines) {
    std::vector<std::string> shown;
    for (std::string& line : lines) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        do {
            shown.push_back(line.substr(0, inner_width));
            line.erase(0, std::min<std::size_t>(line.size(), inner_width));
        } while (!line.empty());
    }
    while (shown.size() > 1 && shown.back().empty()) shown.pop_back();
    if (shown.size() > std::size_t(max_lines)) shown.resize(std::size_t(max_lines));
    return shown;
}

// Returns the rows the box covers.
Rows draw_box(Frame& f, const std::vector<std::string>& lines) {
    std::size_t widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, l.size());
    const int width = int(widest) + 4, height = int(lines.size()) + 2;
    const int top = (rows - height) / 2 + 1, left = (columns - width) / 2 + 1;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            std::uint8_t ch = ' ';
            const bool edge_row = r == 0 || r == height - 1, edge_col = c == 0 || c == width - 1;
            if (edge_row && edge_col) ch = r == 0 ? (c == 0 ? 0xDA : 0xBF) : (c == 0 ? 0xC0 : 0xD9);
            else if (edge_row) ch = 0xC4;
            else if (edge_col) ch = 0xB3;
            else if (c >= 2 && std::size_t(c - 2) < lines[std::size_t(r - 1)].size())
                ch = std::uint8_t(lines[std::size_t(r - 1)][std::size_t(c - 2)]);
            f.cells[top - 1 + r][left - 1 + c] = Cell{ch, box_colour};
        }
    f.cursor_row = f.cursor_column = 0;
    return Rows{top, top + height - 1};
}

}  // namespace
}  // namespace rt::display

namespace rt {
using namespace display;

void stop_box(std::string_view text) {
    Engine& e = engine();
    const Frame before = e.display;
    const std::vector<std::string> lines = text_lines(text);
    keep_message(std::vector<std::string_view>(lines.begin(), lines.end()));
    const Rows box = draw_box(e.display, box_rows(lines));
    const std::uint64_t opening = e.next_opening++;
    for (bool closed = false; !closed;) {
        present_box(box);
        std::optional<Input> in = read_input(-1);
        if (!in) no_input_possible();
        if (in->kind == Input::Kind::key) {
            closed = in->code == key::accept || in->code == key::cancel || in->code == key::ctrl_c;
        } else if (in->kind == Input::Kind::click) {
            // Owned by the box, so a quick second click is dropped instead of
            // reaching the window underneath.
            e.last_click = LastClick{true, in->time_ms, in->row, in->column, opening};
            closed = true;
        }
    }
    e.display = before;
    present();
}

}  // namespace rt
