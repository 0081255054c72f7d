// A tween set up in a scene file and played by a call (the level's screen fade): what to
// animate on the target object, to which value, how, and what to call at the end.
#pragma once
#include "engine/core/component.h"
#include "engine/scene/describe_fwd.h"
#include "engine/scene/event.h"
#include "engine/tween/tween.h"

namespace zk {

enum class TweenAnimationType {
    Scale,  // the target's uniform local scale
    Fade,   // the alpha of the target's Image or Text, or of its CanvasGroup when it has one
    Fill,   // the fill amount of the target's Image
};
template <> struct EnumNames<TweenAnimationType> {
    static const std::vector<std::pair<TweenAnimationType, const char*>>& List();
};

class TweenAnimation : public Component {
public:
    TweenAnimationType animationType = TweenAnimationType::Fade;
    Ref<GameObject> target;  // this object when unset
    float endValue = 0.0f;
    float duration = 1.0f;
    float delay = 0.0f;
    Ease easeType = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool isIndependentUpdate = false;
    // Plays when the scene starts; otherwise waits for DOPlay.
    bool autoPlay = true;
    bool autoKill = true;
    Event onComplete;

    static void Describe(Schema<TweenAnimation>& s);
    void Start() override;

    // Plays the tween (made from the values as they are then if it has not been made, or was
    // killed after completing).
    void DOPlay();
    void DOPause();
    void DORestart();
    void DORewind();
    void DOComplete();
    void DOKill();

    Tween tween() const { return tween_; }

private:
    bool Make();
    Tween tween_;
};

void RegisterTweenTypes(TypeRegistry& r);

}  // namespace zk
