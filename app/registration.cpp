#include "app/registration.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/storage_notice.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "keys/stored_keys.h"

#if ZK_HAVE_INPUT
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#endif
#if ZK_HAVE_UI
#include "engine/ui/event_system.h"
#include "engine/ui/ui.h"
#endif
#if ZK_HAVE_TWEEN
#include "engine/tween/tween_animation.h"
#endif
#if ZK_HAVE_PHYSICS
#include "engine/physics/physics.h"
#endif
#if ZK_HAVE_VEHICLE
#include "engine/vehicle/vehicle.h"
#endif
#if ZK_HAVE_AUDIO
#include "engine/audio/audio.h"
#endif
#if ZK_HAVE_EFFECTS
#include "engine/effects/effects.h"
#endif
#if ZK_HAVE_RENDER_DATA
#include "engine/render/mesh_renderer.h"
#endif
#if ZK_HAVE_GAME
#include "game/ads_hook.h"
#include "game/autopilot.h"
#include "game/game.h"
#include "game/level_replay.h"
#include "engine/prefs/prefs.h"
#include "game/menu_hook.h"
#endif
#if ZK_HAVE_MENUS
#include "menus/menus.h"
#include "menus/quality_setting.h"
#endif
#if ZK_HAVE_SDK
#include "engine/sdk/ad_networks.h"
#endif
#if ZK_HAVE_NET
#include "engine/net/http.h"
#endif
#if ZK_HAVE_ADS
#include "ads/adds_calling.h"
#include "ads/ads.h"
#include "ads/ads_platform.h"
#include "ads/promo_starter.h"
#endif
#if ZK_HAVE_DESKTOP
#include "engine/desktop/desktop.h"
#include "engine/desktop/sdl_url_opener.h"
#endif
#if ZK_HAVE_DESKTOP_AUDIO
#include "engine/desktop/sdl_audio.h"
#endif
#if ZK_HAVE_FLIGHT
#include "flight/flight.h"
#endif
#if ZK_HAVE_SERVICES
#include "services/analytics_logger.h"
#include "services/services.h"
#endif
#include "engine/platform/platform_forms.h"

namespace zk {

void RegisterAllTypes(TypeRegistry& r) {
    RegisterPlatformTypes(r);
#if ZK_HAVE_INPUT
    RegisterInputTypes(r);
#endif
#if ZK_HAVE_UI
    RegisterUiTypes(r);
#endif
#if ZK_HAVE_TWEEN
    RegisterTweenTypes(r);
#endif
#if ZK_HAVE_PHYSICS
    RegisterPhysicsTypes(r);
#endif
#if ZK_HAVE_VEHICLE
    RegisterVehicleTypes(r);
#endif
#if ZK_HAVE_AUDIO
    RegisterAudioTypes(r);
#endif
#if ZK_HAVE_EFFECTS
    RegisterEffectsTypes(r);
#endif
#if ZK_HAVE_RENDER_DATA
    RegisterRenderTypes(r);
#endif
#if ZK_HAVE_FLIGHT
    RegisterFlightTypes(r);
#endif
#if ZK_HAVE_GAME
    RegisterGameTypes(r);
#endif
#if ZK_HAVE_SDK
    RegisterSdkTypes(r);
#endif
#if ZK_HAVE_ADS
    RegisterAdsTypes(r);
#endif
#if ZK_HAVE_MENUS
    RegisterMenusTypes(r);
#endif
#if ZK_HAVE_SERVICES
    RegisterServicesTypes(r);
#endif
    (void)r;
}

// Sets a flag on the world's ad system, so it has to come before the scene that starts the ads.
// Without the ads room nothing needs to be held back.
void KeepLogOn(World& world) {
#if ZK_HAVE_ADS
    world.GetSystem<AdsPlatform>().keepLog = true;
#else
    (void)world;
#endif
}

bool AllowAdsTestPanel(World& world) {
#if ZK_HAVE_ADS
    world.GetSystem<AdsPlatform>().testPanel = true;
    return true;
#else
    (void)world;
    return false;
#endif
}

// Changes the settings of this world's HTTP system; another world would need its own call. A build
// without the network room has nothing to switch off.
void GoOffline(World& world) {
#if ZK_HAVE_NET
    world.GetSystem<Http>().settings.offline = true;
#else
    (void)world;
#endif
}

void InstallAdNetworks(World& world, const std::string& dataDir) {
#if ZK_HAVE_SDK
    // Starts from the default settings. A settings file that cannot be used is not fatal: the
    // error is logged and the simulated networks are installed all the same.
    AdSimulationSettings settings;
    std::string error;
    if (!ReadAdSimulationSettings(dataDir + "/ad_networks.json", settings, error))
        Debug::LogError("Ad network settings: " + error + " (the defaults apply)");
    world.GetSystem<AdNetworks>().UseSimulated(settings);
#else
    (void)world;
    (void)dataDir;
#endif
}

void SeedStarterData(const std::string& contentDir) {
#if ZK_HAVE_ADS
    // The starter files lie in the "promo" folder of the content. The data directory has to be set
    // before this call, as main does.
    SeedPromoStarterCache(contentDir + "/promo");
#else
    (void)contentDir;
#endif
}

void InstallRuntimeSystems(World& world, bool headless) {
#if ZK_HAVE_INPUT
    world.GetSystem<InputSystem>();
#endif
    // Store pages and the like open through the platform's opener (the window installs SDL's).
#if ZK_HAVE_GAME
    world.GetSystem<MenuHook>().openUrl = [](const std::string& url) { Application::OpenURL(url); };
#endif
#if ZK_HAVE_GAME && ZK_HAVE_ADS
    // Level play and the menus ask for ads only through this hook; without a dispatcher
    // instance the ask is skipped.
    AdsHook& ads = world.GetSystem<AdsHook>();
    ads.showAds = [] {
        if (AddsCalling* calling = AddsCalling::Instance) calling->ShowAds();
    };
    ads.showRewardedAds = [] {
        if (AddsCalling* calling = AddsCalling::Instance) calling->ShowRewardedAds();
    };
    ads.present = [] { return AddsCalling::Instance != nullptr; };
#endif
#if ZK_HAVE_ADS
    world.GetSystem<AdsPlatform>().openUrl = [](const std::string& url) { Application::OpenURL(url); };
#endif
#if ZK_HAVE_UI
    // The notice drawn once when progress cannot be kept (its template is a canvas).
    world.GetSystem<StorageNotice>();
#endif
#if ZK_HAVE_ADS && ZK_HAVE_SERVICES
    // The ad buttons' screen names go to the player services' screen-name log, when the scene
    // has one.
    world.GetSystem<AdsPlatform>().logScreen = [](const std::string& screen) {
        if (AnalyticsLogger* logger = AnalyticsLogger::Instance.get()) logger->LogScreen(screen);
    };
#endif
#if ZK_HAVE_MENUS
    // The look's stored level; on a device without one, the first frames of play choose it.
    if (!ApplyStoredQuality() && !headless) world.GetSystem<QualityChooser>();
#endif
    (void)world;
    (void)headless;
}

bool ForceQuality(World& world, std::string_view level) {
#if ZK_HAVE_MENUS
    for (const auto& [q, name] : EnumNames<RenderQuality>::List()) {
        if (level != name && !(level.size() == std::string_view(name).size() &&
                               std::equal(level.begin(), level.end(), name,
                                          [](char a, char b) { return std::tolower(a) == std::tolower(b); })))
            continue;
        SetRenderQuality(q);
        world.GetSystem<QualityChooser>().Stop();
        return true;
    }
#endif
    (void)world;
    (void)level;
    return false;
}

// The flag is static and needs no world, so main can call this while it is still reading the
// options.
bool RequestAutopilot() {
#if ZK_HAVE_GAME
    Autopilot::requested = true;
    return true;
#else
    return false;
#endif
}

std::string RequestReplay(const std::string& path, bool quitWhenPlayed, std::string& scene) {
#if ZK_HAVE_GAME
    std::string error;
    auto run = ReadReplayFile(path, error);
    if (!run) return path + ": " + error;
    if (!ReplayFitsContent(*run, LevelReplay::ContentHash(run->scene), error)) return path + ": " + error;
    // The level scene sets the values the run began with: in a store of the replay's own.
    Prefs::Use(PrefStore::InMemory());
    scene = run->scene;
    ReplayRequest::quitWhenPlayed = quitWhenPlayed;
    ReplayRequest::run = std::make_shared<const ReplayRun>(std::move(*run));
    return {};
#else
    (void)path;
    (void)quitWhenPlayed;
    (void)scene;
    return "--replay needs the level play, which this build leaves out";
#endif
}

int ReplayOutcome(std::string& message) {
#if ZK_HAVE_GAME
    message = ReplayRequest::message;
    return ReplayRequest::outcome;
#else
    (void)message;
    return -1;
#endif
}

ScriptHooks MakeScriptHooks() {
    ScriptHooks h;
#if ZK_HAVE_UI
    h.click = [](GameObject* g, std::string&) { return ui::Click(g); };
    h.press = [](GameObject* g, std::string&) { return ui::Press(g); };
    h.release = [](GameObject* g, std::string&) { return ui::Release(g); };
    h.screenCentre = [](GameObject* g, float& x, float& y) {
        const Rect r = ui::ScreenRect(g);
        if (r.empty()) return false;
        x = r.center().x;
        y = r.center().y;
        return true;
    };
#endif
    return h;
}

#if ZK_HAVE_DESKTOP
namespace {
// Sound goes to the speakers when a device opens; otherwise the game plays silent. A machine
// with no sound card at all is not asked (its sound library would only print complaints).
// Only the window opens it: a build without one has no use for it.
void OpenSound(World& world) {
#if ZK_HAVE_AUDIO && ZK_HAVE_DESKTOP_AUDIO
#ifndef __EMSCRIPTEN__
    std::error_code ec;
    if (!std::getenv("SDL_AUDIODRIVER") && !std::filesystem::exists("/dev/snd", ec)) {
        Debug::Log("No sound device: playing silent");
        return;
    }
#endif
    // In a browser the sound starts suspended and SDL resumes it at the player's first touch,
    // click or key: browsers play nothing before a gesture.
    std::string why;
    auto out = OpenSdlAudioOutput(&why);
    if (out)
        world.GetSystem<AudioSystem>().SetOutput(std::move(out));
    else
        Debug::LogWarning("No sound: " + why);
#else
    (void)world;
#endif
}
}  // namespace
#endif

int RunWindowed(World& world, const WindowOptions& options) {
#if ZK_HAVE_DESKTOP
    if (!DisplayAvailable()) {
        std::cerr << NoDisplayMessage("zelkora");
        return 2;
    }
    OpenSound(world);
    Application::UseUrlOpener(MakeSdlUrlOpener());
    DesktopOptions opt;
    opt.frames = options.frames;
    opt.screenshotPath = options.screenshot;
    opt.stats = options.stats;
    opt.unpaced = options.unpaced;
    opt.readBack = options.readBack;
    opt.fixedRenderScale = options.renderScale;
    opt.renderScaleCap = [] { return Prefs::GetFloat(StoredKey::RenderScale, 1.0f); };
    if (options.width > 0 && options.height > 0) {
        opt.width = options.width;
        opt.height = options.height;
    }
    return RunDesktop(world, opt);
#else
    (void)world;
    (void)options;
    std::cerr << "zelkora: this build has no window; run it with --headless\n";
    return 2;
#endif
}

}  // namespace zk
