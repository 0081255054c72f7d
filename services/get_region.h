// GetRegion: once per scene start, finds out whether the player is in Russia and stores the
// answer under "IsRussia" for the ad routing. It asks an IP echo service for the device's public
// address, then a JSON geolocation service for that address's country.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace zk {

template <class T> class Schema;

class GetRegion : public Component {
public:
    // The geolocation service's answer; only `country_name` is read.
    struct IpApiData {
        std::optional<std::string> country_name;  // none when the answer has no such text

        // Nothing when `jsonString` is not JSON (with the parser's reason in `error`); a document
        // that is JSON but has no `country_name` text gives a record without one.
        static std::optional<IpApiData> CreateFromJSON(std::string_view jsonString, std::string* error = nullptr);
    };

    // Where the two services live; the geolocation address is geolocationHost + address +
    // "/json/". Settings of the scene; any services with the same request shapes serve.
    std::string ipEchoHost = "https://api.ipify.org";
    std::string geolocationHost = "https://ipapi.co/";

    // The lookup starts this long after the scene starts, in real seconds.
    static constexpr float kStartDelaySeconds = 2.0f;

    void Start() override;
    // The lookup task; it may be started again by a caller.
    Task SetCountry();

    // A textual IPv4 (dotted quad, no leading zeros) or IPv6 address, and nothing else: only
    // such an answer of the echo service goes into the geolocation address.
    static bool IsIpAddress(std::string_view text);

    static void Describe(Schema<GetRegion>& s);
};

}  // namespace zk
