/*
 * Exercises a Font end to end: baking a file into a glyph atlas, looking glyphs up, measuring
 * text, and laying it out as quads in a vector the caller owns. The FontTest cases share one font
 * baked at 48. Cases that release the atlas, fail a load or bake at other sizes build their own
 * Font, so the shared one stays loaded. The UTF-8 decoder and the halving of atlas pixels into
 * smaller levels are also checked on their own.
 */
#include "engine/render/font.h"

#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zk {
namespace {

// Baking happens once for the suite and the result is held in statics. A test in this fixture must
// not release the atlas or reload the font, because another test reads the atlas pixels.
class FontTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        font = new Font;
        std::string error;
        // The result is stored, not asserted. SetUp asserts it before each test, so a missing font
        // file stops the bodies from running on an unloaded font and prints the load error.
        loaded = font->Load(kDefaultFontPath, 48.0f, &error);
        loadError = error;
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(loaded) << loadError << " (Debian package fonts-dejavu-core)"; }

    static Font* font;
    static bool loaded;
    static std::string loadError;
};
Font* FontTest::font = nullptr;
bool FontTest::loaded = false;
std::string FontTest::loadError;

struct Extent {
    float x0, y0, x1, y1;
};
// An empty list returns the inverted starting box, x0 at 1e9 and x1 at -1e9, which would pass an
// upper bound check. Each caller therefore also checks a line or quad count.
Extent ExtentOf(const std::vector<GlyphQuad>& q) {
    Extent e{1e9f, 1e9f, -1e9f, -1e9f};
    for (const GlyphQuad& g : q) {
        e.x0 = std::min(e.x0, g.x0);
        e.y0 = std::min(e.y0, g.y0);
        e.x1 = std::max(e.x1, g.x1);
        e.y1 = std::max(e.y1, g.y1);
    }
    return e;
}

TEST_F(FontTest, AtlasHoldsLatinGlyphsAndAWhiteBlock) {
    const Glyph& a = font->Find('A');
    EXPECT_GT(a.x1 - a.x0, 10.0f);
    EXPECT_GT(a.advance, 20.0f);
    EXPECT_LT(a.u0, a.u1);
    const Glyph& e = font->Find(0xE9);  // é, as in a player's name
    EXPECT_GT(e.x1, e.x0);
    // Anything outside the baked range reads as the question mark, not as garbage.
    const Glyph& q = font->Find('?');
    // 0x4E2D is 20013, far above 255, the last code baked. Values are compared and not addresses,
    // so the test does not care whether the fallback is the same object.
    const Glyph& far = font->Find(0x4E2D);
    EXPECT_EQ(far.u0, q.u0);
    EXPECT_EQ(far.advance, q.advance);

    Vector2 w = font->whiteUV();
    // Each axis is cut to a whole pixel before the row is multiplied by the width; a fractional
    // row would shift the column. A point at x 2, y 254 in a 512x256 atlas gives 254 * 512 + 2 =
    // 130050.
    auto px = static_cast<size_t>(w.y * font->atlasHeight()) * font->atlasWidth() +
              static_cast<size_t>(w.x * font->atlasWidth());
    ASSERT_LT(px, font->atlas().size());
    EXPECT_EQ(font->atlas()[px], 255);
}

TEST_F(FontTest, MeasureScalesWithSize) {
    float small = font->Measure("Level Complete", 20.0f);
    float big = font->Measure("Level Complete", 40.0f);
    EXPECT_GT(small, 50.0f);
    // Width must grow in proportion to size, so no rounding to whole pixels may creep in per
    // glyph.
    EXPECT_NEAR(big, 2.0f * small, 0.01f);
    EXPECT_LT(font->Measure("iii", 20.0f), font->Measure("WWW", 20.0f));
    EXPECT_EQ(font->Measure("", 20.0f), 0.0f);
}

TEST_F(FontTest, WrapsAtSpacesToFitTheBox) {
    std::vector<GlyphQuad> out;
    TextLayout how;
    how.size = 20.0f;
    const std::string text = "Reach the checkpoint before the timer runs out";
    // Two lines of 40% hold only 80% of the text, and the space dropped at a break is far too
    // narrow to cover the rest, so at least three lines are needed.
    const float width = font->Measure(text, 20.0f) * 0.4f;
    int lines = font->Layout(text, width, 300.0f, how, out);
    EXPECT_GE(lines, 3);
    Extent e = ExtentOf(out);
    EXPECT_LE(e.x1, width + 0.5f) << "no line runs past the box";
    EXPECT_GE(e.x0, -0.5f);
    EXPECT_GT(e.y1 - e.y0, 2.5f * font->lineHeight(20.0f)) << "the lines stack downwards";

    out.clear();
    // Stays off for both layouts below: the first must keep one line in a box too narrow for it,
    // and the second shows that a newline still breaks.
    how.wrap = false;
    EXPECT_EQ(font->Layout(text, width, 300.0f, how, out), 1);
    out.clear();
    EXPECT_EQ(font->Layout("Coins\n200", 500.0f, 300.0f, how, out), 2);
}

TEST_F(FontTest, WordLongerThanTheBoxBreaksInside) {
    std::vector<GlyphQuad> out;
    TextLayout how;
    how.size = 20.0f;
    // With no space to break at, the 20 letters have to be split between characters.
    int lines = font->Layout("Supercalifragilistic", 60.0f, 300.0f, how, out);
    EXPECT_GE(lines, 3);
    EXPECT_LE(ExtentOf(out).x1, 60.5f);
}

TEST_F(FontTest, AlignsInTheBox) {
    struct Case {
        TextAlignX x;
        TextAlignY y;
        float wantLeft, wantTop;  // fractions of the free space left of / above the text
    };
    const Case cases[] = {
        {TextAlignX::Left, TextAlignY::Top, 0.0f, 0.0f},
        {TextAlignX::Center, TextAlignY::Middle, 0.5f, 0.5f},
        {TextAlignX::Right, TextAlignY::Bottom, 1.0f, 1.0f},
        {TextAlignX::Right, TextAlignY::Top, 1.0f, 0.0f},
    };
    const float boxW = 400.0f, boxH = 200.0f;
    // Uses EXPECT and not ASSERT because ASSERT returns without a value, which a lambda returning
    // an Extent cannot do.
    auto layout = [&](TextAlignX x, TextAlignY y) {
        std::vector<GlyphQuad> out;
        TextLayout how;
        how.size = 24.0f;
        how.alignX = x;
        how.alignY = y;
        font->Layout("PAUSE", boxW, boxH, how, out);
        EXPECT_EQ(out.size(), 5u);
        return ExtentOf(out);
    };
    const Extent topLeft = layout(TextAlignX::Left, TextAlignY::Top);
    // The space left over once the text's advance width and one line height are taken out. Were
    // the text 80 wide, centring would shift it by 0.5 * 320 = 160.
    const float freeX = boxW - font->Measure("PAUSE", 24.0f);
    const float freeY = boxH - font->lineHeight(24.0f);
    for (const Case& c : cases) {
        Extent e = layout(c.x, c.y);
        // Comparing with the top-left layout cancels the gap between the first glyph's ink and the
        // edge of its line.
        EXPECT_NEAR(e.x0 - topLeft.x0, c.wantLeft * freeX, 0.01f) << static_cast<int>(c.x);
        EXPECT_NEAR(e.y0 - topLeft.y0, c.wantTop * freeY, 0.01f) << static_cast<int>(c.y);
    }
    EXPECT_GE(topLeft.y0, 0.0f) << "capitals start below the top of the box";
}

TEST_F(FontTest, BadUtf8IsShownNotTrustedAndLayoutReusesItsBuffer) {
    std::vector<GlyphQuad> out;
    out.reserve(64);
    const GlyphQuad* before = out.data();
    TextLayout how;
    // 0xC3 opens a two-byte sequence, but 0xE2 cannot continue it. 0xE2 opens a three-byte one
    // that ends after 0x82, so none of the three bytes completes a character.
    const char broken[] = {'O', 'K', static_cast<char>(0xC3), static_cast<char>(0xE2), static_cast<char>(0x82), 0};
    font->Layout(broken, 500.0f, 100.0f, how, out);
    EXPECT_EQ(out.size(), 5u) << "two letters, then each of the three bad bytes as a question mark";
    // Five quads fit in the 64 reserved, so a changed pointer would mean that Layout had replaced
    // the caller's buffer.
    EXPECT_EQ(out.data(), before);

    size_t i = 0;
    std::string_view s = "\xC3\xA9t\xC3";
    // 0xC3 0xA9 decodes as 3 * 64 + 41 = 233, or 0xE9. The index then goes 2, 3, 4: a broken byte
    // still moves it on by one, so a loop over the text ends.
    EXPECT_EQ(NextCodepoint(s, i), 0xE9u);
    EXPECT_EQ(NextCodepoint(s, i), static_cast<std::uint32_t>('t'));
    EXPECT_EQ(NextCodepoint(s, i), 0xFFFDu);
    EXPECT_EQ(i, s.size());
}

TEST(FontLoadTest, ReleasingTheAtlasKeepsTheLayout) {
    Font f;
    std::string error;
    ASSERT_TRUE(f.Load(kDefaultFontPath, 48.0f, &error)) << error;
    std::vector<GlyphQuad> before, after;
    TextLayout how;
    how.size = 20.0f;
    f.Layout("Settings", 300.0f, 40.0f, how, before);
    const int w = f.atlasWidth(), h = f.atlasHeight();
    f.ReleaseAtlas();
    EXPECT_TRUE(f.atlas().empty());
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(f.atlasWidth(), w);
    EXPECT_EQ(f.atlasHeight(), h);
    f.Layout("Settings", 300.0f, 40.0f, how, after);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].x0, before[i].x0);
        // Texture coordinates must also survive, although the pixels they refer to are gone from
        // memory.
        EXPECT_EQ(after[i].u1, before[i].u1);
    }
}

// The atlas's mipmap levels: each pixel the rounded mean of its 2x2 block.
TEST(HalveCoverageTest, AveragesEachTwoByTwoBlock) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<std::uint8_t> in, out;
    };
    // Worked: 765 / 4 = 191.25 gives 191, and 2 / 4 = 0.5 gives 1. In the 4x2 case the left block
    // is 10, 20, 30, 40 with mean 25, and the right one sums to 600 with mean 150.
    const Case cases[] = {
        {"2x2 to one rounded mean", 2, 2, {0, 255, 255, 255}, {191}},
        {"a half rounds up", 2, 2, {0, 0, 1, 1}, {1}},
        {"4x2: blocks side by side, rows top first", 4, 2, {10, 20, 200, 200, 30, 40, 100, 100}, {25, 150}},
        {"one row: halved across, the height stays 1", 4, 1, {0, 100, 50, 50}, {50, 50}},
        {"one column", 1, 4, {0, 100, 255, 255}, {50, 255}},
        {"1x1 stays", 1, 1, {77}, {77}},
        {"an odd last column is left out", 3, 2, {0, 0, 255, 0, 0, 255}, {0}},
        {"too few bytes: zeros, never a read past the end", 2, 2, {255}, {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(HalveCoverage(c.in, c.w, c.h), c.out) << c.what;

    // A whole chain from a checkerboard of 8x4 ends at one mid-grey pixel.
    std::vector<std::uint8_t> level(32);
    // Column plus row parity makes the board. Each 2x2 block holds two 255s and two 0s, so 510 / 4
    // = 127.5 rounds to 128 at the first step and stays there through 4x2, 2x1 and 1x1.
    for (int i = 0; i < 32; ++i) level[static_cast<size_t>(i)] = ((i % 8 + i / 8) % 2) ? 255 : 0;
    int w = 8, h = 4;
    while (w > 1 || h > 1) {
        level = HalveCoverage(level, w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ASSERT_EQ(level.size(), static_cast<size_t>(w * h));
    }
    EXPECT_EQ(level, std::vector<std::uint8_t>{128});
}

TEST(FontLoadTest, RefusesWhatIsNotAFont) {
    Font f;
    std::string error;
    EXPECT_FALSE(f.Load("/nonexistent/font.ttf", 32.0f, &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_FALSE(f.LoadFromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, 32.0f, &error));
    EXPECT_FALSE(f.LoadFromMemory({}, 32.0f, &error));
    EXPECT_FALSE(f.loaded());
    // An unloaded font lays out nothing instead of failing.
    std::vector<GlyphQuad> out;
    EXPECT_EQ(f.Layout("text", 100.0f, 100.0f, TextLayout{}, out), 0);
    EXPECT_TRUE(out.empty());
}

}  // namespace
// The atlas is the smallest of the sizes tried (512x256, doubling) that the packer fits every
// glyph into, with the same pixels, as when each size was packed in turn: the sizes the glyphs'
// boxes cannot fit are skipped without changing which one holds them.
TEST(FontLoadTest, AtlasIsTheFirstSizeThePackerFits) {
    std::ifstream in(kDefaultFontPath, std::ios::binary);
    ASSERT_TRUE(in) << kDefaultFontPath;
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (float bake : {8.0f, 20.0f, 48.0f, 64.0f, 120.0f}) {
        SCOPED_TRACE(bake);
        int refW = 0, refH = 0;
        std::vector<std::uint8_t> ref;
        for (int w = 512, h = 256; w <= 4096 && refW == 0; w *= 2, h *= 2) {
            std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h, 0);
            std::vector<stbtt_packedchar> packed(224);
            stbtt_pack_context pc;
            // The packer gets four rows fewer than the atlas has. Those rows hold the white block
            // at rows h-3 and h-2, columns 1 and 2, with a blank pixel on each side so that
            // filtering does not mix glyphs into it.
            ASSERT_TRUE(stbtt_PackBegin(&pc, pixels.data(), w, h - 4, w, 1, nullptr));
            stbtt_PackSetOversampling(&pc, 1, 1);
            const int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, STBTT_POINT_SIZE(bake), 32, 224, packed.data());
            // Ends the pack before the result is looked at, so the context is freed for sizes that
            // did not fit too.
            stbtt_PackEnd(&pc);
            if (!ok) continue;
            for (int y = h - 3; y < h - 1; ++y)
                for (int x = 1; x < 3; ++x) pixels[static_cast<size_t>(y) * w + x] = 255;
            refW = w;
            refH = h;
            ref = std::move(pixels);
        }
        ASSERT_GT(refW, 0);
        Font f;
        std::string error;
        ASSERT_TRUE(f.Load(kDefaultFontPath, bake, &error)) << error;
        EXPECT_EQ(f.atlasWidth(), refW);
        EXPECT_EQ(f.atlasHeight(), refH);
        EXPECT_TRUE(f.atlas() == ref) << "the atlas's pixels differ";
    }
}

}  // namespace zk
