// The UI font: a TrueType file baked once into a coverage atlas, and the text layout the HUD
// needs (lines, wrapping, alignment in a box). No GL here; the renderer uploads the atlas.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace zk {

// Debian's fonts-dejavu-core.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Glyph {
    // The quad relative to the pen on the baseline, in baked pixels, y down.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // In the atlas, 0..1.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

// A laid-out glyph in box pixels (origin at the box's top left, y down).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

enum class TextAlignX { Left, Center, Right };
enum class TextAlignY { Top, Middle, Bottom };

struct TextLayout {
    float size = 14.0f;  // the em size in pixels
    TextAlignX alignX = TextAlignX::Left;
    TextAlignY alignY = TextAlignY::Top;
    bool wrap = true;    // break lines at spaces to fit the box's width
    float lineSpacing = 1.0f;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Bakes Latin text (ASCII and Latin-1) at an em size of `bakePixels`. False with `error`
    // set when the file is missing or is not a font.
    bool Load(const std::string& path, float bakePixels, std::string* error);
    bool LoadFromMemory(std::vector<unsigned char> ttf, float bakePixels, std::string* error);
    bool loaded() const { return !glyphs_.empty(); }

    int atlasWidth() const { return atlasW_; }
    int atlasHeight() const { return atlasH_; }
    // One byte of coverage per pixel, rows top first. A white block sits at whiteUV().
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // Gives the atlas's pixels back once the renderer has them on the GPU; the size, the
    // glyphs and the layout stay, and atlas() is empty from then on.
    void ReleaseAtlas();
    Vector2 whiteUV() const { return white_; }

    // The glyph for a code point; '?' for one the atlas lacks.
    const Glyph& Find(std::uint32_t codepoint) const;
    float bakePixels() const { return bake_; }
    float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / bake_; }
    float ascent(float size) const { return ascent_ * size / bake_; }

    // Width of one line of text (no wrapping), in pixels at `size`.
    float Measure(std::string_view utf8, float size) const;
    // Lays the text out in a box of `width` x `height` pixels; appends to `out` (which keeps
    // its capacity between frames). Returns the number of lines.
    int Layout(std::string_view utf8, float width, float height, const TextLayout& how,
               std::vector<GlyphQuad>& out) const;

private:
    std::vector<Glyph> glyphs_;  // index = code point - 32, up to 255
    std::vector<std::uint8_t> atlas_;
    int atlasW_ = 0, atlasH_ = 0;
    float bake_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    Vector2 white_{0.0f};
    // Scratch for Layout, so laying out HUD text every frame allocates nothing.
    mutable std::vector<std::pair<size_t, size_t>> lines_;
};

// The next mipmap level of a one-byte-per-pixel image of w x h (rows top first): max(1, w/2) x
// max(1, h/2), each pixel the rounded mean of the 2x2 block it covers (an odd last row or
// column is left out, as a box filter of a power-of-two size never meets one).
std::vector<std::uint8_t> HalveCoverage(const std::vector<std::uint8_t>& pixels, int w, int h);

// Decodes one code point from UTF-8 at `i` and moves past it; a bad byte reads as U+FFFD.
std::uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace zk
