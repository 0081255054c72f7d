/*
 * Starts web requests and hands each back as a shared object whose fields tell the outcome. Get
 * settles a request at once when offline or when RefusalOf gives a reason; otherwise the backend
 * takes it, and Poll passes control to that backend. Finish records the result.
 */
#include "engine/net/http.h"

#include <cctype>

namespace zk {

void HttpRequest::Finish(bool ok, long httpStatus, std::string_view why) {
    // The first outcome stands; a later call changes nothing.
    if (done) return;
    done = true;
    success = ok;
    status = httpStatus;
    if (ok)
        error.clear();
    else
        error.assign(why.empty() ? std::string_view("request failed") : why);  // into the room made with it
}

Http::Http() : backend_(MakePlatformHttpBackend()) {}
Http::~Http() = default;

std::shared_ptr<HttpRequest> Http::Get(const std::string& url) {
    auto req = std::make_shared<HttpRequest>(url);
    if (settings.offline) {
        req->Finish(false, 0, "offline");
        return req;
    }
    // An empty reason means the address may be fetched. A refused request comes back already done,
    // with status 0.
    if (std::string why = RefusalOf(url, settings.allowLoopbackHttp); !why.empty()) {
        req->Finish(false, 0, why);
        return req;
    }
    backend_->Start(req, settings);
    return req;
}

void Http::Poll() { backend_->Poll(); }
size_t Http::InFlight() const { return backend_->InFlight(); }

namespace {
std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::string Http::RefusalOf(const std::string& url, bool allowLoopbackHttp) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "refused: the address holds a space or a control character";
    const auto sep = url.find("://");
    if (sep == std::string::npos) return "refused: not an address (" + url + ")";
    const std::string scheme = Lower(url.substr(0, sep));
    std::string rest = url.substr(sep + 3);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // The host is what follows any user part and precedes the port.
    std::string host = authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
    // A bracketed IPv6 host holds colons itself, so it ends at the bracket: "[::1]:8080" gives
    // "[::1]".
    if (!host.empty() && host[0] == '[') {
        host = host.substr(0, host.find(']') == std::string::npos ? host.size() : host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return "refused: the address names no host (" + url + ")";
    if (scheme == "https") return "";
    const std::string h = Lower(host);
    // Whole-host matches, so "localhost.example.com" does not count as loopback.
    const bool loopback = h == "127.0.0.1" || h == "localhost" || h == "[::1]";
    if (scheme == "http" && allowLoopbackHttp && loopback) return "";
    return "refused: only https addresses are fetched (" + url + ")";
}

std::string UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Works byte by byte, high half first: a space (0x20) becomes "%20", and a two-byte
            // UTF-8 letter becomes two escapes.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace zk
