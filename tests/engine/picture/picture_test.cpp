// Pictures: PNG and JPEG decode to RGBA8 textures; every corrupt, truncated, oversized or
// foreign file gives a failure with a printable reason, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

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

bool Says(const PictureResult& r, const std::string& text) {
    return PictureFailure(r).find(text) != std::string::npos;
}

std::vector<uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(ZK_SOURCE_DIR) + "/tests/engine/picture/fixtures/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Progressive JPEGs from libjpeg (Pillow, quality 90) of progressive_source.png, with every
// kind of scan: first and refining, DC and AC, colour with 4:2:0 subsampling and grey. The mean
// error allowed is just above what the whole file gives (4.19 and 1.02); without its last
// scan either file is off by more (4.61 and 1.94).
struct ProgressiveFixture {
    const char* name;
    bool grey;
    double meanError;
};
const ProgressiveFixture kProgressive[] = {{"progressive_420.jpg", false, 4.4}, {"progressive_grey.jpg", true, 1.3}};

// A scan's bits as an encoder writes them: most significant first, the last byte filled
// with ones, every 0xFF followed by a 0x00.
std::vector<uint8_t> ScanBytes(const std::string& bits) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        std::string byte = bits.substr(i, 8);
        byte.resize(8, '1');
        out.push_back(static_cast<uint8_t>(std::stoi(byte, nullptr, 2)));
        if (out.back() == 0xFF) out.push_back(0x00);
    }
    return out;
}

// A grey progressive JPEG `width` pixels wide and one block high, made by hand, holding a single
// DC scan. Its quantisers are all 1; its DC code "0" keeps the last block's brightness and
// "1000000000000000" changes it by the 8-bit amount that follows (+128: "10000000"). With a
// restart interval the scan's intervals are given one by one, restart markers between them.
std::vector<uint8_t> HandMadeJpeg(int width, const std::vector<std::string>& intervals, int restartEvery = 0) {
    std::vector<uint8_t> f;
    f.reserve(256);
    for (uint8_t b : {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00}) f.push_back(b);
    for (int i = 0; i < 64; ++i) f.push_back(1);
    const uint8_t frame[] = {0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x00, 0x08, static_cast<uint8_t>(width >> 8),
                             static_cast<uint8_t>(width & 0xFF), 0x01, 0x01, 0x11, 0x00};
    f.insert(f.end(), std::begin(frame), std::end(frame));
    const uint8_t table[] = {0xFF, 0xC4, 0x00, 0x15, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x00, 0x08};
    f.insert(f.end(), std::begin(table), std::end(table));
    if (restartEvery > 0) {
        const uint8_t dri[] = {0xFF, 0xDD, 0x00, 0x04, 0x00, static_cast<uint8_t>(restartEvery)};
        f.insert(f.end(), std::begin(dri), std::end(dri));
    }
    const uint8_t scan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
    f.insert(f.end(), std::begin(scan), std::end(scan));
    for (size_t i = 0; i < intervals.size(); ++i) {
        if (i > 0) f.insert(f.end(), {0xFF, static_cast<uint8_t>(0xD0 + (i - 1) % 8)});
        const auto data = ScanBytes(intervals[i]);
        f.insert(f.end(), data.begin(), data.end());
    }
    f.insert(f.end(), {0xFF, 0xD9});
    return f;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string kBrighter = "1000000000000000" "10000000";  // +128
const std::string kSame = "0";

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

// A cut file is refused whole, never decoded in part: stb reads none of it to the end (a JPEG
// without its end marker fails inside stb), and a picture half made up is no picture to show.
TEST(Picture, EveryTruncationIsRefusedAsCutShort) {
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"png", MakePng(24, 24)}, {"jpeg", MakeJpeg(24, 24)}, {"progressive jpeg", Fixture("progressive_420.jpg")}};
    for (const auto& [kind, file] : files) {
        ASSERT_TRUE(PictureOk(DecodePicture(file, kind))) << kind;
        const size_t signature = kind == std::string("png") ? 8 : 3;
        for (size_t len = signature; len < file.size(); ++len) {
            // A copy of exactly `len` bytes, so the sanitizer sees any read past the end.
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len));
            auto r = DecodePicture(cut, kind);
            ASSERT_FALSE(PictureOk(r)) << kind << " cut to " << len << " bytes decodes";
            EXPECT_TRUE(Says(r, "cut short")) << kind << " " << len << ": " << PictureFailure(r);
        }
    }
}

TEST(Picture, CorruptBytesNeverCrashAndFailuresArePrintable) {
    auto png = MakePng(20, 20);
    auto jpg = MakeJpeg(20, 20);
    auto progressive = Fixture("progressive_420.jpg");
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto* original : {&png, &jpg, &progressive}) {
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

// The shapes of damage that reached the old decoder's weak spots, each made from a good file.
TEST(Picture, StructuralDamageIsRefused) {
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
    auto badData = png;
    badData[40] ^= 0x10;  // inside the image data
    EXPECT_TRUE(Says(DecodePicture(badData, "d.png"), "d.png: broken picture")) << PictureFailure(DecodePicture(badData, "d.png"));
    // The image data's checksum (before the 12 bytes of the end chunk): only the checksum tells.
    auto badCrc = png;
    badCrc[png.size() - 12 - 2] ^= 0x10;
    EXPECT_TRUE(Says(DecodePicture(badCrc, "c.png"), "checksum")) << PictureFailure(DecodePicture(badCrc, "c.png"));

    // Other formats are not pictures of this game.
    const uint8_t bmp[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    EXPECT_NE(PictureFailure(DecodePicture(bmp, "b.bmp")).find("not a PNG or JPEG"), std::string::npos);
}

TEST(Picture, ProgressiveJpegsDecodeCloseToTheirSource) {
    auto source = PictureTexture(DecodePicture(Fixture("progressive_source.png"), "source"));
    ASSERT_TRUE(source);
    for (const auto& [name, grey, meanError] : kProgressive) {
        SCOPED_TRACE(name);
        auto r = DecodePicture(Fixture(name), name);
        ASSERT_TRUE(PictureOk(r)) << PictureFailure(r);
        auto tex = PictureTexture(r);
        ASSERT_EQ(tex->width, source->width);
        ASSERT_EQ(tex->height, source->height);
        double error = 0;
        for (size_t i = 0; i < tex->pixels.size(); i += 4) {
            const uint8_t* s = &source->pixels[i];
            for (size_t c = 0; c < 3; ++c) {
                const double want = grey ? 0.299 * s[0] + 0.587 * s[1] + 0.114 * s[2] : s[c];
                error += std::abs(tex->pixels[i + c] - want);
            }
        }
        EXPECT_LT(error / static_cast<double>(tex->pixels.size() / 4 * 3), meanError);
    }
}

// Hand-made scans whose data ends before their blocks do: a decoder that reads on past the end
// makes up the rest of the picture (the old one did, shifting a 32-bit value by 32); the widened
// frame is the shape a damaged download of a small progressive picture takes. The decoder
// warns of the missing data, and a warning refuses the picture.
TEST(Picture, ScansWithTooLittleDataForTheirFrameAreRefused) {
    const std::string seventeenBlocks = Repeat(kSame, 16) + kBrighter;
    const std::string cutInside = Repeat(kSame, 16) + "1000000000000000";
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* refusal;  // null: decodes
    };
    const Case cases[] = {
        {"data for every block", HandMadeJpeg(17 * 8, {seventeenBlocks}), nullptr},
        {"a frame of 8192 holding the data of 17 blocks", HandMadeJpeg(8192, {seventeenBlocks}),
         "premature end of data segment"},
        // The data ends between a code and the 8 bits it announces: stb's shift by 32.
        {"a frame of 8192 whose data ends inside a block", HandMadeJpeg(8192, {cutInside}),
         "premature end of data segment"},
        {"a frame of 17 blocks whose data ends inside the last", HandMadeJpeg(17 * 8, {cutInside}),
         "premature end of data segment"},
        {"restart intervals with all their data",
         HandMadeJpeg(17 * 8, {Repeat(kSame, 4), kBrighter + Repeat(kSame, 3), Repeat(kSame, 4), Repeat(kSame, 4), kSame}, 4),
         nullptr},
        {"a restart interval short of data",
         HandMadeJpeg(17 * 8, {Repeat(kSame, 4), "1000000000000000", Repeat(kSame, 4), Repeat(kSame, 4), kSame}, 4),
         "premature end of data segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = DecodePicture(c.file, "hand.jpg");
        if (c.refusal) {
            EXPECT_FALSE(PictureOk(r)) << "decoded";
            EXPECT_TRUE(Says(r, c.refusal)) << PictureFailure(r);
            EXPECT_TRUE(Says(r, "hand.jpg: broken picture")) << PictureFailure(r);
            continue;
        }
        ASSERT_TRUE(PictureOk(r)) << PictureFailure(r);
        auto tex = PictureTexture(r);
        ASSERT_EQ(tex->width, 17 * 8);
        // The brighter blocks: the last one; with restarts, the second interval (each restart
        // starts again from no brightness).
        const bool restarts = std::string(c.name).find("restart") != std::string::npos;
        for (int block = 0; block < 17; ++block) {
            const bool bright = restarts ? block >= 4 && block < 8 : block == 16;
            const int value = tex->pixels[static_cast<size_t>(block * 8 + 3) * 4];
            EXPECT_NEAR(value, bright ? 144 : 128, 1) << "block " << block;
        }
    }
}

// A grey progressive JPEG of one block made by hand, all its coefficients zero, sent one
// coefficient a scan and each refined bit by bit: a DC scan, then for each of the 63 AC
// coefficients a first scan leaving `refinements` bits and a scan for each of them. Every scan
// holds the one code its table has ("0": DC unchanged; AC: the block ends here).
std::vector<uint8_t> OneCoefficientAScan(int refinements) {
    std::vector<uint8_t> f = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    for (int i = 0; i < 64; ++i) f.push_back(1);
    f.insert(f.end(), {0xFF, 0xC2, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00});
    for (uint8_t tableClass : {0x00, 0x10}) {
        f.insert(f.end(), {0xFF, 0xC4, 0x00, 0x14, tableClass, 1});
        f.insert(f.end(), 15, 0);
        f.push_back(0x00);
    }
    auto scan = [&](int from, int to, int ah, int al) {
        f.insert(f.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                           static_cast<uint8_t>(ah << 4 | al), 0x7F});
    };
    scan(0, 0, 0, 0);
    for (int k = 1; k < 64; ++k) {
        scan(k, k, 0, refinements);
        for (int al = refinements - 1; al >= 0; --al) scan(k, k, al + 1, al);
    }
    f.insert(f.end(), {0xFF, 0xD9});
    return f;
}

// Each scan costs a pass over the whole picture: a small file of thousands of scans would cost
// minutes, so more than kMaxJpegScans are refused.
TEST(Picture, TooManyScansAreRefused) {
    struct Case {
        int refinements;
        int scans;
        bool decodes;
    };
    const Case cases[] = {{0, 64, true}, {3, 253, true}, {4, 316, false}, {10, 694, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scans);
        ASSERT_EQ(1 + 63 * (c.refinements + 1), c.scans);
        auto r = DecodePicture(OneCoefficientAScan(c.refinements), "scans.jpg");
        if (c.decodes) {
            ASSERT_TRUE(PictureOk(r)) << PictureFailure(r);
            auto tex = PictureTexture(r);
            ASSERT_EQ(tex->width, 8);
            for (size_t i = 0; i < tex->pixels.size(); i += 4) EXPECT_EQ(tex->pixels[i], 128) << "a flat grey block";
        } else {
            EXPECT_FALSE(PictureOk(r));
            EXPECT_TRUE(Says(r, "more than " + std::to_string(kMaxJpegScans) + " scans")) << PictureFailure(r);
        }
    }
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
