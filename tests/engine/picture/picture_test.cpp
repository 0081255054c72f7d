// Pictures: PNG and JPEG decode to RGBA8 textures; every corrupt, truncated, oversized or
// foreign file gives a failure with a printable reason, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <stb_image_write.h>

#include "engine/picture/picture.h"

namespace zk {
namespace {

void Append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// A small picture with distinct corners, so a decode that mixes up rows or channels shows.
std::vector<uint8_t> Pixels(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
            p[2] = 77;
            p[3] = static_cast<uint8_t>(x < w / 2 ? 255 : 128);
        }
    return px;
}

std::vector<uint8_t> MakePng(int w, int h) {
    std::vector<uint8_t> out;
    auto px = Pixels(w, h);
    stbi_write_png_to_func(Append, &out, w, h, 4, px.data(), w * 4);
    return out;
}

std::vector<uint8_t> MakeJpeg(int w, int h) {
    std::vector<uint8_t> out;
    auto px = Pixels(w, h);
    stbi_write_jpg_to_func(Append, &out, w, h, 4, px.data(), 95);
    return out;
}

uint32_t Crc32For(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

bool Printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7f) return false;
    return true;
}

TEST(Picture, PngDecodesToTheSamePixels) {
    auto png = MakePng(16, 8);
    auto r = DecodePicture(png, "ad.png");
    ASSERT_TRUE(PictureOk(r)) << PictureFailure(r);
    auto tex = PictureTexture(r);
    EXPECT_EQ(tex->width, 16);
    EXPECT_EQ(tex->height, 8);
    EXPECT_EQ(tex->pixels, Pixels(16, 8));
    EXPECT_EQ(tex->name, "ad.png");
}

TEST(Picture, JpegDecodesCloseToTheOriginal) {
    auto jpg = MakeJpeg(32, 32);
    auto r = DecodePicture(jpg);
    ASSERT_TRUE(PictureOk(r)) << PictureFailure(r);
    auto tex = PictureTexture(r);
    ASSERT_EQ(tex->pixels.size(), 32u * 32u * 4u);
    auto want = Pixels(32, 32);
    // Lossy: colours near the original, alpha opaque (JPEG has none).
    int worst = 0;
    for (size_t i = 0; i < want.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(tex->pixels[i + c]) - int(want[i + c])));
        EXPECT_EQ(tex->pixels[i + 3], 255);
    }
    EXPECT_LT(worst, 40);
}

TEST(Picture, EveryTruncationOfAPngOrJpegFailsCleanly) {
    for (const auto& [kind, file] : {std::pair{"png", MakePng(24, 24)}, std::pair{"jpeg", MakeJpeg(24, 24)}}) {
        int failures = 0;
        for (size_t len = 0; len < file.size(); ++len) {
            // A copy of exactly `len` bytes, so the sanitizer sees any read past the end.
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len));
            auto r = DecodePicture(cut, kind);
            if (PictureOk(r)) {
                // A JPEG missing only its tail can still decode (stb fills in): then whole.
                EXPECT_EQ(PictureTexture(r)->pixels.size(), 24u * 24u * 4u) << kind << " " << len;
            } else {
                ++failures;
                EXPECT_TRUE(Printable(PictureFailure(r))) << kind << " " << len;
            }
        }
        EXPECT_GT(failures, static_cast<int>(file.size() / 2)) << kind;
    }
}

TEST(Picture, CorruptBytesNeverCrashAndFailuresArePrintable) {
    auto png = MakePng(20, 20);
    auto jpg = MakeJpeg(20, 20);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto* original : {&png, &jpg}) {
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bad = *original;
            int flips = 1 + static_cast<int>(next() % 8);
            for (int i = 0; i < flips; ++i) bad[next() % bad.size()] = static_cast<uint8_t>(next());
            // A small cap: a flipped size field must not make the test decode megapixels.
            auto r = DecodePicture(bad, "corrupt\x01\xff name", 256);
            if (PictureOk(r)) {
                auto t = PictureTexture(r);
                EXPECT_EQ(t->pixels.size(), static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4u);
            } else {
                EXPECT_TRUE(Printable(PictureFailure(r))) << PictureFailure(r);
                EXPECT_NE(PictureFailure(r).find("\\x01"), std::string::npos) << "the name is kept, escaped";
            }
        }
    }
}

// The shapes of damage that reach stb's weak spots, each made from a good file.
TEST(Picture, StructuralDamageIsRefusedBeforeTheDecoderSeesIt) {
    auto jpg = MakeJpeg(16, 16);
    // The scan header (FF DA): point its first component at a Huffman table never defined.
    size_t sos = 0;
    for (size_t i = 2; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xDA) {
            sos = i;
            break;
        }
    ASSERT_GT(sos, 0u);
    auto undefinedTable = jpg;
    undefinedTable[sos + 6] = 0x33;
    auto r = DecodePicture(undefinedTable, "t.jpg");
    ASSERT_FALSE(PictureOk(r));
    EXPECT_NE(PictureFailure(r).find("Huffman"), std::string::npos) << PictureFailure(r);

    auto png = MakePng(16, 16);
    auto badCrc = png;
    badCrc[40] ^= 0x10;  // inside the image data: only the checksum tells
    EXPECT_NE(PictureFailure(DecodePicture(badCrc, "c.png")).find("checksum"), std::string::npos);

    // Other formats stb would read are not pictures of this game.
    const uint8_t bmp[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    EXPECT_NE(PictureFailure(DecodePicture(bmp, "b.bmp")).find("not a PNG or JPEG"), std::string::npos);
}

TEST(Picture, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    auto png = MakePng(4, 4);
    // The IHDR chunk's width and height (stb does not check the CRC).
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put(16, 10000);
    put(20, 10000);
    // With its checksum made good again, as a hostile file would have it.
    put(29, Crc32For(&png[12], 17));
    auto r = DecodePicture(png, "big.png");
    ASSERT_FALSE(PictureOk(r));
    EXPECT_NE(PictureFailure(r).find("too large"), std::string::npos) << PictureFailure(r);
    // The cap is a parameter: a small one refuses a small file.
    auto r2 = DecodePicture(MakePng(64, 32), "wide.png", 32);
    EXPECT_FALSE(PictureOk(r2));
    EXPECT_TRUE(PictureOk(DecodePicture(MakePng(32, 32), "ok.png", 32)));
}

TEST(Picture, ForeignAndEmptyInputFails) {
    const std::string texts[] = {"", "hello", "<html>404 Not Found</html>", std::string("\x89PNG\r\n\x1a\n", 8),
                                 std::string("\xff\xd8\xff", 3)};
    for (const auto& t : texts) {
        auto r = DecodePicture(std::span(reinterpret_cast<const uint8_t*>(t.data()), t.size()), "x");
        EXPECT_FALSE(PictureOk(r)) << t;
        EXPECT_FALSE(PictureFailure(r).empty());
    }
}

TEST(Picture, FilesLoadOrFailWithTheirPath) {
    auto dir = std::filesystem::temp_directory_path() / ("zk_pic_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto png = MakePng(8, 8);
    std::ofstream((dir / "a.png").string(), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                     static_cast<std::streamsize>(png.size()));
    EXPECT_TRUE(PictureOk(LoadPictureFile((dir / "a.png").string())));
    auto missing = LoadPictureFile((dir / "missing.png").string());
    EXPECT_FALSE(PictureOk(missing));
    EXPECT_NE(PictureFailure(missing).find("missing.png"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Sprite, CutFromATextureWithPixelsPerUnitAndPivot) {
    auto tex = PictureTexture(DecodePicture(MakePng(200, 100)));
    ASSERT_TRUE(tex);
    auto whole = Sprite::Create(tex, 100.0f);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), Vector2(2.0f, 1.0f));
    EXPECT_EQ(whole->pivotPixels(), Vector2(100.0f, 50.0f));
    auto part = Sprite::Create(tex, 150, 50, 100, 100, 50.0f, Vector2(0.0f, 1.0f));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 50) << "clipped to the texture";
    EXPECT_EQ(part->height, 50);
    EXPECT_EQ(part->pivotPixels(), Vector2(0.0f, 50.0f));
    EXPECT_FALSE(Sprite::Create(tex, 0.0f));
    EXPECT_FALSE(Sprite::Create(tex, 300, 0, 10, 10));
    EXPECT_FALSE(Sprite::Create(nullptr));
}

}  // namespace
}  // namespace zk
