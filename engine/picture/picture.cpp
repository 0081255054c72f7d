/*
 * Decodes picture bytes into textures and cuts sprites from them. A file is read whole and handed
 * to DecodePicture, which picks the format by the first bytes, runs that format's structure check,
 * reads the declared size and then lets stb_image decode the pixels. Each refusal on that path
 * returns through Fail as a PictureError value. A sprite shares ownership of its texture and keeps
 * a rectangle clipped to it.
 */
#include "engine/picture/picture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include <stb_image.h>

#include "engine/picture/jpeg_check.h"

namespace zk {

namespace {

// stb's reasons are short ASCII words, but a file can smuggle bytes into a message: keep it
// printable.
std::string Printable(std::string_view s) {
    std::string out;
    // Unsigned, so that a byte from 0x80 up is not sign-extended by %02x: 0xe9 becomes the four
    // characters \xe9.
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

PictureError Fail(const std::string& name, const std::string& why) {
    // Escapes the name alone: text from stb must go through Printable before it is passed as the
    // reason.
    return PictureError{Printable(name) + ": " + why};
}

// --- checks before stb sees the bytes ------------------------------------------------------
// stb_image trusts a file's structure: a JPEG scan naming a Huffman table that was never
// defined decodes from uninitialised memory and can crash, and PNG checksums are not read.
// So only PNG and JPEG go to it, and only once their structure holds together (JPEG's check,
// which walks every scan's data, is in jpeg_check.cpp).

uint32_t Crc32(const uint8_t* p, size_t n) {
    // Built on the first call: each entry is one byte value carried through eight shift steps, so
    // the loop below takes a whole byte at a time.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(std::span<const uint8_t> b) { return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0; }
bool IsJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// Every chunk whole and with its checksum right, IHDR first, image data, and the end chunk.
std::string CheckPng(std::span<const uint8_t> b) {
    size_t at = 8;
    bool first = true, data = false;
    while (true) {
        // Here at never exceeds the size: it starts at 8, which IsPng has assured, and each step
        // stays within the bound checked below. Twelve is a chunk without data: length, type and
        // checksum, four bytes each.
        if (b.size() - at < 12) return "cut short";
        uint32_t len = Be32(&b[at]);
        // Comparing with what is left cannot overflow, as adding to at might. In a 40-byte file
        // with at = 8, a len up to 20 fits.
        if (len > 0x7FFFFFFFu || len > b.size() - at - 12) return "cut short";
        const uint8_t* type = &b[at + 4];
        for (int i = 0; i < 4; ++i)
            if (!std::isalpha(type[i])) return "damaged chunk";
        if (Crc32(type, len + 4) != Be32(&b[at + 8 + len])) return "damaged (checksum)";
        std::string_view t(reinterpret_cast<const char*>(type), 4);
        if (first && (t != "IHDR" || len != 13)) return "no header";
        first = false;
        if (t == "IDAT") data = true;
        // Ends the walk, so bytes after the end chunk are not looked at.
        if (t == "IEND") return data ? "" : "no image data";
        at += 12 + len;
    }
}

}  // namespace

Vector2 Sprite::size() const {
    return Vector2(static_cast<float>(width), static_cast<float>(height)) / pixelsPerUnit;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, float pixelsPerUnit, Vector2 pivot) {
    if (!texture) return nullptr;
    // Read before the call: argument evaluation order is unspecified, so texture could already be
    // moved from.
    int w = texture->width, h = texture->height;
    return Create(std::move(texture), 0, 0, w, h, pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, int x, int y, int width, int height,
                                       float pixelsPerUnit, Vector2 pivot) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
    // The negated comparison refuses NaN too, which a plain <= 0 test would let through.
    if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit)) return nullptr;
    // The far corner is measured from the unclamped x, so a part hanging over the left edge loses
    // what lies outside: x = -10 with width = 30 gives x0 = 0 and x1 = 20.
    int x0 = std::clamp(x, 0, texture->width), y0 = std::clamp(y, 0, texture->height);
    int x1 = std::clamp(x + std::max(0, width), x0, texture->width);
    int y1 = std::clamp(y + std::max(0, height), y0, texture->height);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->x = x0;
    s->y = y0;
    s->width = x1 - x0;
    s->height = y1 - y0;
    s->pixelsPerUnit = pixelsPerUnit;
    s->pivot = Vector2(std::isfinite(pivot.x) ? pivot.x : 0.5f, std::isfinite(pivot.y) ? pivot.y : 0.5f);
    return s;
}

PictureResult DecodePicture(std::span<const uint8_t> bytes, const std::string& name, int maxSide) {
    if (bytes.empty()) return Fail(name, "no bytes");
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return Fail(name, "file too large");
    std::string bad;
    if (IsPng(bytes)) bad = CheckPng(bytes);
    else if (IsJpeg(bytes)) bad = CheckJpeg(bytes, maxSide);
    else return Fail(name, "not a PNG or JPEG picture");
    if (!bad.empty()) return Fail(name, "broken picture (" + bad + ")");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Read the declared size first: a few bytes can ask for gigabytes.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        return Fail(name, std::string("not a picture this game reads (") + Printable(why ? why : "unknown") + ")");
    }
    if (w <= 0 || h <= 0) return Fail(name, "empty picture");
    if (w > maxSide || h > maxSide)
        return Fail(name, "picture too large (" + std::to_string(w) + "x" + std::to_string(h) + ", at most " +
                              std::to_string(maxSide) + " a side)");
    int dw = 0, dh = 0;
    // The last argument asks for four channels whatever the file has, which the copy below relies
    // on; channels receives the file's own count.
    stbi_uc* px = stbi_load_from_memory(data, len, &dw, &dh, &channels, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        return Fail(name, std::string("does not decode (") + Printable(why ? why : "unknown") + ")");
    }
    if (dw != w || dh != h) {
        stbi_image_free(px);
        return Fail(name, "size changed while decoding");
    }
    auto tex = std::make_shared<Texture>();
    tex->width = dw;
    tex->height = dh;
    tex->name = name;
    // Multiplied as size_t because maxSide is the caller's choice: 30000 by 30000 by 4 is 3.6
    // billion, past a 32-bit int.
    tex->pixels.assign(px, px + static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
    stbi_image_free(px);
    return tex;
}

PictureResult LoadPictureFile(const std::string& path, int maxSide) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(path, "cannot read the file");
    return DecodePicture(bytes, path, maxSide);
}

}  // namespace zk
