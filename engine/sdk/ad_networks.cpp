/*
 * Simulates two ad networks on top of their scripted SDKs and reads the settings that drive them.
 * Loads and init requests wait in the scripted base classes, and full-screen ads wait in each
 * network's `playing_` list. AfterUpdate ticks both networks once a frame, and what has come due
 * is answered through callbacks run on that network's own SdkThread while the caller waits.
 * `settings` lives in AdNetworks and both simulations point into it, so the AdNetworkSimulator
 * properties act on running networks. Panels turns the current state into rectangles to draw, and
 * CloseFullScreenAd only marks an ad as due, leaving its callbacks to the next tick.
 */
#include "engine/sdk/ad_networks.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/scene/describe.h"
#include "engine/sdk/sdk_thread.h"

namespace zk {

namespace {
// Loads a simulated network can have due in one frame, or ads it can play at once, before its
// lists grow (one per ad format is the most the game asks for at a time).
constexpr size_t kDueRoom = 8;

// The draw is from 0 up to but not including 1, so with the strict comparison a fill of 0 never
// succeeds and a fill of 1 does each time.
bool Chance(std::mt19937& rng, double fill) {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    return d(rng) < fill;
}

// A view of `size` at `position`, in pixels of a `sw` by `sh` screen.
AdPanel ViewPanel(admob::AdSize size, admob::AdPosition position, int sw, int sh, std::string text) {
    // A view larger than the screen is cut to it, which keeps the offsets below from going
    // negative. A 320 by 50 view at Bottom on 1280 by 720 lands at x = (1280 - 320) / 2 = 480, y =
    // 720 - 50 = 670.
    AdPanel p;
    p.w = static_cast<float>(std::min(size.width, sw));
    p.h = static_cast<float>(std::min(size.height, sh));
    const float W = static_cast<float>(sw), H = static_cast<float>(sh);
    switch (position) {
        case admob::AdPosition::Top: p.x = (W - p.w) / 2; p.y = 0; break;
        case admob::AdPosition::Bottom: p.x = (W - p.w) / 2; p.y = H - p.h; break;
        case admob::AdPosition::TopLeft: p.x = 0; p.y = 0; break;
        case admob::AdPosition::TopRight: p.x = W - p.w; p.y = 0; break;
        case admob::AdPosition::BottomLeft: p.x = 0; p.y = H - p.h; break;
        case admob::AdPosition::BottomRight: p.x = W - p.w; p.y = H - p.h; break;
        case admob::AdPosition::Center: p.x = (W - p.w) / 2; p.y = (H - p.h) / 2; break;
    }
    p.text = std::move(text);
    return p;
}

// A full-screen ad with its countdown (whole seconds, rounded up) and a close button of a
// finger's size: 48 points square, 16 in from the top right corner, whatever the pixel ratio.
AdPanel FullScreen(const std::string& what, double secondsLeft, int sw, int sh) {
    AdPanel p;
    p.fullScreen = true;
    p.w = static_cast<float>(sw);
    p.h = static_cast<float>(sh);
    // An ad closed early has a closing time in the past, so its negative remainder is held at 0.
    // With 2.1 seconds left the text says 3.
    const int left = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    p.text = what + " - closes in " + std::to_string(left) + " s";
    const float ratio = Device::Info().PixelRatio();
    // A ratio that is zero, negative or not finite falls back to 1, and others are held between
    // 0.5 and 8, so the button keeps a usable size.
    p.pixelsPerPoint = std::isfinite(ratio) && ratio > 0.0f ? std::clamp(ratio, 0.5f, 8.0f) : 1.0f;
    // The cap of a third of the shorter side keeps the button from filling a small window. At
    // ratio 2 on 1280 by 720 the side is min(96, 240) = 96 and closeX is 1280 - 96 - 32 = 1152.
    p.closeW = p.closeH = std::min(48.0f * p.pixelsPerPoint, std::min(p.w, p.h) / 3.0f);
    p.closeX = p.w - p.closeW - 16.0f * p.pixelsPerPoint;
    p.closeY = 16.0f * p.pixelsPerPoint;
    return p;
}

// Sends ExecuteInUpdate actions to the main thread's queue. The channel is looked up once, here,
// and the lambda shares ownership of it, so an action can be posted from the SDK's thread without
// reaching for the world there.
void Executor(admob::ScriptedAdmob& a) {
    std::shared_ptr<MainThreadQueue::Channel> ch = MainThreadQueue::Of().channel();
    a.executor = [ch](std::function<void()> action) { ch->Post(std::move(action)); };
}
}  // namespace

// --- the simulated first network -------------------------------------------------------------

class AdNetworks::SimAdmob final : public admob::ScriptedAdmob {
public:
    explicit SimAdmob(const AdNetworkSettings* s) : s_(s) {
        due_.reserve(kDueRoom);
        playing_.reserve(kDueRoom);
        banners.reserve(kDueRoom);
        thread_.Start();  // with the network, not in the frame of its first callback
    }

    // The base class stores the callback and Tick fires it. The latency is added now, so changing
    // it later does not move a pending init, unlike a pending load. A second call before the
    // answer replaces the callback and restarts the wait.
    void Initialize(std::function<void()> onComplete) override {
        ScriptedAdmob::Initialize(std::move(onComplete));
        initAt_ = Time::realtimeSinceStartup + s_->latency;
        initPending_ = true;
    }

    // Reached from ScriptedFullScreenAd::Show after it has released the SDK's mutex. The opened
    // and impression callbacks finish before the ad is listed as playing, and its time on screen
    // is counted from after them.
    void OnShow(const std::shared_ptr<admob::ScriptedFullScreenAd>& ad) override {
        ad->canShow = false;  // an ad is shown once
        thread_.Call([&ad] {  // by reference: Call returns once it has run
            if (ad->OnAdFullScreenContentOpened) ad->OnAdFullScreenContentOpened();
            if (ad->OnAdImpressionRecorded) ad->OnAdImpressionRecorded();
        });
        // showSeconds is read once per ad: one listed at 10.0 with 3 seconds closes in the first
        // Tick at 13.0 or later, even if the setting changes meanwhile.
        playing_.push_back({ad, Time::realtimeSinceStartup + s_->showSeconds});
    }

    // Answers a due init first, then due loads, then ads whose time is up. Expects `now` on the
    // same clock as Time::realtimeSinceStartup, from which the stored times are taken.
    void Tick(double now) {
        if (initPending_ && now >= initAt_) {
            initPending_ = false;
            thread_.Call([this] { FireInitialized(); });
        }
        // Looked at each frame while a load waits: the due ones are noted in a list that
        // lives as long as the network, then answered outside the lock.
        due_.clear();
        ForEachPending([&](const Load& l) {
            // The latency is looked up on each pass, so shortening it brings waiting loads
            // forward. A load requested at 4.0 with latency 0.5 is due once `now` reaches 4.5.
            if (l.requestedAt + s_->latency > now) return false;
            due_.push_back(l.format);
            return true;
        });
        // Only formats are noted, because Complete takes the first pending load of a format and
        // loads are queued in request order. Two due loads of one format give two entries and so
        // two answers. Complete locks the SDK's mutex itself, so calling it under that lock would
        // deadlock. A load requested by a callback here waits for a later tick.
        for (admob::AdFormat f : due_) {
            // Each load gets its own draw. AdFormatName gives the same spelling that the settings
            // file uses as its key, which is how a format's own fill is found.
            const bool fill = Chance(rng_, s_->FillOf(admob::AdFormatName(f)));
            thread_.Call([this, f, fill] { Complete(f, fill, "No fill"); });
        }
        // The index moves on only past ads that stay up; after an erase the next ad has slid into
        // the same slot.
        for (size_t i = 0; i < playing_.size();) {
            if (playing_[i].closeAt > now) {
                ++i;
                continue;
            }
            // The ad is taken out of the list before its callbacks run, so changes they cause to
            // `playing_` cannot invalidate it, and this copy keeps it alive until they return.
            std::shared_ptr<admob::ScriptedFullScreenAd> ad = playing_[i].ad;
            playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
            thread_.Call([&ad] {
                // The reward comes before the closed event, so a closed handler can already see
                // it. onReward is set only by the Show overload that takes a callback. An ad ended
                // through CloseTop takes this path too and still pays.
                if (ad->onReward) ad->onReward(admob::Reward{"coins", 1.0});
                if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
            });
        }
    }

    void Panels(double now, int sw, int sh, std::vector<AdPanel>& out) const {
        {
            // CreateBannerView changes the list under this same mutex, so it is held for the walk
            // over the banners.
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto& b : banners) {
                // A destroyed view stays in the list until the next CreateBannerView clears it
                // out, so it has to be passed over here.
                if (b->destroyed || !b->loaded) continue;
                out.push_back(ViewPanel(b->size, b->position, sw, sh,
                                        b->size.adaptive ? "Simulated AdMob adaptive banner"
                                        : b->position == admob::AdPosition::Top ? "Simulated AdMob banner"
                                                                               : "Simulated AdMob medium rectangle"));
            }
        }
        for (const Playing& p : playing_)
            out.push_back(FullScreen(std::string("Simulated AdMob ") + admob::AdFormatName(p.ad->format) + " ad",
                                     p.closeAt - now, sw, sh));
    }

    // Acts on the ad shown last, which Panels also lists last. A closing time of -1 is before any
    // clock reading, so the next Tick closes it with its usual callbacks; until then HasPlaying
    // stays true and the countdown reads 0.
    void CloseTop() {
        if (!playing_.empty()) playing_.back().closeAt = -1.0;
    }
    bool HasPlaying() const { return !playing_.empty(); }

    // App state handlers run on the SDK's thread, like the other callbacks, and have returned by
    // the time this does.
    void Focus(bool hasFocus) {
        thread_.Call([this, hasFocus] {
            SetAppState(hasFocus ? admob::AppState::Foreground : admob::AppState::Background);
        });
    }

private:
    struct Playing {
        std::shared_ptr<admob::ScriptedFullScreenAd> ad;
        // In seconds of Time::realtimeSinceStartup, as is `initAt_`.
        double closeAt;
    };
    // Points into AdNetworks::settings rather than holding a copy, so edits there reach a running
    // network. The settings must outlive it.
    const AdNetworkSettings* s_;
    // The fixed seed makes the fill draws repeat from run to run: the same loads answered in the
    // same order get the same results. The other network has its own generator, so its loads do
    // not shift this sequence.
    std::mt19937 rng_{20261};
    bool initPending_ = false;
    double initAt_ = 0.0;
    std::vector<Playing> playing_;
    std::vector<admob::AdFormat> due_;
    SdkThread thread_;  // last: joined before the rest goes
};

// --- the simulated second network ------------------------------------------------------------

class AdNetworks::SimMax final : public max::ScriptedMax {
public:
    explicit SimMax(const AdNetworkSettings* s) : s_(s) {
        due_.reserve(kDueRoom);
        playing_.reserve(kDueRoom);
        waiting.reserve(kDueRoom);
        thread_.Start();  // with the network, not in the frame of its first callback
    }

    void OnShow(const std::string& unit, max::Format format) override {
        // Call returns once the action has run: what it reads by reference is still there, and
        // a capture that small is kept inside the queued call rather than on the heap.
        thread_.Call([this, &unit] { FireDisplayed(unit); });
        // Stores the address of the name, not a copy, so the string passed in must stay in place
        // until FireHidden has run for this ad.
        playing_.push_back({&unit, format, Time::realtimeSinceStartup + s_->showSeconds});
    }

    // The mediation debugger lists each unit, its state and its last event, in the log and on
    // a screen of its own until it is closed.
    void ShowMediationDebugger() override {
        ScriptedMax::ShowMediationDebugger();
        Debug::Log("Mediation debugger:");
        for (const std::string& line : DebuggerLines()) Debug::Log("  " + line);
        debuggerOpen_ = true;
    }
    bool DebuggerOpen() const { return debuggerOpen_; }
    void CloseDebugger() { debuggerOpen_ = false; }
    AdPanel DebuggerPanel(int sw, int sh) const {
        // Borrows the full-screen layout for its size and close button, then replaces the
        // countdown text.
        AdPanel p = FullScreen("", 0.0, sw, sh);
        p.text = "Mediation debugger (simulated MAX)";
        const std::vector<std::string> lines = DebuggerLines();
        if (lines.empty()) p.text += "\nno ad units yet";
        for (const std::string& l : lines) p.text += "\n" + l;
        return p;
    }

    void Panels(double now, int sw, int sh, std::vector<AdPanel>& out) const {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto& [unit, u] : units) {
                // Both flags are needed: a view that has loaded but is not shown, or is shown but
                // still waiting for its load, draws nothing.
                if (!u.onScreen || !u.viewLoaded) continue;
                auto pos = positions.find(unit);
                const bool banner = u.format == max::Format::Banner;
                const admob::AdSize size = banner ? admob::AdSize::Banner() : admob::AdSize::MediumRectangle();
                // Positions are kept apart from the units, so a unit without an entry is drawn at
                // the top centre.
                const max::AdViewPosition where = pos != positions.end() ? pos->second : max::AdViewPosition::TopCenter;
                // Maps to the positions ViewPanel knows. CenterLeft goes through Center to get its
                // height and then has x set to 0; whatever is not named here is drawn at the top.
                const admob::AdPosition at = where == max::AdViewPosition::BottomCenter ? admob::AdPosition::Bottom
                                             : where == max::AdViewPosition::CenterLeft || where == max::AdViewPosition::Centered
                                                 ? admob::AdPosition::Center
                                                 : admob::AdPosition::Top;
                AdPanel p = ViewPanel(size, at, sw, sh, banner ? "Simulated MAX banner" : "Simulated MAX medium rectangle");
                if (where == max::AdViewPosition::CenterLeft) p.x = 0;  // centre left
                out.push_back(p);
            }
        }
        for (const Playing& p : playing_)
            out.push_back(FullScreen(std::string("Simulated MAX ") + max::FormatName(p.format) + " ad",
                                     p.closeAt - now, sw, sh));
    }

    void CloseTop() {
        if (!playing_.empty()) playing_.back().closeAt = -1.0;
    }
    bool HasPlaying() const { return !playing_.empty(); }

    void Tick(double now) {
        bool init = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Clearing the request flag under the lock makes one request give one answer. Here the
            // latency is added at each check, so a change applies to an init already waiting. The
            // callback is fired after the lock is released.
            if (initializeRequested && now >= initializeAt + s_->latency) {
                initializeRequested = false;
                init = true;
            }
        }
        if (init) thread_.Call([this] { FireSdkInitialized(); });
        due_.clear();
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (const Waiting& w : waiting)
                if (w.requestedAt + s_->latency <= now) due_.push_back(w.format);
        }
        // Due formats were collected under the lock and are answered without it, so callbacks do
        // not run while this function holds the mutex.
        for (max::Format f : due_) {
            const bool fill = Chance(rng_, s_->FillOf(max::FormatName(f)));
            thread_.Call([this, f, fill] { Complete(f, fill, "No fill"); });
        }
        for (size_t i = 0; i < playing_.size();) {
            if (playing_[i].closeAt > now) {
                ++i;
                continue;
            }
            // Moved out before the erase, because the callbacks below read it by reference after
            // its slot is gone.
            Playing p = std::move(playing_[i]);
            playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(i));
            thread_.Call([this, &p] {
                // Only the rewarded format pays, and it does so before the hidden event.
                if (p.format == max::Format::Rewarded) FireReward(*p.unit, 1);
                FireHidden(*p.unit);
            });
        }
    }

private:
    struct Playing {
        const std::string* unit;  // the name the scripted SDK keeps
        max::Format format;
        double closeAt;
    };
    const AdNetworkSettings* s_;
    std::mt19937 rng_{20262};
    std::vector<Playing> playing_;
    std::vector<max::Format> due_;
    bool debuggerOpen_ = false;
    SdkThread thread_;
};

// --- the system ------------------------------------------------------------------------------

AdNetworks::AdNetworks() = default;
// Members go in reverse order of declaration, so the networks and their threads are gone before
// `settings`, which they point into.
AdNetworks::~AdNetworks() = default;

// The settings are stored first because the networks are given pointers into the member, not into
// `s`. Admob() and Max() pass that very member, which makes the assignment a harmless self-copy.
// The raw pointers own nothing and must be changed together with the shared ones.
void AdNetworks::UseSimulated(const AdSimulationSettings& s) {
    settings = s;
    auto a = std::make_shared<SimAdmob>(&settings.admob);
    auto m = std::make_shared<SimMax>(&settings.max);
    Executor(*a);
    simAdmob_ = a.get();
    simMax_ = m.get();
    scriptedAdmob_ = a.get();
    scriptedMax_ = m.get();
    admob_ = a;
    max_ = m;
}

admob::ScriptedAdmob& AdNetworks::UseAdmobFake() {
    auto a = std::make_shared<admob::ScriptedAdmob>();
    Executor(*a);
    // Without a simulated pointer, AfterUpdate and Panels pass this network by, so nothing is
    // answered until the test does it. The other network is left as it was.
    simAdmob_ = nullptr;
    scriptedAdmob_ = a.get();
    admob_ = a;
    return *a;
}

max::ScriptedMax& AdNetworks::UseMaxFake() {
    auto m = std::make_shared<max::ScriptedMax>();
    simMax_ = nullptr;
    scriptedMax_ = m.get();
    max_ = m;
    return *m;
}

// Built on first use, so settings written before then are taken over. The reference is good until
// one of the Use functions replaces the backend.
admob::AdmobSdk& AdNetworks::Admob() {
    if (!admob_) UseSimulated(settings);
    return *admob_;
}

max::MaxSdk& AdNetworks::Max() {
    if (!max_) UseSimulated(settings);
    return *max_;
}

// Scripted fakes add nothing. The partition keeps the order within each group: a first-network
// banner, a first-network full-screen ad and a second-network banner come out as banner, banner,
// full-screen ad.
std::vector<AdPanel> AdNetworks::Panels(int width, int height) const {
    std::vector<AdPanel> out;
    const double now = Time::realtimeSinceStartup;
    if (simAdmob_) simAdmob_->Panels(now, width, height, out);
    if (simMax_) simMax_->Panels(now, width, height, out);
    // Banners under full-screen ads, the debugger over everything.
    std::stable_partition(out.begin(), out.end(), [](const AdPanel& p) { return !p.fullScreen; });
    if (simMax_ && simMax_->DebuggerOpen()) out.push_back(simMax_->DebuggerPanel(width, height));
    return out;
}

// Tests in the reverse of the drawing order in Panels, so what closes is what the player sees on
// top. One call closes one thing: with the debugger open over an ad, the ad needs a second call.
void AdNetworks::CloseFullScreenAd() {
    if (simMax_ && simMax_->DebuggerOpen())
        simMax_->CloseDebugger();
    else if (simMax_ && simMax_->HasPlaying())
        simMax_->CloseTop();
    else if (simAdmob_)
        simAdmob_->CloseTop();
}

// Both networks get the same clock reading, so equal request times and latencies come due in the
// same frame.
void AdNetworks::AfterUpdate() {
    const double now = Time::realtimeSinceStartup;
    if (simAdmob_) simAdmob_->Tick(now);
    if (simMax_) simMax_->Tick(now);
}

// The simulation passes the change through its SDK thread, while a fake has its handlers called
// directly on this thread. Only the first network is told.
void AdNetworks::FocusChanged(bool hasFocus) {
    if (simAdmob_)
        simAdmob_->Focus(hasFocus);
    else if (scriptedAdmob_)
        scriptedAdmob_->SetAppState(hasFocus ? admob::AppState::Foreground : admob::AppState::Background);
}

// --- settings --------------------------------------------------------------------------------

namespace {
// An unknown format name is refused, so a misspelt one does not silently leave the network's fill
// in force. Entries read before an error stay in `out`; the caller passes a scratch object for
// that reason.
bool ReadFormats(const nlohmann::json& f, const char* name, const std::vector<std::string>& known,
                 AdNetworkSettings& out, std::string& error) {
    if (!f.is_object()) {
        error = std::string(name) + ".formats is not an object";
        return false;
    }
    for (auto it = f.begin(); it != f.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
            error = std::string(name) + ".formats: no format \"" + it.key() + "\"";
            return false;
        }
        const nlohmann::json& v = it.value();
        // The order of the tests matters: indexing a const JSON object by a missing key is
        // undefined, and get<double> throws on a value that is not a number.
        if (!v.is_object() || !v.contains("fill") || !v["fill"].is_number() || v["fill"].get<double>() < 0.0 ||
            v["fill"].get<double>() > 1.0) {
            error = std::string(name) + ".formats." + it.key() + ".fill must be a number from 0 to 1";
            return false;
        }
        out.formatFill[it.key()] = v["fill"].get<double>();
    }
    return true;
}

// A network absent from the file keeps its defaults and counts as success. Keys other than the
// three below and "formats" are ignored. Errors name the network and key; the caller puts the path
// in front.
bool ReadNetwork(const nlohmann::json& j, const char* name, const std::vector<std::string>& formats,
                 AdNetworkSettings& out, std::string& error) {
    if (!j.contains(name)) return true;
    const nlohmann::json& n = j[name];
    if (!n.is_object()) {
        error = std::string("\"") + name + "\" is not an object";
        return false;
    }
    struct Key {
        const char* key;
        double* value;
        double lo, hi;
    };
    // Each entry ties a key to the field it fills and its inclusive limits, so a further number
    // needs only a row here. With latency 601 the message reads "admob.latency must be a number
    // from 0 to 600".
    const Key keys[] = {{"fill", &out.fill, 0.0, 1.0}, {"latency", &out.latency, 0.0, 600.0},
                        {"showSeconds", &out.showSeconds, 0.0, 600.0}};
    for (const Key& k : keys) {
        if (!n.contains(k.key)) continue;
        const nlohmann::json& v = n[k.key];
        if (!v.is_number() || v.get<double>() < k.lo || v.get<double>() > k.hi) {
            std::ostringstream why;
            why << name << "." << k.key << " must be a number from " << k.lo << " to " << k.hi;
            error = why.str();
            return false;
        }
        *k.value = v.get<double>();
    }
    if (n.contains("formats")) return ReadFormats(n["formats"], name, formats, out, error);
    return true;
}
}  // namespace

bool ReadAdSimulationSettings(const std::string& path, AdSimulationSettings& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened counts as absent: success, with `out` left as the caller had
    // it.
    if (!f) return true;
    std::stringstream text;
    text << f.rdbuf();
    // Filled apart from `out`, so a file that fails halfway changes nothing. On success `out` is
    // replaced whole, and whatever the file leaves out gets its default rather than the caller's
    // earlier value.
    AdSimulationSettings read;
    try {
        // The last two arguments turn on exceptions, which the catch below relies on, and allow
        // comments in the file.
        const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, true, true);
        if (!j.is_object()) {
            error = path + ": not a JSON object";
            return false;
        }
        // These must match the strings AdFormatName returns, or FillOf would never find a fill set
        // under them.
        const std::vector<std::string> admobFormats = {"banner", "interstitial", "rewarded", "rewarded interstitial",
                                                       "app open"};
        const std::vector<std::string> maxFormats = {"interstitial", "rewarded", "banner", "medium rectangle"};
        if (!ReadNetwork(j, "admob", admobFormats, read.admob, error) ||
            !ReadNetwork(j, "max", maxFormats, read.max, error)) {
            error = path + ": " + error;
            return false;
        }
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    out = read;
    return true;
}

// --- what scenes and scripts reach -------------------------------------------------------------

namespace {
// Binds a property to a field of the current world's AdNetworks. The component argument is unused,
// so every AdNetworkSimulator in that world shows and changes the same values. `which` is called
// at each access, so no pointer is kept between worlds. Values pass as float but are stored as
// double.
template <class Get>
void Setting(Schema<AdNetworkSimulator>& s, const char* name, Get which) {
    s.Property<float>(
        name, [which](const AdNetworkSimulator&) { return static_cast<float>(*which(AdNetworks::Of().settings)); },
        [which](AdNetworkSimulator&, float v) { *which(AdNetworks::Of().settings) = static_cast<double>(v); });
}
}  // namespace

// Only the network-wide numbers are exposed, not the fills by format. If the file gives "rewarded"
// a fill of 0.5, setting admobFill to 0 stops the other formats while rewarded ads still load
// about half the time.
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
            // The screen size affects only layout, not how many panels there are, so any fixed
            // size serves for counting. An open mediation debugger is a full-screen panel and is
            // counted too.
            for (const AdPanel& p : AdNetworks::Of().Panels(1280, 720)) n += p.fullScreen ? 1 : 0;
            return n;
        },
        nullptr);
    s.Property<int32_t>(
        "bannerAds",
        [](const AdNetworkSimulator&) {
            int32_t n = 0;
            // Counts both simulated networks together. The null setter that follows makes the
            // property read-only.
            for (const AdPanel& p : AdNetworks::Of().Panels(1280, 720)) n += p.fullScreen ? 0 : 1;
            return n;
        },
        nullptr);
}

}  // namespace zk
