// Renders the pictures of the README from a real run: kromats, and then kromats-style show
// BLUE, on a pseudo-terminal in a fresh copy of the example workspace, the screen read
// back through libvterm and painted cell by cell into PNG files.
//
//   kromats_screenshot <build dir> <output dir> [font file]
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "cell_painter.h"
#include "png_image.h"
#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;

// A terminal's cell: its character and colours as 256-colour indices (-1: the default).
struct ShownCell {
    std::uint32_t ch = ' ';
    int foreground = -1, background = -1;
};

bool render(int rows, int columns, const std::function<ShownCell(int, int)>& cell, const shot::CellPainter& painter,
            const fs::path& file) {
    using P = shot::CellPainter;
    shot::Image image(columns * P::cell_width, rows * P::cell_height);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            const ShownCell c = cell(row, column);
            painter.paint(image, (column - 1) * P::cell_width, (row - 1) * P::cell_height, c.ch,
                          shot::xterm_colour(c.foreground, true), shot::xterm_colour(c.background, false));
        }
    std::string error;
    if (!image.write_png(file.string(), error)) {
        std::fprintf(stderr, "kromats_screenshot: %s\n", error.c_str());
        return false;
    }
    std::printf("wrote %s\n", file.c_str());
    return true;
}

bool render(const e2e::TerminalSession& t, const shot::CellPainter& painter, const fs::path& file) {
    return render(
        t.rows(), t.columns(),
        [&t](int row, int column) {
            const e2e::Cell c = t.cell(row, column);
            return ShownCell{c.ch, c.foreground, c.background};
        },
        painter, file);
}

// kromats-style show BLUE in the workspace, as typed at a shell prompt: the command line,
// then what the tool paints (in the 256 colours kromats uses).
bool shoot_show(const fs::path& build, const fs::path& out, const shot::CellPainter& painter,
                const fs::path& workspace) {
    pty_test::PtyTerminal t(25, 80);
    const std::string tool = (build / "bin" / "kromats-style").string();
    const std::string command = "printf '$ kromats-style show BLUE\\n'; exec '" + tool + "' show BLUE";
    if (!t.start({"/bin/sh", "-c", command},
                 {"TERM=xterm-256color", "COLORTERM=", "NO_COLOR=", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"},
                 workspace.string()))
        return false;
    const int status = t.wait_exit();
    if (status != 0 || t.screen_text().find("Status line warning") == std::string::npos) {
        std::fprintf(stderr, "kromats_screenshot: kromats-style show BLUE ended with %d:\n%s", status,
                     t.screen_text().c_str());
        return false;
    }
    return render(
        t.rows(), t.columns(),
        [&t](int row, int column) {
            const pty_test::ScreenCell c = t.cell(row, column);
            return ShownCell{c.ch == 0 ? U' ' : c.ch, c.fg, c.bg};
        },
        painter, out / "style-show.png");
}

bool waited(e2e::TerminalSession& t, const char* text) {
    if (t.wait_for_text(text)) return true;
    std::fprintf(stderr, "kromats_screenshot: \"%s\" never appeared:%s\n", text, t.dump().c_str());
    return false;
}

int shoot(const fs::path& build, const fs::path& out, const std::string& font, const fs::path& workspace) {
    std::string error;
    auto painter = shot::CellPainter::open(font, error);
    if (!painter) {
        std::fprintf(stderr, "kromats_screenshot: %s\n", error.c_str());
        return 1;
    }
    for (const auto& e : fs::directory_iterator(build / "examples" / "workspace"))
        fs::copy_file(e.path(), workspace / e.path().filename());

    e2e::TerminalSession t(build / "bin" / "kromats", workspace);
    // Each picture waits for the last thing its screen draws.
    if (!waited(t, "Template for new styles") || !waited(t, " Cancel |") ||
        !waited(t, "█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█") || !render(t, *painter, out / "catalog-list.png"))
        return 1;
    t.key(VTERM_KEY_ENTER);  // Select BLUE
    if (!waited(t, "Current:  BLUE.sty") || !waited(t, "Window frame")) return 1;
    t.key(VTERM_KEY_DOWN);
    t.key(VTERM_KEY_DOWN);
    if (!waited(t, "Color: Window title") || !waited(t, "Mono:  Window title") ||
        !render(t, *painter, out / "element-list.png"))
        return 1;
    t.alt('c');
    if (!waited(t, "Color Selected") || !waited(t, "Yellow on Blue")) return 1;
    t.key(VTERM_KEY_DOWN);
    if (!waited(t, "Yellow on Green") || !waited(t, " Cancel ") || !render(t, *painter, out / "colour-picker.png"))
        return 1;
    t.key(VTERM_KEY_ESCAPE);  // the picker keeps the attribute
    if (!waited(t, "Current:  BLUE.sty")) return 1;
    t.alt('a');  // the element list's Cancel
    if (!waited(t, "Template for new styles")) return 1;
    t.alt('a');  // the catalog list's Cancel ends the program
    e2e::Ending end = t.wait_for_end();
    if (!end.ended || end.signalled || end.status != 0) return 1;
    return shoot_show(build, out, *painter, workspace) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kromats_screenshot <build dir> <output dir> [font file]\n");
        return 2;
    }
    std::string font = argc > 3 ? argv[3] : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    std::string pattern = (fs::temp_directory_path() / "kromats-screenshot.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("kromats_screenshot: mkdtemp");
        return 1;
    }
    int status = 1;
    try {
        // Absolute: kromats is started from inside the temporary workspace.
        status = shoot(fs::absolute(argv[1]), argv[2], font, pattern);
    } catch (const std::exception& e) { std::fprintf(stderr, "kromats_screenshot: %s\n", e.what()); }
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return status;
}
