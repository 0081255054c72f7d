/*
 * Moves a camera between two markers over time and fires an event at the end. Enabling the object
 * rewinds the state and starts Play, which places the camera each frame; Play and Skip both end in
 * Finish.
 */
#include "game/cut_scene.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/scene/describe.h"

namespace zk {

void CutScene::Describe(Schema<CutScene>& s) {
    s.Field("duration", &CutScene::duration)
        .Field("camera", &CutScene::camera)
        .Field("from", &CutScene::from)
        .Field("to", &CutScene::to)
        .Field("lookAt", &CutScene::lookAt)
        .Field("onFinished", &CutScene::onFinished)
        .Field("elapsed", &CutScene::elapsed)
        .Field("finished", &CutScene::finished)
        .Op("Skip", &CutScene::Skip);
}

void CutScene::OnEnable() {
    elapsed = 0.0f;
    finished = false;
    Place(0.0f);
    StartCoroutine(Play());
}

void CutScene::Place(float share) {
    if (!camera || !from || !to) return;
    camera->SetPosition(Vec3Lerp(from->position(), to->position(), share));
    if (lookAt) camera->LookAt(*lookAt);
}

void CutScene::Finish() {
    // Lets onFinished fire once per showing, whichever of Play and Skip gets here first.
    if (finished) return;
    finished = true;
    StopAllCoroutines();
    onFinished.Invoke();
}

void CutScene::Skip() {
    // A hidden cut-scene ignores Skip, so its event cannot fire out of turn.
    if (!gameObject()->activeInHierarchy()) return;
    Place(1.0f);
    Finish();
}

Task CutScene::Play() {
    while (elapsed < duration) {
        co_await NextFrame{};
        elapsed += Time::deltaTime;
        // The clamp keeps a long last frame from carrying the camera past the end marker.
        Place(duration > 0.0f ? Clamp01(elapsed / duration) : 1.0f);
    }
    Finish();
}

}  // namespace zk
