// Picture bytes (a downloaded ad picture, a file of the game): a texture of the size it says,
// or a failure with a printable reason. The size the page reads from a header before the
// browser decodes anything is the size the decoder finds.
#include <cstdlib>
#include <span>

#include "engine/picture/checks.h"
#include "engine/picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // Small enough that a fuzzed header cannot ask for gigabytes; larger sides are refused the
    // same way before decoding.
    auto r = zk::DecodePicture(bytes, "fuzz", 1024);
    if (auto t = zk::PictureTexture(r)) {
        if (t->width <= 0 || t->height <= 0 || t->width > 1024 || t->height > 1024 ||
            t->pixels.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
            std::abort();
        uint64_t w = 0, h = 0;
        if (!zk::picture_checks::DeclaredSize(bytes, w, h) || w != static_cast<uint64_t>(t->width) ||
            h != static_cast<uint64_t>(t->height))
            std::abort();
    } else {
        for (char c : zk::PictureFailure(r))
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n') std::abort();
        if (zk::PictureFailure(r).empty()) std::abort();
    }
    return 0;
}
