// The components screens carry to keep the regular banner, the medium rectangle (the native
// banner) and their in-house stand-ins in step with what is on screen:
//   NativeAdsManager      on the ad object: whether a regular banner may be asked for, and for
//                         5 real seconds after a medium-rectangle screen closes, hiding any
//                         in-house stand-in that comes up late;
//   NativeAdsController   on a screen showing the medium rectangle;
//   HideBanner            on a screen that must not show the regular banner;
//   TimelineAdsController on a cut-scene screen that shows the adaptive banner (no banner kind);
//   AdmobNativeAds        shows its NativeAds object 0.1 game seconds after the scene starts;
//   PauseOnShow           on in-house ad screens: audio paused, play nearly frozen while shown;
//   LevelsAdsHandler      an in-house ad tile in a scroll list, kept out of the list until its
//                         window comes up;
//   AdsManager            one-line forwards to the dispatcher for button bindings.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace zk {

template <class T> class Schema;
class CrossPromoController;
class ScrollRect;

class NativeAdsManager : public Component {
public:
    static inline InstanceSlot<NativeAdsManager> Instance;

    // While on, a late in-house smart banner (with no network banner kind) is hidden again.
    bool CheckBanner = false;
    // While on, a late in-house medium rectangle is hidden again.
    bool CheckNative = false;
    // Read by the dispatcher: while off no regular banner is requested.
    bool CanShowBanner = true;
    // The running reset task (0: none).
    TaskId co = 0;

    // Stops the running reset task and starts a new one.
    void Reset();
    // Waits 5 real seconds, then turns both checks off.
    Task ResetTask();

    void Awake() override { Instance.Register(this); }
    void Update() override;
    void OnDisable() override { co = 0; }  // the object's tasks stop with it
    void OnDestroy() override { Instance.Clear(this); }

    // The in-house ad counts as on screen while its window is shown with all its parents.
    static bool OnScreen(const CrossPromoController* placement);

    static void Describe(Schema<NativeAdsManager>& s);
};

class NativeAdsController : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<NativeAdsController>& s);
};

class HideBanner : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<HideBanner>& s);
};

class TimelineAdsController : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<TimelineAdsController>& s);
};

class AdmobNativeAds : public Component {
public:
    Ref<GameObject> NativeAds;

    void Start() override;
    static void Describe(Schema<AdmobNativeAds>& s);

private:
    Task ShowLater();
};

class PauseOnShow : public Component {
public:
    // The game time scale before the pause.
    float currentTimeScale = 1.0f;

    // The scale set while shown: not 0, so that what runs on game time still moves.
    static constexpr float kPausedScale = 0.0001f;

    // true: audio paused, the time scale remembered (at the first pause only: a second one
    // would remember its own 0.0001) and set to 0.0001; false: audio resumed and the
    // remembered scale restored, only if the scale is still the 0.0001 set here (a pause panel
    // that froze the game behind the ad keeps it frozen).
    void PauseApp(bool state);

    void OnEnable() override { PauseApp(true); }
    void OnDisable() override { PauseApp(false); }
    static void Describe(Schema<PauseOnShow>& s);

private:
    bool paused_ = false;  // a pause of this screen's is in force
};

class LevelsAdsHandler : public Component {
public:
    Ref<ScrollRect> m_ScrollRect;
    Ref<CrossPromoController> m_ScrollViewAdd;
    // The tile's position among its parent's children when it was created.
    int32_t c = 0;

    void Awake() override;
    static void Describe(Schema<LevelsAdsHandler>& s);

    // Whether the tile waits, detached, for its window (tests and scripts).
    bool waiting() const { return task_ != 0; }

private:
    Task WaitForWindow();
    TaskId task_ = 0;
};

// No state: each operation forwards one call and swallows its failure. A component only so
// that button bindings and scripts reach the operations.
class AdsManager : public Component {
public:
    static void Interstitial_Ad();
    static void Rewarded_Ad();
    static void Analytics(const std::string& str);
    static void Rate_Us();
    static void MoreGames();
    static void Unload_Resources();

    static void Describe(Schema<AdsManager>& s);
};

}  // namespace zk
