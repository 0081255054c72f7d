// A cut-scene of a level, played while its object is shown: the cut-scene camera glides from
// one marker to another, looking at a third, for `duration` game seconds, and then the calls
// the scene bound to it run once (an opening scene ends with LevelManager.EndCutscne, a closing
// one with LevelManager.CompleteLevel). Skip ends it at once.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/scene/describe_fwd.h"
#include "engine/scene/event.h"

namespace zk {
class Transform;

class CutScene final : public Component {
public:
    static void Describe(Schema<CutScene>& s);

    float duration = 3.0f;  // game seconds
    Ref<Transform> camera;  // the cut-scene camera it moves (none: it only waits)
    Ref<Transform> from, to, lookAt;
    Event onFinished;
    float elapsed = 0.0f;   // runtime
    bool finished = false;  // runtime

    void Skip();

    void OnEnable() override;

private:
    void Place(float share);
    void Finish();
    Task Play();
};

}  // namespace zk
