// The tutorial of the first two levels, so far only what the level start calls: the two step
// lists, the running list and step, and showing a step (game frozen, its arrow shown). Waiting
// for the pointed control, the disabled buttons and the steps that follow come with the
// tutorial work.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class GameObject;

struct TutorialItem {
    static void Describe(Schema<TutorialItem>& s);
    Ref<GameObject> Arrow;
    std::string Description;
};

class Tutorial final : public Component {
public:
    static void Describe(Schema<Tutorial>& s);

    std::vector<TutorialItem> Tutorial1;
    std::vector<TutorialItem> Tutorial2;
    std::vector<TutorialItem> currentTutorial;
    int currentPos = 0;

    void DisplayTutorial(int i);
};

}  // namespace zk
