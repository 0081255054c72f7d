// What scenes and scripts reach of the ad networks: the simulation's settings, and what it has
// on screen.
#include "engine/scene/describe.h"
#include "engine/sdk/ad_networks.h"

namespace zk {

namespace {
template <class Get>
void Setting(Schema<AdNetworkSimulator>& s, const char* name, Get which) {
    s.Property<float>(
        name, [which](const AdNetworkSimulator&) { return static_cast<float>(*which(AdNetworks::Of().settings)); },
        [which](AdNetworkSimulator&, float v) { *which(AdNetworks::Of().settings) = static_cast<double>(v); });
}
}  // namespace

void AdNetworkSimulator::Describe(Schema<AdNetworkSimulator>& s) {
    Setting(s, "admobFill", [](AdSimulationSettings& a) { return &a.admob.fill; });
    Setting(s, "maxFill", [](AdSimulationSettings& a) { return &a.max.fill; });
    Setting(s, "admobLatency", [](AdSimulationSettings& a) { return &a.admob.latency; });
    Setting(s, "maxLatency", [](AdSimulationSettings& a) { return &a.max.latency; });
    Setting(s, "admobShowSeconds", [](AdSimulationSettings& a) { return &a.admob.showSeconds; });
    Setting(s, "maxShowSeconds", [](AdSimulationSettings& a) { return &a.max.showSeconds; });
    // What the networks have on screen now: full-screen ads, and banners with medium rectangles.
    s.Property<int32_t>(
        "fullScreenAds",
        [](const AdNetworkSimulator&) {
            int32_t n = 0;
            for (const AdPanel& p : AdNetworks::Of().Panels(1280, 720)) n += p.fullScreen ? 1 : 0;
            return n;
        },
        nullptr);
    s.Property<int32_t>(
        "bannerAds",
        [](const AdNetworkSimulator&) {
            int32_t n = 0;
            for (const AdPanel& p : AdNetworks::Of().Panels(1280, 720)) n += p.fullScreen ? 0 : 1;
            return n;
        },
        nullptr);
}

void RegisterSdkTypes(TypeRegistry& r) { r.Register<AdNetworkSimulator>("AdNetworkSimulator"); }

}  // namespace zk
