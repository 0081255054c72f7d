// One level of the level scene: where the car starts, the objectives in order, the optional
// countdown and the optional opening cut-scene. Each level object carries one; the level run
// shows the chosen level's object, and its start opens the level.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class GameObject;
class Transform;

class LevelDetail final : public Component {
public:
    // One objective: its message while current, what its completion shows and hides, and
    // whether completing it plays a cut-scene instead of advancing.
    struct Lvl_Objective {
        static void Describe(Schema<Lvl_Objective>& s);
        std::string Msg;
        std::vector<Ref<GameObject>> EnableOnComplete;
        std::vector<Ref<GameObject>> DisableOnComplete;
        bool hasEndCutscene = false;
        Ref<GameObject> cutScene;
    };

    static void Describe(Schema<LevelDetail>& s);

    Ref<Transform> SpawnPos;
    std::vector<Lvl_Objective> Objectives;
    bool hasTimer = false;
    int Timer = 0;
    bool hasStartCutScene = false;
    Ref<GameObject> cutSceneObject;

    void Start() override;
};

using Lvl_Objective = LevelDetail::Lvl_Objective;

}  // namespace zk
