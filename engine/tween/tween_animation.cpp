/*
 * Turns a component's settings into a live tween and drives it. DOPlay and DORestart first build
 * the tween through Make when the held handle is not active; the other DO operations only forward
 * to that handle. Make chooses the tween by animationType, applies the shared options and stores
 * the handle last, so a failed build leaves tween_ as it was.
 */
#include "engine/tween/tween_animation.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/scene/describe.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace zk {

const std::vector<std::pair<TweenAnimationType, const char*>>& EnumNames<TweenAnimationType>::List() {
    static const std::vector<std::pair<TweenAnimationType, const char*>> l{
        {TweenAnimationType::Scale, "Scale"}, {TweenAnimationType::Fade, "Fade"}, {TweenAnimationType::Fill, "Fill"}};
    return l;
}

void TweenAnimation::Describe(Schema<TweenAnimation>& s) {
    s.Field("animationType", &TweenAnimation::animationType)
        .Field("target", &TweenAnimation::target)
        .Field("endValue", &TweenAnimation::endValue)
        .Field("duration", &TweenAnimation::duration)
        .Field("delay", &TweenAnimation::delay)
        .Field("easeType", &TweenAnimation::easeType)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("isIndependentUpdate", &TweenAnimation::isIndependentUpdate)
        .Field("autoPlay", &TweenAnimation::autoPlay)
        .Field("autoKill", &TweenAnimation::autoKill)
        .Field("onComplete", &TweenAnimation::onComplete)
        .Op("DOPlay", &TweenAnimation::DOPlay)
        .Op("DOPause", &TweenAnimation::DOPause)
        .Op("DORestart", &TweenAnimation::DORestart)
        .Op("DORewind", &TweenAnimation::DORewind)
        .Op("DOComplete", &TweenAnimation::DOComplete)
        .Op("DOKill", &TweenAnimation::DOKill);
}

void TweenAnimation::Start() {
    // A tween already active, say from a DOPlay call made before Start, is left alone.
    if (autoPlay && !tween_.IsActive()) DOPlay();
}

bool TweenAnimation::Make() {
    GameObject* obj = target.get() ? target.get() : gameObject();
    if (!obj) return false;
    Tween t;
    switch (animationType) {
        case TweenAnimationType::Scale: t = DOScale(obj->transform(), endValue, duration); break;
        case TweenAnimationType::Fade:
            // With neither a CanvasGroup nor a Graphic on the object, t stays empty and the check
            // after the switch rejects it.
            if (auto* g = obj->GetComponent<CanvasGroup>()) t = DOFade(g, endValue, duration);
            else if (auto* gr = obj->GetComponent<Graphic>()) t = DOFade(gr, endValue, duration);
            break;
        case TweenAnimationType::Fill:
            if (auto* im = obj->GetComponent<Image>()) t = DOFillAmount(im, endValue, duration);
            break;
    }
    if (!t) {
        // Both paths are given because target may be another object than the one that holds this
        // component.
        Debug::LogWarning("TweenAnimation on " + PathOf(gameObject()) + ": nothing to animate on " + PathOf(obj));
        return false;
    }
    // The callback looks the component up again through a Ref when the tween completes, so
    // onComplete is skipped if the component is gone by then.
    Ref<TweenAnimation> self(this);
    t.SetEase(easeType)
        .SetLoops(loops, loopType)
        .SetUpdate(isIndependentUpdate)
        .SetDelay(delay)
        .SetAutoKill(autoKill)
        .SetLink(this)
        .OnComplete(this, [self] {
            if (TweenAnimation* a = self.get()) a->onComplete.Invoke();
        });
    tween_ = t;
    return true;
}

void TweenAnimation::DOPlay() {
    // Make reads the fields only when there is no active tween, so values changed while one is
    // active wait for the next build.
    if (!tween_.IsActive() && !Make()) return;
    tween_.Play();
}

void TweenAnimation::DOPause() { tween_.Pause(); }

void TweenAnimation::DORestart() {
    if (!tween_.IsActive() && !Make()) return;
    tween_.Restart();
}

void TweenAnimation::DORewind() { tween_.Rewind(); }
void TweenAnimation::DOComplete() { tween_.Complete(); }
void TweenAnimation::DOKill() { tween_.Kill(); }

}  // namespace zk
