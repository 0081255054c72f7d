/*
 * Turns a TrueType font into a one-byte coverage atlas and a glyph table, and UTF-8 text into
 * textured quads. Load passes the file's bytes to LoadFromMemory, which fills the table, atlas and
 * metrics at one bake size; Measure and Layout scale from that size. Both step through text with
 * NextCodepoint and look glyphs up with Find, which needs a loaded table. Layout keeps its line
 * ranges in a scratch member, so calls on one Font must not overlap. HalveCoverage must read the
 * atlas before ReleaseAtlas empties it.
 */
#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace zk {

namespace {
constexpr std::uint32_t kFirst = 32;
constexpr std::uint32_t kLast = 255;
constexpr std::uint32_t kFallback = '?';
}  // namespace

Font::Font() = default;
Font::~Font() = default;

// Needs i < s.size(). Every path moves i forward by at least one byte, which is what ends the
// callers' loops.
std::uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    // The longer the sequence, the fewer payload bits in its lead byte. For C3 A9, extra is 1: C3
    // & 1F = 3, then 3 << 6 | 29 gives E9.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut short or broken gives up its lead byte alone, so the next byte is read
        // afresh: C3 41 yields U+FFFD, then 'A'.
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool Font::Load(const std::string& path, float bakePixels, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font " + path;
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!LoadFromMemory(std::move(bytes), bakePixels, error)) {
        if (error) *error = path + ": " + *error;
        return false;
    }
    return true;
}

// Members are assigned only once a size has packed, so a failed load leaves an earlier font as it
// was.
bool Font::LoadFromMemory(std::vector<unsigned char> ttf, float bakePixels, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // stb_truetype trusts the tables it reads; a file too short for a table directory is
    // refused before it looks.
    if (ttf.size() < 12 || bakePixels < 4.0f || bakePixels > 256.0f) return fail("not a TrueType font");
    stbtt_fontinfo info;
    int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) return fail("not a TrueType font");

    // Grows until every glyph fits; the bottom rows stay free for the white block. A size whose
    // packing area is smaller than the glyphs' boxes together (each with the packer's one pixel
    // of padding) cannot hold them: it is skipped rather than packed, rasterising most of the
    // glyphs, to fail.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, bakePixels);
    double boxes = 0.0;
    for (std::uint32_t c = kFirst; c <= kLast; ++c) {
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        if (glyph == 0) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        boxes += static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
    }
    for (int w = 512, h = 256; w <= 4096; w *= 2, h *= 2) {
        // A sum of 200000 skips 512 x 256 (512 * 252 = 129024) and tries 1024 x 512 (520192). The
        // last size, 4096 x 2048, is tried whatever the sum, leaving the verdict to the packer.
        if (boxes > static_cast<double>(w) * static_cast<double>(h - 4) && w < 4096) continue;
        std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h, 0);
        std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixels.data(), w, h - 4, w, 1, nullptr)) return fail("cannot bake the font");
        stbtt_PackSetOversampling(&pc, 1, 1);
        // Sizes are em sizes, as font sizes usually are, so a 14 here reads like a 14 elsewhere.
        int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, STBTT_POINT_SIZE(bakePixels), static_cast<int>(kFirst),
                                     static_cast<int>(packed.size()), packed.data());
        // Comes before the test of ok, so the packer's working memory is freed on failure too.
        stbtt_PackEnd(&pc);
        if (!ok) continue;

        for (int y = h - 3; y < h - 1; ++y)
            for (int x = 1; x < 3; ++x) pixels[static_cast<size_t>(y) * w + x] = 255;
        // The corner shared by the block's four texels, so linear filtering at the base level
        // blends only 255s. For 512 x 256 it is (2, 254), so v = 254 / 256.
        white_ = Vector2(2.0f / static_cast<float>(w), (static_cast<float>(h) - 2.0f) / static_cast<float>(h));

        glyphs_.assign(packed.size(), Glyph{});
        for (size_t k = 0; k < packed.size(); ++k) {
            const stbtt_packedchar& p = packed[k];
            Glyph& g = glyphs_[k];
            g.x0 = p.xoff;
            g.y0 = p.yoff;
            g.x1 = p.xoff2;
            g.y1 = p.yoff2;
            g.u0 = p.x0 / static_cast<float>(w);
            g.v0 = p.y0 / static_cast<float>(h);
            g.u1 = p.x1 / static_cast<float>(w);
            g.v1 = p.y1 / static_cast<float>(h);
            g.advance = p.xadvance;
        }
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
        ascent_ = static_cast<float>(asc) * scale;
        descent_ = static_cast<float>(desc) * scale;
        lineGap_ = static_cast<float>(gap) * scale;
        bake_ = bakePixels;
        atlas_ = std::move(pixels);
        atlasW_ = w;
        atlasH_ = h;
        lines_.reserve(32);
        return true;
    }
    return fail("cannot bake the font: glyphs too large");
}

// Swapping with an empty vector frees the storage; clear() would keep the capacity.
void Font::ReleaseAtlas() { std::vector<std::uint8_t>().swap(atlas_); }

std::vector<std::uint8_t> HalveCoverage(const std::vector<std::uint8_t>& pixels, int w, int h) {
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    std::vector<std::uint8_t> out(static_cast<size_t>(hw) * static_cast<size_t>(hh));
    // Sizes that are not positive, or too few pixels, give an all-zero image of the halved size.
    if (w <= 0 || h <= 0 || pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return out;
    auto at = [&](int x, int y) { return static_cast<unsigned>(pixels[static_cast<size_t>(y) * w + x]); };
    for (int y = 0; y < hh; ++y) {
        // The clamps matter only for a side of length 1, whose single row then counts twice: a 2 x
        // 1 image of 255 and 0 gives (510 + 2) / 4 = 128.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < hw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const unsigned sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
            out[static_cast<size_t>(y) * hw + x] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
    }
    return out;
}

const Glyph& Font::Find(std::uint32_t cp) const {
    // Control codes, a tab among them, and the U+FFFD of a bad byte become '?' here, so callers
    // must catch a newline before calling.
    if (cp < kFirst || cp > kLast) cp = kFallback;
    return glyphs_[cp - kFirst];
}

float Font::Measure(std::string_view s, float size) const {
    if (!loaded()) return 0.0f;
    float w = 0.0f;
    for (size_t i = 0; i < s.size();) {
        std::uint32_t cp = NextCodepoint(s, i);
        if (cp == '\n') break;
        w += Find(cp).advance;
    }
    return w * size / bake_;
}

int Font::Layout(std::string_view s, float width, float height, const TextLayout& how,
                 std::vector<GlyphQuad>& out) const {
    if (!loaded() || how.size <= 0.0f) return 0;
    const float scale = how.size / bake_;
    const float maxW = width / scale;  // in baked pixels

    // Lines as byte ranges, broken at newlines and, when wrapping, at the last space that fits.
    lines_.clear();
    size_t lineStart = 0, lastSpace = std::string_view::npos;
    float lineW = 0.0f;
    for (size_t i = 0; i < s.size();) {
        size_t at = i;
        std::uint32_t cp = NextCodepoint(s, i);
        if (cp == '\n') {
            lines_.emplace_back(lineStart, at);
            lineStart = i;
            lastSpace = std::string_view::npos;
            lineW = 0.0f;
            continue;
        }
        float adv = Find(cp).advance;
        // A space does not start a wrap; it may hang past the edge and is trimmed below. The test
        // on lineStart keeps at least one character on a line cut without a space, so a box
        // narrower than a glyph still gets through the text.
        if (how.wrap && cp != ' ' && lineW + adv > maxW && at > lineStart) {
            if (lastSpace != std::string_view::npos) {
                lines_.emplace_back(lineStart, lastSpace);
                lineStart = lastSpace + 1;
            } else {
                lines_.emplace_back(lineStart, at);
                lineStart = at;
            }
            lastSpace = std::string_view::npos;
            lineW = 0.0f;
            // The new line already holds what followed the break, up to and including this
            // character, as i is past it. Breaking "ab cd" at d leaves c + d; the continue keeps d
            // from being added twice.
            for (size_t k = lineStart; k < i;) lineW += Find(NextCodepoint(s, k)).advance;
            continue;
        }
        if (cp == ' ') lastSpace = at;
        lineW += adv;
    }
    // Runs even for empty text or after a final newline, so there is at least one line, and an
    // empty last line takes up height.
    lines_.emplace_back(lineStart, s.size());

    const float lineH = lineHeight(how.size) * how.lineSpacing;
    const float total = lineH * static_cast<float>(lines_.size());
    float top = 0.0f;
    if (how.alignY == TextAlignY::Middle) top = (height - total) * 0.5f;
    else if (how.alignY == TextAlignY::Bottom) top = height - total;

    for (size_t l = 0; l < lines_.size(); ++l) {
        std::string_view line = s.substr(lines_[l].first, lines_[l].second - lines_[l].first);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        float w = Measure(line, how.size);
        float x = 0.0f;
        if (how.alignX == TextAlignX::Center) x = (width - w) * 0.5f;
        else if (how.alignX == TextAlignX::Right) x = width - w;
        const float baseline = top + lineH * static_cast<float>(l) + ascent(how.size);
        for (size_t i = 0; i < line.size();) {
            const Glyph& g = Find(NextCodepoint(line, i));
            // Glyphs without width, such as a space, give no quad but still move the pen.
            if (g.x1 > g.x0) {
                out.push_back({x + g.x0 * scale, baseline + g.y0 * scale, x + g.x1 * scale, baseline + g.y1 * scale,
                               g.u0, g.v0, g.u1, g.v1});
            }
            x += g.advance * scale;
        }
    }
    return static_cast<int>(lines_.size());
}

}  // namespace zk
