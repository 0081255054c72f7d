/*
 * Moves values of objects over time, with the state of a tween in a TweenCore that its handles and
 * the system's list share. Make fills a core from the pool and lists it. Once a frame AfterUpdate
 * adds the frame's time to `elapsed`, GoTo turns that into a fraction of the current cycle, and
 * ApplyFraction eases it and writes the value. Killing only marks a core: the sweep that ends
 * AfterUpdate takes it off the list, so a callback can kill or make tweens while the list is being
 * walked.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/guarded.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace zk {

// A new ease needs its entry here as well as its case in EaseValue.
const std::vector<std::pair<Ease, const char*>>& EnumNames<Ease>::List() {
    static const std::vector<std::pair<Ease, const char*>> l{
        {Ease::Linear, "Linear"},       {Ease::InSine, "InSine"},       {Ease::OutSine, "OutSine"},
        {Ease::InOutSine, "InOutSine"}, {Ease::InQuad, "InQuad"},       {Ease::OutQuad, "OutQuad"},
        {Ease::InOutQuad, "InOutQuad"}, {Ease::InCubic, "InCubic"},     {Ease::OutCubic, "OutCubic"},
        {Ease::InOutCubic, "InOutCubic"}, {Ease::OutBack, "OutBack"}};
    return l;
}
const std::vector<std::pair<LoopType, const char*>>& EnumNames<LoopType>::List() {
    static const std::vector<std::pair<LoopType, const char*>> l{{LoopType::Restart, "Restart"},
                                                                {LoopType::Yoyo, "Yoyo"}};
    return l;
}

float EaseValue(Ease ease, float t) {
    constexpr float kPi = 3.14159265358979f;
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        // Goes past the end and comes back: t = 0 gives 0, t = 0.5 gives about 1.088 and t = 1
        // gives 1. Setters therefore receive fractions above 1.
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
    }
    return t;
}

struct TweenCore {
    Ref<Object> target;
    // Tells a tween made without a target, which runs on, from one whose target is gone: the
    // reference is null in both.
    bool hasTarget = false;
    std::vector<Ref<Object>> links;
    // What the eased fraction from start (0) to end (1) moves: one of the engine's own values
    // of the target, between `from` and `to` (no callable to allocate), or any float through
    // `apply`.
    void (*set)(TweenCore&, float) = nullptr;
    Vector3 from{0.0f}, to{0.0f};
    std::function<void(float)> apply;
    float duration = 0.0f;
    float delay = 0.0f;
    double elapsed = 0.0;  // from -delay
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool playing = true;
    bool complete = false;
    bool killed = false;
    bool autoKill = true;
    std::function<void()> onComplete;
    std::shared_ptr<ObjectLife> completeOwner;  // null: the callback is owned by nobody

    // One lost link is enough to stop the tween, even while its target lives.
    bool Orphaned() const {
        if (hasTarget && !target) return true;
        for (const auto& l : links)
            if (!l) return true;
        return false;
    }
    // Finish and Rewind come through here too, so a call on a handle also meets the target check
    // before `set` casts the pointer.
    void ApplyFraction(float t) {
        if ((!set && !apply) || Orphaned()) return;
        // A setter that throws is logged once and its tween stops, rather than every frame.
        if (!Guarded(target.get(), "A tween", [&] {
                const float f = EaseValue(ease, t);
                if (set)
                    set(*this, f);
                else
                    apply(f);
            })) {
            killed = true;
            playing = false;
        }
    }
    // Asks the owner's life record, not the owner, so the question can be put after the owner is
    // destroyed. `ending` rules out an owner whose destruction has begun.
    bool CompleteOwnerAlive() const {
        return !completeOwner || (completeOwner->target && !completeOwner->ending);
    }
    // The time fraction and direction at a point of the tween.
    void GoTo(double e) {
        if (e < 0.0) return;  // still in its delay
        if (duration <= 0.0f) {
            Finish();
            return;
        }
        // Endless tweens have loops = -1 and skip this test.
        if (loops > 0 && e >= static_cast<double>(loops) * duration) {
            Finish();
            return;
        }
        // Works from the total time, so a long frame may cross several cycles without drifting.
        // With a duration of 2 and e = 2.5, the cycle is 1 and the local fraction 0.25; a yoyo
        // runs odd cycles backwards, giving 0.75. The turn is made before easing, so the way back
        // retraces the same curve.
        double cycle = std::floor(e / duration);
        float local = static_cast<float>((e - cycle * duration) / duration);
        bool back = loopType == LoopType::Yoyo && static_cast<long long>(cycle) % 2 == 1;
        ApplyFraction(back ? 1.0f - local : local);
    }
    void Finish() {
        // The last cycle decides where the tween rests: a yoyo of 2 loops has last = 1 and ends at
        // the start value, one of 3 at the end value. An endless tween completed by hand counts as
        // one cycle and rests at the end value.
        int last = std::max(1, loops) - 1;
        bool back = loopType == LoopType::Yoyo && last % 2 == 1;
        ApplyFraction(back ? 0.0f : 1.0f);
        // Completing a finished tween again writes its resting value but does not repeat the
        // callback. As the flag is set before the callback runs, this also stops a callback that
        // calls Complete on its own tween from recursing.
        if (complete) return;
        complete = true;
        playing = false;
        if (onComplete && !Orphaned() && CompleteOwnerAlive()) {
            auto fn = onComplete;  // the callback may reset this tween's settings
            Guarded(completeOwner ? completeOwner->target : nullptr, "A tween's OnComplete", fn);
        }
        // A callback that rewound it leaves it paused at the start and it goes all the same;
        // one that restarted it keeps it.
        if (autoKill && !playing) killed = true;
    }
    void Rewind() {
        // Back before the delay, so a restarted tween waits it out again.
        elapsed = -static_cast<double>(delay);
        complete = false;
        playing = false;
        ApplyFraction(0.0f);
    }
    // As made afresh, keeping the room of its lists, for the next tween the pool hands out.
    void Reset() {
        // A field added to the struct must be cleared here too, or a reused core starts with the
        // previous tween's value. Clearing the two callables also releases what they captured.
        target = Ref<Object>();
        hasTarget = false;
        links.clear();
        set = nullptr;
        from = to = Vector3(0.0f);
        apply = nullptr;
        duration = delay = 0.0f;
        elapsed = 0.0;
        loops = 1;
        loopType = LoopType::Restart;
        ease = Ease::OutQuad;
        unscaled = false;
        playing = true;
        complete = killed = false;
        autoKill = true;
        onComplete = nullptr;
        completeOwner.reset();
    }
};

// --- the handle ---------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        // Any negative count means endless, and 0 becomes 1.
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool independent) {
    if (core_) core_->unscaled = independent;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (core_ && std::isfinite(seconds) && seconds > 0.0f) {
        // Shifts by the change in delay, so setting it twice does not add up: a delay of 1 puts a
        // new tween at -1, then a delay of 3 moves it by 2 more, to -3. Zero, negative and
        // non-finite delays are ignored.
        core_->elapsed -= seconds - core_->delay;
        core_->delay = seconds;
    }
    return *this;
}
Tween& Tween::OnComplete(const Object* owner, std::function<void()> fn) {
    if (core_) {
        core_->onComplete = std::move(fn);
        core_->completeOwner = owner ? owner->Life() : nullptr;
    }
    return *this;
}
Tween& Tween::SetLink(Object* owner) {
    if (core_ && owner) core_->links.emplace_back(owner);
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (core_) core_->autoKill = autoKill;
    return *this;
}

void Tween::Play() {
    // A completed tween is not resumed by this, even with auto-kill off; Restart clears `complete`
    // first.
    if (core_ && !core_->killed && !core_->complete) core_->playing = true;
}
void Tween::Pause() {
    if (core_) core_->playing = false;
}
void Tween::Rewind() {
    if (core_ && !core_->killed) core_->Rewind();
}
void Tween::Restart() {
    if (!core_ || core_->killed) return;
    core_->Rewind();
    core_->playing = true;
}
void Tween::Complete() {
    if (core_ && !core_->killed) core_->Finish();
}
void Tween::Kill(bool complete) {
    if (!core_ || core_->killed) return;
    // On a tween already complete this runs no second callback. The mark below is still needed, as
    // Finish leaves a tween with auto-kill off unkilled.
    if (complete) core_->Finish();
    core_->killed = true;
}
// A completed tween kept by SetAutoKill(false) still counts as active. One whose target is gone
// does not, even before AfterUpdate has marked it.
bool Tween::IsActive() const { return core_ && !core_->killed && !core_->Orphaned(); }
bool Tween::IsPlaying() const { return IsActive() && core_->playing; }
bool Tween::IsComplete() const { return core_ && core_->complete; }
// Counts across cycles, not within one, and reads 0 during the delay. Complete leaves it where the
// last step put it.
float Tween::Elapsed() const { return core_ ? static_cast<float>(std::max(0.0, core_->elapsed)) : 0.0f; }
float Tween::Duration() const { return core_ ? core_->duration : 0.0f; }

// --- making tweens ------------------------------------------------------------------------

namespace {

// Sets only what differs from a cleared core and relies on Acquire for the rest. Without a world
// the handle is empty, and its settings do nothing. A negative or non-finite duration becomes 0,
// which finishes the tween at its first step after any delay.
Tween Make(Object* target, float duration, void (*set)(TweenCore&, float), Vector3 from, Vector3 to,
           std::function<void(float)> apply = nullptr) {
    if (!World::Exists()) return Tween();
    TweenSystem& system = World::Current().GetSystem<TweenSystem>();
    std::shared_ptr<TweenCore> core = system.Acquire();
    core->target = target;
    core->hasTarget = target != nullptr;
    core->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    core->set = set;
    core->from = from;
    core->to = to;
    core->apply = std::move(apply);
    return system.Add(std::move(core));
}

// The engine's own values, reached through the tween's target (which the tween checked).
void SetScale(TweenCore& c, float f) {
    // The casts in these setters are unchecked: each must be paired in Make with a target of its
    // own type. Values that are single floats travel in `x`.
    static_cast<Transform*>(c.target.get())->SetLocalScale(c.from + (c.to - c.from) * f);
}
void SetGraphicAlpha(TweenCore& c, float f) {
    static_cast<Graphic*>(c.target.get())->color.a = LerpUnclamped(c.from.x, c.to.x, f);
}
void SetGroupAlpha(TweenCore& c, float f) {
    static_cast<CanvasGroup*>(c.target.get())->alpha = LerpUnclamped(c.from.x, c.to.x, f);
}
void SetFill(TweenCore& c, float f) {
    // Clamped because OutBack overshoots: filling from 0 to 1, it would reach about 1.088 halfway.
    static_cast<Image*>(c.target.get())->fillAmount = Clamp01(LerpUnclamped(c.from.x, c.to.x, f));
}

}  // namespace

Tween DOTo(Object* target, float from, float to, float duration, std::function<void(float)> set) {
    if (!set) return Tween();
    // Both ends live in the closure, so the vectors are unused. `target` may be null; the tween
    // then lasts until it finishes, is killed or loses a link.
    return Make(target, duration, nullptr, Vector3(0.0f), Vector3(0.0f),
                [from, to, set = std::move(set)](float t) { set(LerpUnclamped(from, to, t)); });
}

Tween DOScale(Transform* t, float endValue, float duration) {
    if (!t) return Tween();
    // The start value is read now, not when the delay ends, so changes made to the scale in
    // between are overwritten.
    return Make(t, duration, SetScale, t->localScale(), Vector3(endValue));
}

Tween DOFade(Graphic* g, float endValue, float duration) {
    if (!g) return Tween();
    return Make(g, duration, SetGraphicAlpha, Vector3(g->color.a), Vector3(endValue));
}

Tween DOFade(CanvasGroup* g, float endValue, float duration) {
    if (!g) return Tween();
    return Make(g, duration, SetGroupAlpha, Vector3(g->alpha), Vector3(endValue));
}

Tween DOFillAmount(Image* image, float endValue, float duration) {
    if (!image) return Tween();
    return Make(image, duration, SetFill, Vector3(image->fillAmount), Vector3(Clamp01(endValue)));
}

namespace {
template <class Fn>
int ForTweensOf(Object* target, Fn&& fn) {
    // The count returned includes tweens the action left as they were, such as a completed one
    // given to DOPlay.
    if (!target || !World::Exists()) return 0;
    auto* sys = World::Current().FindSystem<TweenSystem>();
    if (!sys) return 0;
    return sys->ForEachOf(target, [&](const std::shared_ptr<TweenCore>& c) { fn(Tween(c)); });
}
}  // namespace

int DORewind(Object* target) { return ForTweensOf(target, [](Tween t) { t.Rewind(); }); }
int DOKill(Object* target, bool complete) { return ForTweensOf(target, [complete](Tween t) { t.Kill(complete); }); }
int DOPlay(Object* target) { return ForTweensOf(target, [](Tween t) { t.Play(); }); }
int DOPause(Object* target) { return ForTweensOf(target, [](Tween t) { t.Pause(); }); }

// --- the system ---------------------------------------------------------------------------

TweenSystem::TweenSystem() {
    tweens_.reserve(kPoolSize);
    // This capacity is also the limit AfterUpdate checks before it takes a core back.
    pool_.reserve(kPoolSize);
    for (size_t i = 0; i < kPoolSize; ++i) {
        pool_.push_back(std::make_shared<TweenCore>());
        pool_.back()->links.reserve(2);
    }
}
TweenSystem::~TweenSystem() = default;

std::shared_ptr<TweenCore> TweenSystem::Acquire() {
    if (pool_.empty()) return std::make_shared<TweenCore>();
    std::shared_ptr<TweenCore> core = std::move(pool_.back());
    pool_.pop_back();
    return core;
}

Tween TweenSystem::Add(std::shared_ptr<TweenCore> core) {
    tweens_.push_back(core);
    return Tween(std::move(core));
}

int TweenSystem::ForEachOf(const Object* target, const std::function<void(const std::shared_ptr<TweenCore>&)>& fn) {
    // The tweens there were at the call: what `fn` makes is left for the next look.
    const size_t n = tweens_.size();
    int touched = 0;
    for (size_t i = 0; i < n; ++i) {
        // A copy, not a reference: `fn` may make a tween, and the list's storage can move as it
        // grows. The indexes stay good because entries are removed only in AfterUpdate's sweep.
        std::shared_ptr<TweenCore> c = tweens_[i];
        if (c->killed || !c->hasTarget || c->target.get() != target) continue;
        fn(c);
        ++touched;
    }
    return touched;
}

// The returned pointers count as holders, so these cores stay out of the pool while the result is
// kept.
std::vector<std::shared_ptr<TweenCore>> TweenSystem::Of(const Object* target) const {
    std::vector<std::shared_ptr<TweenCore>> out;
    for (const auto& c : tweens_)
        if (!c->killed && c->hasTarget && c->target.get() == target) out.push_back(c);
    return out;
}

size_t TweenSystem::activeCount() const {
    // Includes paused tweens and completed ones kept for a restart.
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) {
        return !c->killed && !c->Orphaned();
    }));
}

void TweenSystem::AfterUpdate() {
    // Tweens made by a callback during this pass start stepping next frame.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenCore> c = tweens_[i];
        if (c->killed) continue;
        // Tested before `playing`, so paused tweens of destroyed objects are removed as well.
        if (c->Orphaned()) {
            c->killed = true;
            continue;
        }
        if (!c->playing || c->complete) continue;
        float dt = c->unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
        // A negative frame time counts as 0, so a tween is not stepped backwards.
        c->elapsed += std::max(0.0f, dt);
        c->GoTo(c->elapsed);
    }
    // A finished tween nobody holds a handle to goes back to the pool, cleared: the flashes
    // and pulses of play reuse the same few.
    size_t kept = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<TweenCore>& c = tweens_[i];
        if (c->killed) {
            // A count of 1 means only this list holds the core. One still held by a handle is
            // dropped instead of pooled, so an old handle cannot steer the tween that would reuse
            // it.
            if (c.use_count() == 1 && pool_.size() < pool_.capacity()) {
                c->Reset();
                pool_.push_back(std::move(c));
            }
            continue;
        }
        // Survivors close the gaps in their order: from live, killed, live, the third moves to
        // index 1 and the resize cuts the list to 2.
        if (kept != i) tweens_[kept] = std::move(c);
        ++kept;
    }
    tweens_.resize(kept);
}

}  // namespace zk
