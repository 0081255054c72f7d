/*
 * Opens web pages through SDL. Success means only that SDL handed the address over; a failure is
 * logged with SDL's reason and returned as false.
 */
#include "engine/desktop/sdl_url_opener.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace zk {

namespace {
class SdlUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Debug::LogWarning(std::string("Could not open the page: ") + SDL_GetError());
        return false;
    }
};
}  // namespace

std::unique_ptr<UrlOpener> MakeSdlUrlOpener() { return std::make_unique<SdlUrlOpener>(); }

}  // namespace zk
