// Picture bytes (a downloaded ad picture, a file of the game): a texture of the size it says,
// or a failure with a printable reason.
#include <cstdlib>
#include <span>

#include "engine/picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Small enough that a fuzzed header cannot ask for gigabytes; larger sides are refused the
    // same way before decoding.
    auto r = zk::DecodePicture(std::span<const uint8_t>(data, size), "fuzz", 1024);
    if (auto t = zk::PictureTexture(r)) {
        if (t->width <= 0 || t->height <= 0 || t->width > 1024 || t->height > 1024 ||
            t->pixels.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
            std::abort();
    } else {
        for (char c : zk::PictureFailure(r))
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n') std::abort();
        if (zk::PictureFailure(r).empty()) std::abort();
    }
    return 0;
}
