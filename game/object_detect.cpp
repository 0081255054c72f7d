/*
 * Joins two loops over one pick state: a coroutine that queries a sphere around the hand and shows
 * or hides the grab button, and a per-frame key check that acts on what the last query left
 * behind. A pick-up therefore works from a result that can be one look old, and checks that the
 * object still exists before changing anything. Carrying means parenting the item to the hand and
 * making its body kinematic; a drop undoes those two.
 */
#include "game/object_detect.h"

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"
#include "game/feedback.h"
#include "game/game_controller.h"
#include "game/ui_manager.h"

namespace zk {

namespace {
void Show(const Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
void MeetObjective() {
    if (GameController* gc = GameController::instance) gc->NextObjective();
}
}  // namespace

void ObjectDetect::Describe(Schema<ObjectDetect>& s) {
    s.Field("layerMask", &ObjectDetect::layerMask)
        .Field("col", &ObjectDetect::col)
        .Field("CanPick", &ObjectDetect::CanPick)
        .Field("CanDrop", &ObjectDetect::CanDrop)
        .Field("itemPicked", &ObjectDetect::itemPicked)
        .Field("rb", &ObjectDetect::rb)
        .Field("c", &ObjectDetect::c)
        .Field("flyToggleWasShown", &ObjectDetect::flyToggleWasShown)
        .Op("Detect", &ObjectDetect::Detect);
}

void ObjectDetect::OnEnable() { looking_ = StartCoroutine(Looking()); }

void ObjectDetect::OnDisable() {
    // Clearing the id along with the stop leaves nothing to stop twice. OnEnable starts a fresh
    // loop, which looks before its first wait.
    if (looking_) StopCoroutine(looking_);
    looking_ = 0;
}

Task ObjectDetect::Looking() {
    for (;;) {
        Detect();
        co_await WaitForSeconds(kLookEvery);
    }
}

void ObjectDetect::Detect() {
    // Inside a drop zone `col` and CanPick keep the values of the look before it, and the button
    // below stays shown through CanDrop alone.
    if (!CanDrop) {
        Physics::OverlapSphereNonAlloc(transform()->position(), kReach, found_, layerMask);
        col.assign(found_.begin(), found_.end());
        CanPick = !col.empty();
    }
    if (UI_manager* ui = UI_manager::instance) Show(ui->GrabBtn, CanDrop || CanPick);
}

void ObjectDetect::Update() {
    // Read at a frozen game time too, as every key of the car is.
    // Not through the garage.
    const UI_manager* ui = UI_manager::instance;
    if (Input::GetKeyDown(KeyCode::P) && !(ui && ui->LevelCovered())) Grab();
}

void ObjectDetect::Grab() {
    UI_manager* ui = UI_manager::instance;
    if (CanPick && !itemPicked) {
        // What the last look found may have gone since (up to a quarter second ago).
        Collider* item = col.empty() ? nullptr : col[0].get();
        if (!item) return;
        // Read before the next line hides the toggle; read after it, the value would be false and
        // a drop would not bring the toggle back.
        flyToggleWasShown = ui && ui->FlyToggleBtn && ui->FlyToggleBtn->activeSelf();
        if (ui) Show(ui->FlyToggleBtn, false);
        itemPicked = true;
        Feedback::PickUp(item->transform()->position());
        item->transform()->SetParent(transform());
        rb = item->GetComponent<Rigidbody>();
        if (rb) rb->isKinematic = true;
        c = item;
        item->SetEnabled(false);
        MeetObjective();
    } else if (CanDrop && itemPicked) {
        if (ui) Show(ui->FlyToggleBtn, flyToggleWasShown);
        if (c) c->transform()->SetParent(nullptr);
        if (rb) rb->isKinematic = false;
        CanDrop = false;
        itemPicked = false;
        MeetObjective();
    }
}

void ObjectDetect::HandOverTo(ObjectDetect* to) {
    // Handing over to itself would copy nothing new and then wipe the state below, losing the
    // carried item.
    if (!to || to == this) return;
    to->col = col;
    to->CanPick = CanPick;
    to->itemPicked = itemPicked;
    to->rb = rb;
    to->c = c;
    to->flyToggleWasShown = flyToggleWasShown;
    if (itemPicked && c) {
        // Held as it was: the same place and turn on the new car's hand.
        Transform* item = c->transform();
        // Taken before the reparenting, which may change the local pose, and written back after
        // it.
        const Vector3 at = item->localPosition();
        const Quaternion turn = item->localRotation();
        item->SetParent(to->transform(), false);
        item->SetLocalPosition(at);
        item->SetLocalRotation(turn);
    }
    col.clear();
    CanPick = false;
    itemPicked = false;
    rb.reset();
    c.reset();
    flyToggleWasShown = false;
}

}  // namespace zk
