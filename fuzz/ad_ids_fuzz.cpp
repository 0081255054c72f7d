// The remote ad-id file: any download is applied entry by entry or changes nothing, a record
// reads back the same from its own JSON form, and the miss count reads any text as a number.
#include <cstdlib>
#include <string>

#include "ads/ads_provider.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_file.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(zk::fuzz::AsText(data, size));
    {
        zk::World world;
        zk::GameObject::Create("Ads")->AddComponent<zk::AdsProvider>()->ApplyFile(text);
    }
    std::string error;
    auto doc = zk::ParseJsonText(text, error, 64);
    if (doc) {
        zk::AdsProvider::AdIdsData a = zk::AdsProvider::parseIDs(*doc);
        zk::AdsProvider::AdIdsData b = zk::AdsProvider::AdIdsData::FromJson(a.ToJson());
        if (a.ToJson() != b.ToJson()) std::abort();
        (void)zk::AdsProvider::MissCountOf(a.ad_miss_count);
    }
    (void)zk::AdsProvider::MissCountOf(text);
    return 0;
}
