// The tutorial of the first two levels: a list of steps, each pointing an arrow at one
// on-screen control with the game frozen and other controls disabled, until the player presses
// the pointed control, or the key or pad button that does the same; the game then runs 2
// seconds before the next step. After the last step the component removes itself. The level's
// start readies it and the level's opening (after any cut-scene) shows its first step.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace zk {
template <class T> class Schema;
class Button;
class EventTrigger;
class GameObject;

struct TutorialItem {
    static void Describe(Schema<TutorialItem>& s);
    Ref<GameObject> Arrow;                // pointer and hint of the step
    std::string Description;              // the hint's text (scene content)
    std::vector<Ref<Button>> DisableBtns; // not interactable during the step
    Ref<EventTrigger> TargetBtn;          // the control to press
    // The key that does what the target does when the target itself maps none (the fly toggle
    // is a plain button, its key T is read by the car); None: the target's own mapping only.
    KeyCode TargetKey = KeyCode::None;
};

// Whether this frame's keys and pads do what `target` does: its on-screen key (KeyButton) went
// down, its axis (AxisButton) is pushed its way, or `extraKey` went down. Pads reach both through
// their bindings (the stick and d-pad feed the axes, GamepadKey the keys).
bool TargetPressedByKeys(const EventTrigger* target, KeyCode extraKey);

class Tutorial final : public Component {
public:
    static inline InstanceSlot<Tutorial> instance;
    static void Describe(Schema<Tutorial>& s);

    static constexpr float kGapSeconds = 2.0f;  // game seconds of play between steps

    std::vector<TutorialItem> Tutorial1;
    std::vector<TutorialItem> Tutorial2;
    std::vector<TutorialItem> currentTutorial;
    int currentPos = 0;
    // The pointer-down entry the current step added to its target (0: none).
    uint64_t onPointerDown = 0;

    // The level's start chose this tutorial: its first step shows when play begins
    // (GameController.Init), so that it freezes play and not an opening cut-scene.
    bool pendingStart = false;

    // Starts the first tutorial (i == 0) or the second.
    void Init(int i);
    // Readies currentTutorial from its first step for StartPending.
    void Ready(int i);
    // Play has begun: shows the readied tutorial's first step (once).
    void StartPending();
    // Shows step i and waits for its target to be pressed.
    void DisplayTutorial(int i);
    // The target was pressed: the step ends and the next follows after the gap.
    void CompleteTask();
    void NextTutorial();

    void Awake() override;
    void OnDestroy() override;
    // While a step waits: the target's key or pad button passes it as a press on it does.
    void Update() override;

private:
    TutorialItem* Step(int i);
    void StopListening();
    Ref<EventTrigger> listeningOn_;  // the target holding onPointerDown
    bool waiting_ = false;           // a step is shown and its press not yet taken
};

}  // namespace zk
