// The level list of the level scene: picks the stored level, readies the tutorial on the first
// two levels, shows the level's object, and takes the calls that end cut-scenes.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class GameObject;

class LevelManager final : public Component {
public:
    static inline InstanceSlot<LevelManager> instance;
    static void Describe(Schema<LevelManager>& s);

    int currentLevel = 0;  // the stored "Level" (-1: the last entry)
    std::vector<Ref<GameObject>> Levels;
    Ref<GameObject> cutSceneCam;

    // The index into Levels that currentLevel names: -1 is the last entry.
    int LevelIndex() const;

    // The opening cut-scene has ended: back to play.
    void EndCutscne();
    // An end cut-scene has ended: the level is complete.
    void CompleteLevel();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace zk
