// Who the app is on the store: its package identifier, the maker's developer identifier, the
// privacy-policy address and the store's address. Settings of the build (-DZK_PACKAGE_ID=...,
// -DZK_DEVELOPER_ID=..., -DZK_PRIVACY_URL=..., -DZK_STORE_ADDRESS=...), not constants of the
// code; tests change them through Current().
#pragma once
#include <string>

namespace zk {

struct AppSettings {
    std::string packageId;
    std::string developerId;
    // Empty: the privacy button opens nothing.
    std::string privacyUrl;
    std::string storeAddress;

    // The settings in force: the build's until something changes them.
    static AppSettings& Current();
    static AppSettings FromBuild();

    // The store's page at `path` ("store/apps/details") with the query key id = `id`
    // (encoded); empty when `id` is empty.
    std::string StorePage(const std::string& path, const std::string& id) const;
};

}  // namespace zk
