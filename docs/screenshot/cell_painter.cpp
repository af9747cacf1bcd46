/*
 * Turns a character cell into pixels. open() readies a FreeType face; paint() then lays down the
 * background, tries paint_shape() for the characters drawn as rectangles and falls back to
 * paint_glyph() for the rest. xterm_colour() stands apart and maps palette indices to RGB values
 * of the kind paint() takes. The face's glyph slot is shared state that each glyph load
 * overwrites.
 */
#include "cell_painter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

namespace shot {

struct CellPainter::Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int baseline = 0;  // pixels from the cell's top
    // The face goes before the library it came from, and the checks let a Font that open() left
    // half set up be destroyed.
    ~Font() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Rgb xterm_colour(int index, bool foreground) {
    static constexpr std::array<Rgb, 16> system = {{{0, 0, 0},
                                                    {205, 0, 0},
                                                    {0, 205, 0},
                                                    {205, 205, 0},
                                                    {0, 0, 238},
                                                    {205, 0, 205},
                                                    {0, 205, 205},
                                                    {229, 229, 229},
                                                    {127, 127, 127},
                                                    {255, 0, 0},
                                                    {0, 255, 0},
                                                    {255, 255, 0},
                                                    {92, 92, 255},
                                                    {255, 0, 255},
                                                    {0, 255, 255},
                                                    {255, 255, 255}}};
    if (index < 0) return foreground ? Rgb{229, 229, 229} : Rgb{0, 0, 0};
    if (index < 16) return system[std::size_t(index)];
    if (index < 232) {
        static constexpr std::uint8_t level[6] = {0, 95, 135, 175, 215, 255};
        // A 6 x 6 x 6 cube with blue changing fastest: index 208 gives i = 192, so steps 5, 2 and
        // 0 and the colour 255, 135, 0.
        int i = index - 16;
        return {level[i / 36], level[(i / 6) % 6], level[i % 6]};
    }
    // Greys in steps of 10, from 8 at index 232 to 238 at index 255.
    auto grey = std::uint8_t(8 + 10 * (index - 232));
    return {grey, grey, grey};
}

std::unique_ptr<CellPainter> CellPainter::open(const std::string& font_path, std::string& error) {
    std::unique_ptr<CellPainter> painter(new CellPainter);
    painter->font_ = std::make_unique<Font>();
    Font& f = *painter->font_;
    if (FT_Init_FreeType(&f.library) != 0) {
        error = "FreeType cannot start";
        return nullptr;
    }
    if (FT_New_Face(f.library, font_path.c_str(), 0, &f.face) != 0) {
        error = "cannot load the font " + font_path;
        return nullptr;
    }
    FT_Set_Pixel_Sizes(f.face, 0, 16);
    f.baseline = 15;
    return painter;
}

// Defined here because destroying font_ needs the complete Font, which the header only declares.
CellPainter::~CellPainter() = default;

void CellPainter::paint(Image& image, int x, int y, std::uint32_t ch, Rgb foreground, Rgb background) const {
    // The background comes first because glyph edges are blended with the pixels already there.
    image.fill(x, y, cell_width, cell_height, background);
    if (ch == ' ') return;
    if (!paint_shape(image, x, y, ch, foreground)) paint_glyph(image, x, y, ch, foreground);
}

// Blocks, the small square and single box lines, drawn to the cell's edges.
bool CellPainter::paint_shape(Image& image, int x, int y, std::uint32_t ch, Rgb c) const {
    // With a 10 x 20 cell mx is 4 and my is 9, so the 2-pixel lines take columns 4 and 5 and rows
    // 9 and 10 and meet those of neighbouring cells.
    const int w = cell_width, h = cell_height, mx = w / 2 - 1, my = h / 2 - 1;
    auto horizontal = [&](int from, int to) { image.fill(x + from, y + my, to - from, 2, c); };
    auto vertical = [&](int from, int to) { image.fill(x + mx, y + from, 2, to - from, c); };
    switch (ch) {
    case 0x2588: image.fill(x, y, w, h, c); return true;                   // █
    case 0x2580: image.fill(x, y, w, h / 2, c); return true;               // ▀
    case 0x2584: image.fill(x, y + h / 2, w, h / 2, c); return true;       // ▄
    case 0x258C: image.fill(x, y, w / 2, h, c); return true;               // ▌
    case 0x2590: image.fill(x + w / 2, y, w / 2, h, c); return true;       // ▐
    case 0x25A0: image.fill(x + 2, y + 6, w - 4, h - 12, c); return true;  // ■
    case 0x2500: horizontal(0, w); return true;                            // ─
    case 0x2502: vertical(0, h); return true;                              // │
    case 0x250C:
        horizontal(mx, w);
        vertical(my, h);
        return true;  // ┌
    case 0x2510:
        // mx + 2 carries the line across both columns of the vertical one: columns 0 to 5 here,
        // with the vertical arm in rows 9 to 19.
        horizontal(0, mx + 2);
        vertical(my, h);
        return true;  // ┐
    case 0x2514:
        horizontal(mx, w);
        vertical(0, my + 2);
        return true;  // └
    case 0x2518:
        horizontal(0, mx + 2);
        vertical(0, my + 2);
        return true;  // ┘
    default: return false;
    }
}

void CellPainter::paint_glyph(Image& image, int x, int y, std::uint32_t ch, Rgb c) const {
    FT_Face face = font_->face;
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) return;
    const FT_GlyphSlot g = face->glyph;
    // The advance is in 64ths of a pixel. One of 8 pixels in the 10-pixel cell leaves 1 on the
    // left, to which the glyph's own bearing is added.
    const int left = x + (cell_width - int(g->advance.x >> 6)) / 2 + g->bitmap_left;
    // bitmap_top counts upwards from the baseline: with 12, the bitmap starts 3 rows into the
    // cell.
    const int top = y + font_->baseline - g->bitmap_top;
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
            std::uint8_t coverage = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
            if (coverage) image.blend(left + int(col), top + int(row), c, coverage);
        }
}

}  // namespace shot
