// The page's decoder for pictures from outside: the browser's own (browser_decode.js). The bytes
// pass the same checks as on the desktop (size, format, the sides and pixels the header
// declares) before the browser sees them; the result reaches the caller on the game's thread
// from the promise's callback, a later frame.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstring>
#include <map>

#include "engine/picture/picture.h"

#include "engine/picture/checks.h"

namespace zk {
namespace {

using namespace picture_checks;

struct Pending {
    std::string name;
    PictureLimits limits;
    uint64_t width = 0, height = 0;  // as the header declares them
    std::shared_ptr<Texture> texture;
    std::function<void(PictureResult)> done;
};

std::map<int, Pending>& PendingDecodes() {
    static std::map<int, Pending> pending;
    return pending;
}

void Finish(int id, PictureResult r) {
    auto& pending = PendingDecodes();
    auto it = pending.find(id);
    if (it == pending.end()) return;
    auto done = std::move(it->second.done);
    pending.erase(it);
    if (done) done(std::move(r));
}

}  // namespace
}  // namespace zk

// The browser's side: Module.zkDecodePicture (browser_decode.js, in the page only). Its pixels
// go into memory the game takes once their size is the declared one (zk_picture_memory), then
// zk_picture_decoded says how it went. Under node there is none, nor an image decoder.
EM_JS(int, zk_browser_has_decoder, (), {
    return (typeof Module['zkDecodePicture'] === 'function' && typeof createImageBitmap === 'function' &&
            typeof OffscreenCanvas === 'function') ? 1 : 0;
});

EM_JS(void, zk_browser_decode, (int id, const uint8_t* data, int size), {
    Module['zkDecodePicture'](HEAPU8.slice(data, data + size))
        .then((picture) => {
            const out = _zk_picture_memory(id, picture.width, picture.height);
            if (!out) return;
            HEAPU8.set(picture.pixels, out);
            _zk_picture_decoded(id, 0);
        })
        .catch((why) => _zk_picture_decoded(id, typeof why === 'number' ? why : 1));
});

extern "C" {
// The browser decoded a picture of w x h: the game's memory for its pixels, or 0 (the picture
// refused) when its size is not the declared one or breaks the limits.
EMSCRIPTEN_KEEPALIVE uint8_t* zk_picture_memory(int id, int w, int h) {
    auto& pending = zk::PendingDecodes();
    auto it = pending.find(id);
    if (it == pending.end()) return nullptr;
    zk::Pending& p = it->second;
    if (w <= 0 || h <= 0 || static_cast<uint64_t>(w) != p.width || static_cast<uint64_t>(h) != p.height) {
        zk::Finish(id, zk::picture_checks::Fail(p.name, "size changed while decoding"));
        return nullptr;
    }
    p.texture = std::make_shared<zk::Texture>();
    p.texture->width = w;
    p.texture->height = h;
    p.texture->name = p.name;
    p.texture->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return p.texture->pixels.data();
}

// The browser's answer: 0 the pixels are in the memory given, else why not.
EMSCRIPTEN_KEEPALIVE void zk_picture_decoded(int id, int failure) {
    auto& pending = zk::PendingDecodes();
    auto it = pending.find(id);
    if (it == pending.end()) return;
    if (failure == 0 && it->second.texture) {
        auto tex = std::move(it->second.texture);
        zk::Finish(id, tex);
        return;
    }
    const char* why = failure == 2   ? "the browser has no WebGL2 to read its pixels with"
                      : failure == 3 ? "the browser could not read its pixels"
                                     : "does not decode";
    const std::string name = it->second.name;
    zk::Finish(id, zk::picture_checks::Fail(name, std::string("broken picture (") + why + ")"));
}
}

namespace zk {

bool BrowserDecodesPictures() {
    static const bool has = zk_browser_has_decoder() != 0;
    return has || static_cast<bool>(LaterDecoderForTests());
}

void DecodePictureThen(std::vector<uint8_t> bytes, const std::string& name, const PictureLimits& limits,
                       std::function<void(PictureResult)> done) {
    if (auto& later = LaterDecoderForTests()) {
        later(std::move(bytes), name, limits, std::move(done));
        return;
    }
    if (!zk_browser_has_decoder()) {
        PictureResult r = DecodePicture(bytes, name, limits);
        if (done) done(std::move(r));
        return;
    }
    // The checks every decoder makes, here before the browser takes any memory for the
    // picture: the bytes and the declared size.
    if (auto why = RefuseBytes(bytes, limits); !why.empty()) {
        if (done) done(Fail(name, why));
        return;
    }
    uint64_t w = 0, h = 0;
    if (!DeclaredSize(bytes, w, h)) {
        if (done) done(Fail(name, "broken picture (no header)"));
        return;
    }
    if (auto why = RefuseSize(w, h, limits); !why.empty()) {
        if (done) done(Fail(name, why));
        return;
    }
    static int next = 0;
    const int id = ++next;
    Pending& p = PendingDecodes()[id];
    p.name = name;
    p.limits = limits;
    p.width = w;
    p.height = h;
    p.done = std::move(done);
    zk_browser_decode(id, bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace zk
#endif
