// What the region lookup accepts from its two services, without a network: the addresses that
// may go into the geolocation request and the reading of its answer.
#include <string>

#include "services/get_region.h"
#include "tests/services/services_test_util.h"

namespace zk {
namespace {

struct AddressCase {
    const char* text;
    bool ok;
};
const AddressCase kAddresses[] = {
    {"203.0.113.7", true},
    {"0.0.0.0", true},
    {"255.255.255.255", true},
    {"2001:db8::1", true},
    {"::ffff:192.0.2.1", true},
    {"2001:DB8:0:0:0:0:0:1", true},
    {"", false},
    {"256.1.1.1", false},
    {"1.2.3", false},
    {"1.2.3.4.5", false},
    {"01.2.3.4", false},              // a leading zero reads as octal to some parsers
    {"1.2.3.4/json/../../admin?", false},
    {"1.2.3.4 ", false},              // the caller trims; the check itself takes nothing extra
    {"evil.example.org", false},
    {"1.2.3.4@evil.example.org", false},
    {"2001:db8::1%eth0", false},
    {"2001:db8::1/64", false},
    {"fe80:::1", false},
    {"<html>captive portal</html>", false},
    {"1.2.3.4\n5.6.7.8", false},
};

TEST(RegionAddress, OnlyAnIpAddressPasses) {
    for (const AddressCase& c : kAddresses) EXPECT_EQ(GetRegion::IsIpAddress(c.text), c.ok) << "'" << c.text << "'";
}

TEST(RegionAnswer, CountryNameIsTheOnlyMemberRead) {
    auto russia = GetRegion::IpApiData::CreateFromJSON(R"({"ip":"1.2.3.4","country_name":"Russia","x":[1]})");
    ASSERT_TRUE(russia);
    EXPECT_EQ(russia->country_name, "Russia");
    auto none = GetRegion::IpApiData::CreateFromJSON(R"({"country":"RU"})");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->country_name);
    auto number = GetRegion::IpApiData::CreateFromJSON(R"({"country_name":7})");
    ASSERT_TRUE(number);
    EXPECT_FALSE(number->country_name);  // not a text: as if absent
    std::string why;
    EXPECT_FALSE(GetRegion::IpApiData::CreateFromJSON("{\"country_name\":", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(GetRegion::IpApiData::CreateFromJSON("<html></html>"));
}

}  // namespace
}  // namespace zk
