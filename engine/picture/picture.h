// Pictures: PNG and JPEG bytes (a downloaded ad picture, a file of the game) decoded into a
// texture of RGBA8 pixels, and sprites cut from textures for Image widgets to draw.
// A picture that does not decode is a failure value with a readable reason, never a crash.
#pragma once
#include <cstdint>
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

using PictureResult = std::variant<std::shared_ptr<Texture>, PictureError>;

// PNG or JPEG (whatever stb_image reads) into RGBA8. `name` goes into the texture and into
// the failure message.
PictureResult DecodePicture(std::span<const uint8_t> bytes, const std::string& name = "picture",
                            int maxSide = kMaxPictureSide);
// The file's bytes decoded; a missing or unreadable file is a failure too.
PictureResult LoadPictureFile(const std::string& path, int maxSide = kMaxPictureSide);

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
