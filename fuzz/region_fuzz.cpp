// The region lookup's two answers. The echo service's text goes into the geolocation address
// only when it is an address: then it holds nothing but hex digits, dots and colons, so it
// cannot change where the request goes. The geolocation answer reads or is refused with a reason.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_files.h"
#include "services/get_region.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = zk::fuzz::AsText(data, size);
    if (zk::GetRegion::IsIpAddress(text)) {
        if (text.empty()) std::abort();
        for (char c : text) {
            bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex && c != '.' && c != ':') std::abort();
        }
    }
    std::string error;
    auto answer = zk::GetRegion::IpApiData::CreateFromJSON(text, &error);
    if (!answer && error.empty()) std::abort();
    return 0;
}
