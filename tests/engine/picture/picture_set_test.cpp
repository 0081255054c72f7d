// The picture test set (fixtures/set/, made by fixtures/make_set.sh): every kind of PNG and the
// common kinds of JPEG decode to the pixels the game's decoder gave them before the decoders
// were changed (fixtures/expected.txt). PNG is exact. JPEG leaves each decoder its own rounding
// (the inverse transform, the upsampling of the colour planes, the colour conversion), so it is
// held close to the old pixels (fixtures/set_stb_jpeg/) by the largest and the mean difference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/picture/checks.h"
#include "engine/picture/picture.h"

namespace zk {
namespace {

const std::string kFixtures = std::string(ZK_SOURCE_DIR) + "/tests/engine/picture/fixtures/";

std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

struct Expected {
    std::string name;
    int width = 0, height = 0;
    uint64_t hash = 0;
    bool jpeg() const { return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0; }
};

std::vector<Expected> ExpectedSet() {
    std::ifstream in(kFixtures + "expected.txt");
    std::vector<Expected> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Expected e;
        std::string hash;
        fields >> e.name >> e.width >> e.height >> hash;
        e.hash = std::strtoull(hash.c_str(), nullptr, 16);
        out.push_back(e);
    }
    return out;
}

// The largest difference of one colour channel from the old decoder, and the mean over all
// channels, for each JPEG. The whole set: at most 2 levels apart and 0.18 on average. A decoder
// that mixed up the channels, the rows or the colour conversion is tens of levels off.
constexpr int kJpegLargest = 2;
constexpr double kJpegMean = 0.25;
// One column of one kind differs more: in a picture whose colour planes are halved across only
// (4:2:2), the old decoder spread the last colour sample wrongly over the column before the
// last (tens of levels away from the picture the encoder was given; the new decoder is half as
// far). That column is held to the source picture instead, below.
struct OddColumn {
    const char* name;
    int fromRight;
};
constexpr OddColumn kOddColumns[] = {{"baseline_422.jpg", 2}};

int OddColumnOf(const Expected& e) {
    for (const OddColumn& o : kOddColumns)
        if (e.name == o.name) return e.width - o.fromRight;
    return -1;
}

// The mean difference of the colour channels of `a` from `b` (the same size), in one column or
// (column -1) all of them.
double MeanDifference(const Texture& a, const Texture& b, int column = -1) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        if (column >= 0 && static_cast<int>(i / 4 % static_cast<size_t>(a.width)) != column) continue;
        for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
        n += 3;
    }
    return n ? sum / static_cast<double>(n) : 0.0;
}

TEST(PictureSet, EveryFileDecodesToTheOldPixels) {
    const auto set = ExpectedSet();
    ASSERT_GE(set.size(), 30u) << "fixtures/expected.txt is missing or cut";
    for (const Expected& e : set) {
        SCOPED_TRACE(e.name);
        auto r = DecodePicture(Read(kFixtures + "set/" + e.name), e.name);
        ASSERT_TRUE(PictureOk(r)) << PictureFailure(r);
        auto tex = PictureTexture(r);
        ASSERT_EQ(tex->width, e.width);
        ASSERT_EQ(tex->height, e.height);
        ASSERT_EQ(tex->pixels.size(), static_cast<size_t>(e.width * e.height * 4));
        if (!e.jpeg()) {
            EXPECT_EQ(Fnv1a(tex->pixels), e.hash) << "the pixels are not the old decoder's";
            continue;
        }
        // The old pixels of a JPEG, kept as a PNG (read exactly, as above).
        auto old = PictureTexture(DecodePicture(Read(kFixtures + "set_stb_jpeg/" + e.name.substr(0, e.name.size() - 4) + ".png")));
        ASSERT_TRUE(old);
        ASSERT_EQ(Fnv1a(old->pixels), e.hash) << "set_stb_jpeg/ does not hold the old pixels";
        const int odd = OddColumnOf(e);
        int largest = 0;
        double sum = 0;
        for (size_t i = 0; i < tex->pixels.size(); i += 4) {
            if (static_cast<int>(i / 4 % static_cast<size_t>(e.width)) == odd) continue;
            for (size_t c = 0; c < 3; ++c) {
                const int d = std::abs(int(tex->pixels[i + c]) - int(old->pixels[i + c]));
                largest = std::max(largest, d);
                sum += d;
            }
            ASSERT_EQ(tex->pixels[i + 3], 255) << "JPEG has no transparency";
        }
        const double mean = sum / static_cast<double>(tex->pixels.size() / 4 * 3);
        EXPECT_LE(largest, kJpegLargest);
        EXPECT_LE(mean, kJpegMean);
        // Against the picture the encoder was given (its RGBA8 PNG of the set): no farther than
        // the old decoder was, in all and in the odd column.
        auto source = PictureTexture(DecodePicture(Read(kFixtures + "set/" + (e.width == 40 ? "rgba8.png" : "odd_size.png"))));
        ASSERT_TRUE(source);
        ASSERT_EQ(source->width, e.width);
        EXPECT_LE(MeanDifference(*tex, *source), MeanDifference(*old, *source) + 0.05);
        if (odd >= 0) {
            EXPECT_LT(MeanDifference(*tex, *source, odd), MeanDifference(*old, *source, odd));
        }
    }
}

// The page checks the size a header declares before the browser decodes anything: it must be
// the size the decoder finds, for every kind of file.
TEST(PictureSet, TheDeclaredSizeIsTheDecodedSize) {
    for (const Expected& e : ExpectedSet()) {
        SCOPED_TRACE(e.name);
        uint64_t w = 0, h = 0;
        ASSERT_TRUE(picture_checks::DeclaredSize(Read(kFixtures + "set/" + e.name), w, h));
        EXPECT_EQ(w, static_cast<uint64_t>(e.width));
        EXPECT_EQ(h, static_cast<uint64_t>(e.height));
    }
}

// libjpeg (and so the browser) takes a marker's length below 2 for 2, its own two bytes; the
// header's reader reads on past it as they do.
TEST(PictureSet, TheDeclaredSizeReadsPastAnEmptyMarkerAsTheDecoderDoes) {
    auto jpeg = Read(kFixtures + "set/baseline_420.jpg");
    for (uint8_t length : {0, 1, 2}) {
        SCOPED_TRACE(int(length));
        auto file = jpeg;
        const uint8_t marker[] = {0xFF, 0xE5, 0x00, length};
        file.insert(file.begin() + 2, std::begin(marker), std::end(marker));
        auto tex = PictureTexture(DecodePicture(file, "empty marker"));
        ASSERT_TRUE(tex);
        uint64_t w = 0, h = 0;
        ASSERT_TRUE(picture_checks::DeclaredSize(file, w, h));
        EXPECT_EQ(w, static_cast<uint64_t>(tex->width));
        EXPECT_EQ(h, static_cast<uint64_t>(tex->height));
    }
}

TEST(PictureSet, DeclaredSizeOfDamagedHeaders) {
    auto jpeg = Read(kFixtures + "set/baseline_420.jpg");
    auto png = Read(kFixtures + "set/rgba8.png");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto cut = [](std::vector<uint8_t> b, size_t n) {
        b.resize(n);
        return b;
    };
    auto set = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    const Case cases[] = {
        {"png cut inside its header", cut(png, 20)},
        {"png whose first chunk is not IHDR", set(png, 12, 'X')},
        {"jpeg cut before its frame", cut(jpeg, 20)},
        {"jpeg with a marker length past the end", set(set(jpeg, 4, 0xFF), 5, 0xFF)},
        {"jpeg whose marker is not a marker", set(jpeg, 2, 0x00)},
        {"neither", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        uint64_t w = 0, h = 0;
        EXPECT_FALSE(picture_checks::DeclaredSize(c.bytes, w, h)) << c.name;
    }
}

// Every limit refuses before decoding, with its own reason, and a limit just met passes.
TEST(PictureSet, EachLimitRefusesTheFileThatBreaksIt) {
    auto png = Read(kFixtures + "set/rgba8.png");     // 40x30
    auto jpeg = Read(kFixtures + "set/progressive.jpg");  // 40x30
    auto with = [](size_t bytes, int side, uint64_t pixels) {
        PictureLimits l;
        l.maxBytes = bytes;
        l.maxSide = side;
        l.maxPixels = pixels;
        return l;
    };
    struct Case {
        const char* name;
        PictureLimits limits;
        const char* refusal;  // null: decodes
    };
    for (const auto* file : {&png, &jpeg}) {
        const Case cases[] = {
            {"all met exactly", with(file->size(), 40, 1200), nullptr},
            {"a byte too many", with(file->size() - 1, 40, 1200), "file too large"},
            {"a side too long", with(file->size(), 39, 1200), "at most 39 a side"},
            {"a pixel too many", with(file->size(), 40, 1199), "at most 1199 pixels"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto r = DecodePicture(*file, "limits", c.limits);
            if (!c.refusal) {
                EXPECT_TRUE(PictureOk(r)) << PictureFailure(r);
                continue;
            }
            EXPECT_FALSE(PictureOk(r));
            EXPECT_NE(PictureFailure(r).find(c.refusal), std::string::npos) << PictureFailure(r);
        }
    }
}

// A cut file of any kind is refused whole, wherever it is cut.
TEST(PictureSet, EveryCutOfEveryFileIsRefused) {
    for (const Expected& e : ExpectedSet()) {
        const auto file = Read(kFixtures + "set/" + e.name);
        for (size_t len = 0; len < file.size(); ++len) {
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len));
            auto r = DecodePicture(cut, e.name);
            ASSERT_FALSE(PictureOk(r)) << e.name << " cut to " << len << " bytes decodes";
        }
    }
}

// The asynchronous path the downloads take gives the same pictures and the same refusals (on
// the desktop at once, in the page from the browser).
TEST(PictureSet, DecodingLaterGivesTheSameResult) {
    for (const char* name : {"rgba8.png", "palette_trns.png", "baseline_420.jpg"}) {
        auto bytes = Read(kFixtures + "set/" + name);
        auto now = PictureTexture(DecodePicture(bytes, name));
        ASSERT_TRUE(now);
        bool called = false;
        DecodePictureThen(bytes, name, PictureLimits::Side(kMaxPictureSide), [&](PictureResult r) {
            called = true;
            auto later = PictureTexture(r);
            ASSERT_TRUE(later) << PictureFailure(r);
            EXPECT_EQ(later->pixels, now->pixels) << name;
        });
        EXPECT_TRUE(called) << "where no browser decodes, the result comes at once";
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
        called = false;
        DecodePictureThen(cut, name, PictureLimits::Side(kMaxPictureSide), [&](PictureResult r) {
            called = true;
            EXPECT_FALSE(PictureOk(r));
        });
        EXPECT_TRUE(called);
    }
}

}  // namespace
}  // namespace zk
