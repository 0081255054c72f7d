#include "engine/picture/picture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/picture/checks.h"

#include <csetjmp>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <spng.h>

namespace zk {

namespace picture_checks {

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

PictureError Fail(const std::string& name, const std::string& why) { return PictureError{Printable(name) + ": " + why}; }

namespace {
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }
}  // namespace

bool IsPng(std::span<const uint8_t> b) { return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0; }
bool IsJpeg(std::span<const uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

std::string RefuseBytes(std::span<const uint8_t> bytes, const PictureLimits& limits) {
    if (bytes.empty()) return "no bytes";
    if (bytes.size() > limits.maxBytes) return "file too large (" + std::to_string(bytes.size()) + " bytes)";
    if (!IsPng(bytes) && !IsJpeg(bytes)) return "not a PNG or JPEG picture";
    return "";
}

std::string RefuseSize(uint64_t w, uint64_t h, const PictureLimits& limits) {
    const auto side = static_cast<uint64_t>(std::max(0, limits.maxSide));
    if (w == 0 || h == 0) return "empty picture";
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    if (w > side || h > side) return "picture too large (" + size + ", at most " + std::to_string(side) + " a side)";
    if (w * h > limits.maxPixels)
        return "picture too large (" + size + ", at most " + std::to_string(limits.maxPixels) + " pixels)";
    return "";
}

bool DeclaredSize(std::span<const uint8_t> b, uint64_t& w, uint64_t& h) {
    if (IsPng(b)) {
        if (b.size() < 24 || Be32(&b[8]) != 13 || std::memcmp(&b[12], "IHDR", 4) != 0) return false;
        w = Be32(&b[16]);
        h = Be32(&b[20]);
        return true;
    }
    if (!IsJpeg(b)) return false;
    size_t at = 2;
    while (at + 2 <= b.size()) {
        if (b[at] != 0xFF) return false;
        const uint8_t m = b[at + 1];
        if (m == 0xFF) {  // a fill byte before a marker
            ++at;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        if (m == 0xD8 || m == 0xD9 || m == 0xDA || at + 4 > b.size()) return false;  // no frame before these
        const uint32_t len = Be16(&b[at + 2]);
        if (len > b.size() - at - 2) return false;
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {  // a frame (SOFn)
            if (len < 8) return false;
            h = Be16(&b[at + 5]);
            w = Be16(&b[at + 7]);
            return true;
        }
        // A length below 2 (its own two bytes) is taken for 2, as libjpeg (and so the browser)
        // takes it.
        at += 2 + std::max<uint32_t>(len, 2);
    }
    return false;
}

LaterPictureDecoder& LaterDecoderForTests() {
    static LaterPictureDecoder decoder;
    return decoder;
}

}  // namespace picture_checks

void UseLaterPictureDecoderForTests(LaterPictureDecoder decoder) {
    picture_checks::LaterDecoderForTests() = std::move(decoder);
}

namespace {

using namespace picture_checks;

std::shared_ptr<Texture> NewTexture(const std::string& name, int w, int h) {
    auto tex = std::make_shared<Texture>();
    tex->width = w;
    tex->height = h;
    tex->name = name;
    tex->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return tex;
}

// --- PNG: libspng --------------------------------------------------------------------------

std::string PngReason(int error) {
    switch (error) {
        case SPNG_IO_EOF:
        case SPNG_EIO: return "cut short";
        case SPNG_ECHUNK_CRC: return "damaged (checksum)";
        case SPNG_ESIGNATURE: return "not a PNG or JPEG picture";
        default: return spng_strerror(error);
    }
}

PictureResult DecodePng(std::span<const uint8_t> bytes, const std::string& name, const PictureLimits& limits) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) return Fail(name, "out of memory");
    // Every chunk's checksum is read, as the game always has: a damaged download is refused,
    // not shown with bits wrong.
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    // The chunks the decoder keeps aside (text, profiles; the game reads none of them) and
    // what they may inflate to stay small, whatever the file says.
    spng_set_chunk_limits(ctx.get(), bytes.size(), size_t{1} << 20);
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (int e = spng_get_ihdr(ctx.get(), &ihdr)) return Fail(name, "broken picture (" + PngReason(e) + ")");
    if (auto why = RefuseSize(ihdr.width, ihdr.height, limits); !why.empty()) return Fail(name, why);
    size_t size = 0;
    if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size))
        return Fail(name, "broken picture (" + PngReason(e) + ")");
    const int w = static_cast<int>(ihdr.width), h = static_cast<int>(ihdr.height);
    if (size != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return Fail(name, "broken picture (size)");
    auto tex = NewTexture(name, w, h);
    if (int e = spng_decode_image(ctx.get(), tex->pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return Fail(name, "broken picture (" + PngReason(e) + ")");
    // To the end chunk: a file cut after its image data is a cut download all the same. libspng
    // reads the chunks after the image data, and takes the file's end for the end chunk.
    if (int e = spng_decode_chunks(ctx.get())) return Fail(name, "broken picture (" + PngReason(e) + ")");
    static constexpr uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    if (std::search(bytes.begin(), bytes.end(), std::begin(kEnd), std::end(kEnd)) == bytes.end())
        return Fail(name, "broken picture (cut short)");
    return tex;
}

// --- JPEG: libjpeg-turbo -------------------------------------------------------------------
// libjpeg reports an error by calling a function that must not return: it jumps back to the
// reader's setjmp. Only libjpeg's own C frames lie between the two, never one of ours with
// something to destroy, so the jump is safe.

struct JpegReader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool created = false;
    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

JpegReader& ReaderOf(j_common_ptr c) {
    // The error manager is the reader's: jpeg_std_error filled the reader's own member.
    return *reinterpret_cast<JpegReader*>(reinterpret_cast<char*>(c->err) - offsetof(JpegReader, errors));
}

[[noreturn]] void JpegError(j_common_ptr c) {
    JpegReader& r = ReaderOf(c);
    if (c->err->msg_code == JWRN_JPEG_EOF || c->err->msg_code == JERR_INPUT_EMPTY ||
        c->err->msg_code == JERR_INPUT_EOF)
        std::snprintf(r.message, sizeof r.message, "cut short");
    else
        c->err->format_message(c, r.message);
    std::longjmp(r.jump, 1);
}

// A warning is damage (data missing, a marker where data should be, extra bytes): libjpeg would
// go on and make the rest of the picture up, and a picture half made up is no picture to show.
void JpegMessage(j_common_ptr c, int level) {
    if (level < 0) JpegError(c);
}

void JpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxJpegScans) {
        JpegReader& r = ReaderOf(c);
        std::snprintf(r.message, sizeof r.message, "more than %d scans", kMaxJpegScans);
        std::longjmp(r.jump, 1);
    }
}

// The header: the frame's size and its colours, no pixel memory yet.
bool ReadJpegHeader(JpegReader& r, std::span<const uint8_t> bytes) {
    r.info.err = jpeg_std_error(&r.errors);
    r.errors.error_exit = JpegError;
    r.errors.emit_message = JpegMessage;
    if (setjmp(r.jump)) return false;
    jpeg_create_decompress(&r.info);
    r.created = true;
    r.progress.progress_monitor = JpegProgress;
    r.info.progress = &r.progress;
    jpeg_mem_src(&r.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&r.info, TRUE);
    return true;
}

// The pixels into `out`, four bytes each (RGBA, or CMYK for the caller to turn into RGB).
bool ReadJpegPixels(JpegReader& r, uint8_t* out, size_t rowBytes) {
    if (setjmp(r.jump)) return false;
    jpeg_start_decompress(&r.info);
    if (r.info.output_width != r.info.image_width || r.info.output_height != r.info.image_height ||
        r.info.output_components != 4) {
        std::snprintf(r.message, sizeof r.message, "size changed while decoding");
        return false;
    }
    while (r.info.output_scanline < r.info.output_height) {
        JSAMPROW row = out + static_cast<size_t>(r.info.output_scanline) * rowBytes;
        jpeg_read_scanlines(&r.info, &row, 1);
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

// x * y / 255, rounded: how the game has always spread a CMYK picture's black over its colours.
uint8_t Blend(uint8_t x, uint8_t y) {
    const unsigned t = unsigned{x} * unsigned{y} + 128u;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

PictureResult DecodeJpeg(std::span<const uint8_t> bytes, const std::string& name, const PictureLimits& limits) {
    JpegReader r;
    if (!ReadJpegHeader(r, bytes)) return Fail(name, "broken picture (" + Printable(r.message) + ")");
    if (auto why = RefuseSize(r.info.image_width, r.info.image_height, limits); !why.empty()) return Fail(name, why);
    bool cmyk = false;
    switch (r.info.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB: r.info.out_color_space = JCS_EXT_RGBA; break;
        // Adobe's CMYK (and YCCK, which libjpeg turns into it), stored inverted as Adobe writes it.
        case JCS_CMYK:
        case JCS_YCCK:
            r.info.out_color_space = JCS_CMYK;
            cmyk = true;
            break;
        default: return Fail(name, "not a picture this game reads (colour layout)");
    }
    // The decoder's own working memory (a progressive picture's coefficients: at most two bytes
    // a sample) is held to what a picture within the limits needs.
    const uint64_t pixels = uint64_t{r.info.image_width} * r.info.image_height;
    r.info.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(pixels * 10 + (uint64_t{16} << 20), 0x7FFFFFFF));
    // A progressive picture whose scans leave coefficients unknown shows its blocks as they are,
    // as the game always has, not smoothed into their neighbours.
    r.info.do_block_smoothing = FALSE;
    const int w = static_cast<int>(r.info.image_width), h = static_cast<int>(r.info.image_height);
    auto tex = NewTexture(name, w, h);
    if (!ReadJpegPixels(r, tex->pixels.data(), static_cast<size_t>(w) * 4))
        return Fail(name, "broken picture (" + Printable(r.message) + ")");
    if (cmyk)
        for (size_t i = 0; i < tex->pixels.size(); i += 4) {
            uint8_t* p = &tex->pixels[i];
            const uint8_t k = p[3];
            p[0] = Blend(p[0], k);
            p[1] = Blend(p[1], k);
            p[2] = Blend(p[2], k);
            p[3] = 255;
        }
    return tex;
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

PictureResult DecodePicture(std::span<const uint8_t> bytes, const std::string& name, const PictureLimits& limits) {
    if (auto why = RefuseBytes(bytes, limits); !why.empty()) return Fail(name, why);
    return IsPng(bytes) ? DecodePng(bytes, name, limits) : DecodeJpeg(bytes, name, limits);
}

PictureResult LoadPictureFile(const std::string& path, int maxSide) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(path, "cannot read the file");
    return DecodePicture(bytes, path, maxSide);
}

#ifndef __EMSCRIPTEN__
bool BrowserDecodesPictures() { return static_cast<bool>(picture_checks::LaterDecoderForTests()); }

void DecodePictureThen(std::vector<uint8_t> bytes, const std::string& name, const PictureLimits& limits,
                       std::function<void(PictureResult)> done) {
    if (auto& later = picture_checks::LaterDecoderForTests()) {
        later(std::move(bytes), name, limits, std::move(done));
        return;
    }
    PictureResult r = DecodePicture(bytes, name, limits);
    if (done) done(std::move(r));
}
#endif

}  // namespace zk
