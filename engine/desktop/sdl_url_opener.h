// The desktop's (and the browser page's) way of opening a web page: SDL_OpenURL.
#pragma once
#include <memory>

#include "engine/platform/url_opener.h"

namespace zk {
std::unique_ptr<UrlOpener> MakeSdlUrlOpener();
}  // namespace zk
