// Pictures: PNG and JPEG bytes (a downloaded ad picture, a file of the game) decoded into a
// texture of RGBA8 pixels, and sprites cut from textures for Image widgets to draw.
// A picture that does not decode is a failure value with a readable reason, never a crash.
//
// The decoders are libraries made and fuzzed for untrusted input: libspng (PNG) and
// libjpeg-turbo (JPEG), in every build; in the page a picture from outside goes to the
// browser's own decoder instead, which answers later, so a download goes through
// DecodePictureThen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/math/math.h"

namespace zk {

class Texture {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows top first, width * height * 4 bytes
    std::string name;             // where it came from, for messages

    // The renderer uploads a texture once and keeps its handle here; a changed `revision`
    // tells it to upload again.
    mutable uint32_t rendererHandle = 0;
    uint32_t revision = 0;
};

// A rectangle of a texture drawn as a UI picture or a world quad.
class Sprite {
public:
    std::shared_ptr<const Texture> texture;
    // The part of the texture used, in pixels from the texture's top left.
    int x = 0, y = 0, width = 0, height = 0;
    float pixelsPerUnit = 100.0f;
    // The sprite's origin as a fraction of its size, from the bottom left (0.5, 0.5: centre).
    Vector2 pivot{0.5f, 0.5f};

    // World size in units: pixels over pixelsPerUnit.
    Vector2 size() const;
    // The pivot in pixels from the bottom left of the sprite.
    Vector2 pivotPixels() const { return Vector2(pivot.x * static_cast<float>(width), pivot.y * static_cast<float>(height)); }

    // The whole texture, or a part of it (clipped to the texture). Null for an empty texture
    // or a non-positive pixels-per-unit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, float pixelsPerUnit = 100.0f,
                                          Vector2 pivot = Vector2(0.5f));
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, int x, int y, int width,
                                          int height, float pixelsPerUnit = 100.0f, Vector2 pivot = Vector2(0.5f));
};

struct PictureError {
    std::string message;  // printable: no raw bytes of the file
};

// Largest side accepted; larger files are refused before any pixel is decoded.
inline constexpr int kMaxPictureSide = 8192;
// A progressive JPEG is a series of scans refining the picture; an encoder writes about ten.
// Thousands of tiny scans make a small file cost minutes, so more than this are refused.
inline constexpr int kMaxJpegScans = 256;

// What a picture may be, all checked before any pixel memory is taken: the file's size, each
// side, and the pixels in all (a long thin picture within the sides can still be large).
struct PictureLimits {
    size_t maxBytes = 0x7FFFFFFF;
    int maxSide = kMaxPictureSide;
    uint64_t maxPixels = uint64_t{kMaxPictureSide} * kMaxPictureSide;

    // Sides of at most `side`, as many pixels as a square of that side.
    static PictureLimits Side(int side) {
        PictureLimits l;
        l.maxSide = side;
        l.maxPixels = side > 0 ? uint64_t(side) * uint64_t(side) : 0;
        return l;
    }
};

using PictureResult = std::variant<std::shared_ptr<Texture>, PictureError>;

// PNG or JPEG into RGBA8 (rows top first; grey, palette and transparency spread out to RGBA,
// 16-bit samples cut to their high byte, gamma and colour profiles not applied, as the game
// always has). `name` goes into the texture and into the failure message.
PictureResult DecodePicture(std::span<const uint8_t> bytes, const std::string& name, const PictureLimits& limits);
inline PictureResult DecodePicture(std::span<const uint8_t> bytes, const std::string& name = "picture",
                                   int maxSide = kMaxPictureSide) {
    return DecodePicture(bytes, name, PictureLimits::Side(maxSide));
}
// The file's bytes decoded; a missing or unreadable file is a failure too.
PictureResult LoadPictureFile(const std::string& path, int maxSide = kMaxPictureSide);

// A picture from outside (a download), decoded by the decoder made for such input wherever
// the game runs. `done` gets the result on the game's thread: at once on the desktop, once the
// browser has decoded it in the page (a later frame). The same limits and failures as
// DecodePicture. Where the page's JavaScript has no image decoder (node, which runs the
// headless game and the tests) DecodePicture decodes it at once.
void DecodePictureThen(std::vector<uint8_t> bytes, const std::string& name, const PictureLimits& limits,
                       std::function<void(PictureResult)> done);
// True where DecodePictureThen hands pictures to the browser.
bool BrowserDecodesPictures();

// Tests: a decoder that answers later, standing in for the page's browser: DecodePictureThen
// hands pictures to it and BrowserDecodesPictures is true while it is in place; an empty
// function puts the game's own back.
using LaterPictureDecoder =
    std::function<void(std::vector<uint8_t>, const std::string&, const PictureLimits&, std::function<void(PictureResult)>)>;
void UseLaterPictureDecoderForTests(LaterPictureDecoder decoder);

inline bool PictureOk(const PictureResult& r) { return std::holds_alternative<std::shared_ptr<Texture>>(r); }
inline std::shared_ptr<Texture> PictureTexture(const PictureResult& r) {
    auto* t = std::get_if<std::shared_ptr<Texture>>(&r);
    return t ? *t : nullptr;
}
inline std::string PictureFailure(const PictureResult& r) {
    auto* e = std::get_if<PictureError>(&r);
    return e ? e->message : std::string();
}

}  // namespace zk
