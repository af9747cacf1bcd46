// Renders the pictures of the README from a real run: kromats on a pseudo-terminal in a
// fresh copy of the example workspace, its screen read back through libvterm and painted
// cell by cell into PNG files.
//
//   kromats_screenshot <build dir> <output dir> [font file]
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "cell_painter.h"
#include "png_image.h"
#include "support/terminal_session.h"

namespace {

namespace fs = std::filesystem;

bool render(const e2e::TerminalSession& t, const shot::CellPainter& painter, const fs::path& file) {
    using P = shot::CellPainter;
    shot::Image image(t.columns() * P::cell_width, t.rows() * P::cell_height);
    for (int row = 1; row <= t.rows(); ++row)
        for (int column = 1; column <= t.columns(); ++column) {
            e2e::Cell c = t.cell(row, column);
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
    return end.ended && !end.signalled && end.status == 0 ? 0 : 1;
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
