// Who the app is on the store: its package identifier, the maker's developer identifier, the
// privacy-policy address, the store's address and the cross-promotion's list of games.
// Settings of the build (-DZK_PACKAGE_ID=..., -DZK_DEVELOPER_ID=..., -DZK_PRIVACY_URL=...,
// -DZK_STORE_ADDRESS=..., -DZK_PROMO_DESCRIPTOR_URL=...), not constants of the code; tests
// change them through Current().
#pragma once
#include <string>

namespace zk {

struct AppSettings {
    std::string packageId;
    std::string developerId;
    // Empty: the privacy button opens nothing.
    std::string privacyUrl;
    std::string storeAddress;
    // The cross-promotion's descriptor (https) for the placements whose scene gives none;
    // empty: none, and they open from the cached (at first, the starter) copies.
    std::string promoDescriptorUrl = {};

    // The settings in force: the build's until something changes them.
    static AppSettings& Current();
    static AppSettings FromBuild();

    // The store's page at `path` ("store/apps/details") with the query key id = `id`
    // (encoded); empty when `id` is empty.
    std::string StorePage(const std::string& path, const std::string& id) const;
};

}  // namespace zk
