// The tutorial of the first two levels: a list of steps, each pointing an arrow at one
// on-screen control with the game frozen and other controls disabled, until the player presses
// the pointed control; the game then runs 2 seconds before the next step. After the last step
// the component removes itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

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
};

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

    // Starts the first tutorial (i == 0) or the second.
    void Init(int i);
    // Shows step i and waits for its target to be pressed.
    void DisplayTutorial(int i);
    // The target was pressed: the step ends and the next follows after the gap.
    void CompleteTask();
    void NextTutorial();

    void Awake() override;
    void OnDestroy() override;

private:
    TutorialItem* Step(int i);
    void StopListening();
    Ref<EventTrigger> listeningOn_;  // the target holding onPointerDown
    bool waiting_ = false;           // a step is shown and its press not yet taken
};

}  // namespace zk
