/*
 * Looks up the player's country with two web requests and stores one flag from it. SetCountry asks
 * the echo host for the public address, checks that the answer is an address and nothing else, and
 * puts it into the path of the geolocation request. A failure at any step logs an error and ends
 * the coroutine before the store, so the earlier flag stays.
 */
#include "services/get_region.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/net/json_read.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "keys/stored_keys.h"

namespace zk {

namespace {
// The result is a view into the caller's text and lasts only as long as that text.
std::string_view TrimmedOfWhitespace(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool IsIpv4(std::string_view s) {
    int parts = 0;
    size_t i = 0;
    while (true) {
        size_t start = i;
        int value = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 3) value = value * 10 + (s[i++] - '0');
        const size_t digits = i - start;
        if (digits == 0 || value > 255 || (digits > 1 && s[start] == '0')) return false;
        ++parts;
        if (i == s.size()) return parts == 4;
        if (s[i] != '.' || parts == 4) return false;
        ++i;
    }
}
}  // namespace

void GetRegion::Describe(Schema<GetRegion>& s) {
    s.Field("ipEchoHost", &GetRegion::ipEchoHost)
        .Field("geolocationHost", &GetRegion::geolocationHost)
        .Op("SetCountry", ArgKind::None, [](GetRegion& g, const Json&) {
            g.StartCoroutine(g.SetCountry());
            return Json();
        });
}

bool GetRegion::IsIpAddress(std::string_view text) {
    // 45 characters is the longest written IPv6 address, one that ends in a dotted quad.
    if (text.empty() || text.size() > 45) return false;
    if (IsIpv4(text)) return true;
    // IPv6: hexadecimal groups and colons, possibly ending in a dotted quad; no zone, no prefix.
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != ':' && c != '.') return false;
    }
    if (text.find(':') == std::string_view::npos) return false;
    in6_addr out{};
    // inet_pton needs a terminated string, which a view does not promise, hence the copy. The
    // character check above has already ruled out a NUL that would cut it short.
    return inet_pton(AF_INET6, std::string(text).c_str(), &out) == 1;
}

std::optional<GetRegion::IpApiData> GetRegion::IpApiData::CreateFromJSON(std::string_view jsonString,
                                                                        std::string* error) {
    std::optional<nlohmann::json> doc = ParseJsonSafely(jsonString, error);
    if (!doc) return std::nullopt;
    IpApiData data;
    data.country_name = JsonStringMember(*doc, "country_name");
    return data;
}

void GetRegion::Start() { StartCoroutine(SetCountry()); }

Task GetRegion::SetCountry() {
    // Counted in real time, so a paused or slowed game does not hold the lookup back.
    co_await WaitForSecondsRealtime(kStartDelaySeconds);
    auto echo = Http::Of().Get(ipEchoHost);
    co_await WaitFor(echo);
    // Only an address goes into the second request: anything else the echo service (or a party
    // between it and the game) answers is a failed lookup, and nothing more is sent.
    const std::string_view address = TrimmedOfWhitespace(echo->text());
    if (!echo->success || !IsIpAddress(address)) {
        Debug::LogError("Failed to get IP address");
        co_return;
    }
    auto country = Http::Of().Get(geolocationHost + std::string(address) + "/json/");
    // The address is already copied into the URL. The view named address refers to this response's
    // text, so it must not be used from here on.
    echo.reset();
    co_await WaitFor(country);
    if (!country->success) {
        Debug::LogError("Failed to get country data");
        co_return;
    }
    std::string why;
    std::optional<IpApiData> data = IpApiData::CreateFromJSON(country->text(), &why);
    if (!data) {
        Debug::LogError("Country data is not JSON: " + why);
        co_return;
    }
    // The match is exact and case-sensitive; any other name stores 0.
    Prefs::SetInt(StoredKey::IsRussia, data->country_name == "Russia" ? 1 : 0);
}

}  // namespace zk
