// Opening a web page in the platform's browser (the store pages, the privacy policy). Only
// http and https addresses of printable characters are handed on: anything else (a file path,
// a script address, an address with spaces or control characters) is refused and logged. The
// desktop hands pages to SDL_OpenURL (engine/desktop/sdl_url_opener.h); tests record them.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the platform took the page.
    virtual bool Open(const std::string& url) = 0;
};

// Keeps every page asked for (tests, and the headless runs' record).
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

namespace Url {
// "http://" or "https://" (either case) followed by a host and only printable ASCII without
// spaces, quotes or angle brackets.
bool IsWebAddress(std::string_view url);
// A query value with everything but letters, digits and -._~ percent-encoded.
std::string EncodeQueryValue(std::string_view value);
}  // namespace Url

class Application {
public:
    // Opens `url` through the opener in use. An empty address does nothing (false, no log
    // line); one that is no web address is refused with a warning; with no opener installed
    // the address is logged ("Open URL: ...") and false comes back.
    static bool OpenURL(const std::string& url);
    // The opener in use (null: none). Returns the one it replaces.
    static std::unique_ptr<UrlOpener> UseUrlOpener(std::unique_ptr<UrlOpener> opener);
    static UrlOpener* CurrentUrlOpener();
};

}  // namespace zk
