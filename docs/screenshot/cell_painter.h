#pragma once
// Paints terminal cells into a picture: block and line-drawing characters are drawn as
// exact shapes that fill their cells (so frames join up), everything else is a glyph of
// a monospaced TrueType font rendered with FreeType.
#include <cstdint>
#include <memory>
#include <string>

#include "png_image.h"

namespace shot {

// The colour a terminal shows for a 256-colour index (-1: its default foreground or
// background, given by which).
Rgb xterm_colour(int index, bool foreground);

class CellPainter {
public:
    static constexpr int cell_width = 10;
    static constexpr int cell_height = 20;

    // Empty (with the reason in error) when the font cannot be loaded.
    static std::unique_ptr<CellPainter> open(const std::string& font_path, std::string& error);
    ~CellPainter();

    // Paints the cell whose top-left pixel is (x, y).
    void paint(Image& image, int x, int y, std::uint32_t ch, Rgb foreground, Rgb background) const;

private:
    CellPainter() = default;
    bool paint_shape(Image& image, int x, int y, std::uint32_t ch, Rgb foreground) const;
    void paint_glyph(Image& image, int x, int y, std::uint32_t ch, Rgb foreground) const;

    struct Font;
    std::unique_ptr<Font> font_;
};

}  // namespace shot
