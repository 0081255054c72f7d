/*
 * Plays the part of an ad network in memory. Each ad unit has one entry in `units`. A load request
 * waits in `waiting` until Complete answers the oldest one of its format, and a show uses up the
 * ready flag that a filled load set. The Fire methods raise the later events on the thread that
 * calls them. `mutex` guards the units and both lists, and is released before a handler or OnShow
 * runs.
 */
#include "engine/sdk/max_sdk.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"

namespace zk::max {

const char* FormatName(Format f) {
    switch (f) {
        case Format::Interstitial: return "interstitial";
        case Format::Rewarded: return "rewarded";
        case Format::Banner: return "banner";
        case Format::MRec: return "medium rectangle";
    }
    return "";
}

void ScriptedMax::SetSdkKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    sdkKey = key;
}

bool ScriptedMax::KeyIsSet() const {
    std::lock_guard<std::mutex> lock(mutex);
    return !sdkKey.empty();
}

// Only records the request and its time; the event comes from FireSdkInitialized.
void ScriptedMax::InitializeSdk() {
    ++initializeCalls;
    std::lock_guard<std::mutex> lock(mutex);
    initializeRequested = true;
    initializeAt = Time::realtimeSinceStartup;
}

// Looks up with find, so asking about an unknown unit neither adds an entry nor marks it as asked.
bool ScriptedMax::Ready(const std::string& unit) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = units.find(unit);
    return it != units.end() && it->second.ready;
}

// The caller must hold `mutex`. The info is filled in only when the entry is new. Map nodes do not
// move when others are inserted, so pointers to the key and the info may be kept after the lock is
// released.
std::pair<const std::string, ScriptedMax::Unit>& ScriptedMax::EntryOf(const std::string& unit) {
    auto [it, added] = units.try_emplace(unit);
    if (added) it->second.info = AdInfo{unit, "Simulated", 0.0};
    return *it;
}

// Sets `asked`, which tells units the game has used from those merely prepared; Units, UnitState
// and DebuggerLines leave the latter out. The caller must hold `mutex`.
std::pair<const std::string, ScriptedMax::Unit>& ScriptedMax::UnitOf(const std::string& unit) {
    auto& entry = EntryOf(unit);
    entry.second.asked = true;
    return entry;
}

void ScriptedMax::PrepareUnit(const std::string& unit) {
    if (unit.empty()) return;
    std::lock_guard<std::mutex> lock(mutex);
    EntryOf(unit);
}

const AdInfo& ScriptedMax::InfoOf(const std::string& unit) {
    std::lock_guard<std::mutex> lock(mutex);
    return UnitOf(unit).second.info;
}

void ScriptedMax::StartLoad(const std::string& unit, Format format) {
    std::lock_guard<std::mutex> lock(mutex);
    auto& [name, u] = UnitOf(unit);
    u.format = format;
    ++u.loads;
    u.loading = true;
    u.lastEvent = "load requested";
    // Every call queues its own record, even for a unit already loading, so two loads take two
    // Complete calls. The record points at the map's key, not at the caller's string, which may be
    // gone by then.
    waiting.push_back({&name, format, Time::realtimeSinceStartup});
}

void ScriptedMax::StartShow(const std::string& unit, Format format) {
    const std::string* name = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto& entry = UnitOf(unit);
        name = &entry.first;
        Unit& u = entry.second;
        u.format = format;
        // Counts refused shows too, as it comes before the ready check.
        ++u.shows;
        if (!u.ready) {
            u.lastEvent = "show asked while not ready";
            return;
        }
        // One fill allows one show: a second show returns above until another load is filled.
        u.ready = false;
        u.lastEvent = "show";
        shown.push_back(name);
    }
    // Called unlocked so that OnShow can use methods that take `mutex`, which a thread cannot lock
    // twice.
    OnShow(*name, format);
}

void ScriptedMax::CreateBanner(const std::string& unit, AdViewPosition position) {
    std::lock_guard<std::mutex> lock(mutex);
    UnitOf(unit).second.format = Format::Banner;
    positions[unit] = position;
}
void ScriptedMax::CreateMRec(const std::string& unit, AdViewPosition position) {
    std::lock_guard<std::mutex> lock(mutex);
    UnitOf(unit).second.format = Format::MRec;
    positions[unit] = position;
}

// A banner or medium rectangle loads as it is shown.
void ScriptedMax::ShowBanner(const std::string& unit) {
    // Must come before the lock below, since StartLoad takes the same mutex.
    StartLoad(unit, Format::Banner);
    std::lock_guard<std::mutex> lock(mutex);
    UnitOf(unit).second.onScreen = true;
}
void ScriptedMax::ShowMRec(const std::string& unit) {
    StartLoad(unit, Format::MRec);
    std::lock_guard<std::mutex> lock(mutex);
    UnitOf(unit).second.onScreen = true;
}
void ScriptedMax::HideBanner(const std::string& unit) {
    std::lock_guard<std::mutex> lock(mutex);
    // A load still in `waiting` is not withdrawn.
    UnitOf(unit).second.onScreen = false;
    UnitOf(unit).second.viewLoaded = false;
}
void ScriptedMax::HideMRec(const std::string& unit) { HideBanner(unit); }

void ScriptedMax::ShowMediationDebugger() { ++debuggerShown; }

ScriptedMax::Unit ScriptedMax::UnitState(const std::string& unit) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = units.find(unit);
    // A unit that was only prepared reads the same as an unknown one: a default Unit.
    return it == units.end() || !it->second.asked ? Unit{} : it->second;
}

std::vector<std::string> ScriptedMax::Units() const {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [name, u] : units)
        if (u.asked) out.push_back(name);
    return out;
}

std::vector<std::string> ScriptedMax::Shown() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> out;
    out.reserve(shown.size());
    for (const std::string* name : shown) out.push_back(*name);
    return out;
}

std::vector<std::string> ScriptedMax::DebuggerLines() const {
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [name, u] : units) {
        if (!u.asked) continue;
        // The first match wins. A banner just shown is both loading and on screen and reads
        // "loading"; once Complete answers it reads "on screen", and after HideBanner "not
        // loaded".
        std::string state = u.ready ? "ready" : u.loading ? "loading" : u.onScreen ? "on screen" : "not loaded";
        out.push_back(std::string(FormatName(u.format)) + " " + name + ": " + state + ", last event: " +
                      (u.lastEvent.empty() ? "none" : u.lastEvent));
    }
    return out;
}

AdEvents& ScriptedMax::EventsOf(Format f) {
    switch (f) {
        case Format::Interstitial: return Interstitial;
        case Format::Rewarded: return Rewarded;
        case Format::Banner: return Banner;
        case Format::MRec: return MRec;
    }
    return Interstitial;
}

void ScriptedMax::Note(const std::string& unit, const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex);
    UnitOf(unit).second.lastEvent = event;
}

// Answers by format, not by unit: with rewarded A, interstitial B and rewarded C waiting, two
// calls for Rewarded answer A, then C. Returns false when no load of the format waits, and true
// even if no handler is set.
bool ScriptedMax::Complete(Format format, bool fill, const std::string& error) {
    const std::string* name = nullptr;
    const AdInfo* info = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = std::find_if(waiting.begin(), waiting.end(), [format](const Waiting& w) { return w.format == format; });
        if (it == waiting.end()) return false;
        // Taken before the erase, which invalidates `it`; the string itself lives on in `units`.
        name = it->unit;
        waiting.erase(it);
        Unit& u = UnitOf(*name).second;
        info = &u.info;
        u.loading = false;
        // Only these two formats become ready; the view formats report through `viewLoaded`. A
        // failed load also clears a ready flag left by an earlier fill.
        u.ready = fill && (format == Format::Interstitial || format == Format::Rewarded);
        if (format == Format::Banner || format == Format::MRec) u.viewLoaded = fill;
        u.lastEvent = fill ? "loaded" : "load failed: " + error;
    }
    // The lock is released by now, so a handler may start the next load from inside the event.
    AdEvents& ev = EventsOf(format);
    if (fill) {
        if (ev.OnAdLoadedEvent) ev.OnAdLoadedEvent(*name, *info);
    } else if (ev.OnAdLoadFailedEvent) {
        ev.OnAdLoadFailedEvent(*name, ErrorInfo{204, error});
    }
    return true;
}

void ScriptedMax::FireSdkInitialized() {
    if (OnSdkInitializedEvent) OnSdkInitializedEvent();
}

namespace {
// An unknown unit counts as an interstitial, so its events go to the interstitial handlers. The
// caller must hold the mutex.
Format FormatOf(const std::map<std::string, ScriptedMax::Unit>& units, const std::string& unit) {
    auto it = units.find(unit);
    return it == units.end() ? Format::Interstitial : it->second.format;
}
}  // namespace

void ScriptedMax::FireDisplayed(const std::string& unit) {
    Format f;
    {
        // Locked in a scope of its own because Note and InfoOf each lock again.
        std::lock_guard<std::mutex> lock(mutex);
        f = FormatOf(units, unit);
    }
    Note(unit, "displayed");
    if (auto& e = EventsOf(f).OnAdDisplayedEvent) e(unit, InfoOf(unit));
}

void ScriptedMax::FireHidden(const std::string& unit) {
    Format f;
    {
        std::lock_guard<std::mutex> lock(mutex);
        f = FormatOf(units, unit);
    }
    Note(unit, "hidden");
    if (auto& e = EventsOf(f).OnAdHiddenEvent) e(unit, InfoOf(unit));
}

// Leaves `ready` as StartShow cleared it, so the unit needs a new load before it can show again.
void ScriptedMax::FireDisplayFailed(const std::string& unit, const std::string& error) {
    Format f;
    {
        std::lock_guard<std::mutex> lock(mutex);
        f = FormatOf(units, unit);
    }
    Note(unit, "display failed: " + error);
    if (auto& e = EventsOf(f).OnAdDisplayFailedEvent) e(unit, ErrorInfo{-1, error}, InfoOf(unit));
}

// Goes straight to the rewarded handlers, whatever format the unit last had.
void ScriptedMax::FireReward(const std::string& unit, int amount) {
    Note(unit, "received reward");
    if (auto& e = Rewarded.OnAdReceivedRewardEvent) e(unit, Reward{"coins", amount}, InfoOf(unit));
}

}  // namespace zk::max
