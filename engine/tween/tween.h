// The tweening library: a value of an object moved from where it is to an end value over a
// duration, eased, looped (restart or yoyo), in game time or real time, with a completion
// callback. Tweens step once a frame after Update (an AfterUpdate hook), and a tween whose
// target (or linked object) is destroyed stops quietly, its callback never called. The
// callback belongs to the owner given with it, as an Event listener does: it never runs once
// the end-of-frame destroy has reached that owner. A callback or setter that throws is logged, and a
// setter that throws stops its tween.
//
//   DOFade(flashImg, 0.8f, 0.2f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::InOutSine)
//       .OnComplete(this, [this] { DisableFlash(); });
//   DOFillAmount(FuelFillSlider, 1.0f, 2.0f).SetUpdate(true);   // runs while time is frozen
//   DORewind(flashImg);                                           // back to the start value
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

class Transform;
class Graphic;
class Image;
class CanvasGroup;

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };
enum class LoopType { Restart, Yoyo };
template <> struct EnumNames<Ease> { static const std::vector<std::pair<Ease, const char*>>& List(); };
template <> struct EnumNames<LoopType> { static const std::vector<std::pair<LoopType, const char*>>& List(); };

// The eased fraction for a time fraction t in 0..1.
float EaseValue(Ease ease, float t);

struct TweenCore;

// A handle to a tween (empty when default made). Settings chain; they apply at once.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    Tween& SetEase(Ease ease);
    // `loops` cycles (-1: for ever); a yoyo cycle runs back from the end value to the start.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: real time, so the tween runs while the game time scale is 0.
    Tween& SetUpdate(bool independentOfTimeScale);
    Tween& SetDelay(float seconds);
    // `owner` (usually `this`; nullptr for a callback that reaches nothing in the scene).
    Tween& OnComplete(const Object* owner, std::function<void()> fn);
    // Stops quietly (no callback) when `owner` is destroyed: the owner of the callback.
    Tween& SetLink(Object* owner);
    // False keeps a completed tween around for Rewind/Restart.
    Tween& SetAutoKill(bool autoKill);

    void Play();
    void Pause();
    // To the start value, paused.
    void Rewind();
    void Restart();
    // Straight to the end (its callback runs).
    void Complete();
    void Kill(bool complete = false);

    bool IsActive() const;  // not killed
    bool IsPlaying() const;
    bool IsComplete() const;
    float Elapsed() const;  // seconds into the tween, delay not counted
    float Duration() const;  // one cycle

    explicit operator bool() const { return IsActive(); }

private:
    std::shared_ptr<TweenCore> core_;
};

// Any float: `set` receives the value; `target` ties the tween's life and DORewind/DOKill to
// an object.
Tween DOTo(Object* target, float from, float to, float duration, std::function<void(float)> set);
// Uniform scale of a transform's local scale.
Tween DOScale(Transform* t, float endValue, float duration);
// The alpha of an image's or a text's colour, or a canvas group's alpha.
Tween DOFade(Graphic* g, float endValue, float duration);
Tween DOFade(CanvasGroup* g, float endValue, float duration);
Tween DOFillAmount(Image* image, float endValue, float duration);

// Every tween of `target`: back to its start value and paused; killed; played; paused.
// Return how many tweens they touched.
int DORewind(Object* target);
int DOKill(Object* target, bool complete = false);
int DOPlay(Object* target);
int DOPause(Object* target);

class TweenSystem final : public EngineSystem {
public:
    // Tweens made at once before the system allocates: the pool's size, made with the system.
    static constexpr size_t kPoolSize = 32;

    TweenSystem();
    ~TweenSystem() override;
    void AfterUpdate() override;
    // A cleared tween from the pool (a new one when the pool is empty).
    std::shared_ptr<TweenCore> Acquire();
    Tween Add(std::shared_ptr<TweenCore> core);
    std::vector<std::shared_ptr<TweenCore>> Of(const Object* target) const;
    // Calls `fn` with each live tween of `target` there is now; returns how many.
    int ForEachOf(const Object* target, const std::function<void(const std::shared_ptr<TweenCore>&)>& fn);
    size_t activeCount() const;
    size_t pooledCount() const { return pool_.size(); }

private:
    std::vector<std::shared_ptr<TweenCore>> tweens_;
    std::vector<std::shared_ptr<TweenCore>> pool_;
};

}  // namespace zk
