// The level-selection screen: a button per level, a lock over each level not yet unlocked,
// the coin total; unlocking on the spot through a rewarded ad; the chosen level stored under
// "Level" before the level scene loads.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace zk {
template <class T> class Schema;
class Button;
class GameObject;
class Text;

class LevelSelection final : public Component {
public:
    static void Describe(Schema<LevelSelection>& s);

    Ref<Text> coins;
    Ref<GameObject> LoadingScreen;
    std::vector<Ref<Button>> lvlBtn;       // index = level number
    std::vector<Ref<GameObject>> lvlLock;  // the lock over each button

    void SelectLevel(int index);
    void UnlockLvl(int i);
    void BackToMainMenu();
    void loadNextScene(std::string sceneName);

    void Start() override;

private:
    Task LoadTask(std::string sceneName);
    // Makes button i playable and hides its lock.
    void Open(int i);
};

}  // namespace zk
