/*
 * Turns a picture's name into a sprite that its users share. A name is either drawn here in memory
 * or loaded from the content folder, and the texture carries the name so that SpriteName can give
 * it back. The cache holds weak references, so it keeps no picture alive by itself. A failure
 * returns null with the reason in why.
 */
#include "engine/ui/sprite_source.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/scene/scene_file.h"

namespace zk {

namespace {
constexpr const char* kGenerated = "generated:";

// Four bytes a pixel, all 255, which is opaque white. The disc changes only the fourth byte, the
// alpha, so its edge fades without darkening.
std::shared_ptr<Texture> MakeTexture(const std::string& name, int side, bool disc) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = side;
    t->name = name;
    t->pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 255);
    if (disc) {
        const float r = static_cast<float>(side) * 0.5f;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Measured from the pixel's centre. With side 64, r is 32: pixel (0, 31) lies
                // about 31.5 away and gets alpha 126, while the corner (0, 0) lies about 44.5 away
                // and gets 0.
                const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
                // A one-pixel soft edge.
                const float a = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                t->pixels[(static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4 + 3] =
                    static_cast<uint8_t>(std::lround(a * 255.0f));
            }
    }
    return t;
}

// A path inside the content folder: relative, and never stepping out of it.
bool InsideContent(const std::string& name) {
    // A backslash separates folders on some platforms only, and a zero byte would cut the path
    // short where it is read as a C string.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::filesystem::path p(name);
    // A root name is asked for by itself because a Windows path such as "C:x" has one without
    // being absolute.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    // Compared part by part, so a file called "a..b.png" still passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

std::shared_ptr<const Sprite> SpriteFromName(const std::string& name, std::string& why) {
    if (name.empty()) return nullptr;
    // Kept while something uses it: every Image naming the same picture shares one texture.
    static std::map<std::string, std::weak_ptr<const Sprite>> cache;
    std::string key = name.rfind(kGenerated, 0) == 0 ? name : ContentDir() + "/" + name;
    // An entry whose last user has gone fails to lock; the picture is then made again and its
    // entry replaced below.
    if (auto it = cache.find(key); it != cache.end())
        if (auto s = it->second.lock()) return s;
    std::shared_ptr<Texture> tex;
    if (name.rfind(kGenerated, 0) == 0) {
        const std::string what = name.substr(std::char_traits<char>::length(kGenerated));
        if (what == "white")
            tex = MakeTexture(name, 4, false);
        else if (what == "circle")
            tex = MakeTexture(name, 64, true);
        else {
            why = "no generated picture \"" + what + "\" (there are white and circle)";
            return nullptr;
        }
    } else {
        if (!InsideContent(name)) {
            why = "\"" + name + "\" is not a path inside the content folder";
            return nullptr;
        }
        PictureResult r = LoadPictureFile(key);
        if (!PictureOk(r)) {
            why = PictureFailure(r);
            return nullptr;
        }
        tex = PictureTexture(r);
        // The name as it was given, not the full path in key.
        tex->name = name;
    }
    std::shared_ptr<const Sprite> s = Sprite::Create(std::move(tex));
    if (!s) {
        why = "\"" + name + "\" has no pixels";
        return nullptr;
    }
    cache[key] = s;
    return s;
}

std::string SpriteName(const std::shared_ptr<const Sprite>& sprite) {
    return sprite && sprite->texture ? sprite->texture->name : std::string();
}

}  // namespace zk
