// The main menu: the coin total, the panels (main, settings, exit confirmation, loading), the
// store links and the play button that leads to level selection.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace zk {
template <class T> class Schema;
class GameObject;
class SettingControl;
class Text;

class MainMenuController final : public Component {
public:
    static void Describe(Schema<MainMenuController>& s);

    Ref<GameObject> loading;  // the loading panel
    Ref<GameObject> MainPanel, SettingPanel, ExitPanel;
    Ref<Text> Coins;
    Ref<SettingControl> settingControl;
    // The button to the privacy-policy page: hidden when the build gives no address to open.
    Ref<GameObject> PrivacyButton;
    // The button that leaves the game: hidden in a web page, which has no app to quit (the
    // player closes the tab). The bottom row's button left alone moves to the middle.
    Ref<GameObject> ExitButton;

    void PlayBtn();
    void SettingBtn();
    void CloseSettingBtn();
    void RateUs();
    void MoreGames();
    void PrivacyBtn();
    void ExitBtn();
    // Quits; in a web page (where nothing can quit) it only closes the question.
    void ExitYes();
    // Starts the loading task: 2 seconds of game time, then "LevelSelection".
    void LoadNextScene();

    void Start() override;

private:
    Task LoadNextSceneTask();
    void LayOutBottomRow();
};

// The start scene: waits `waitTime` seconds of game time, then opens "MainMenu".
class GotoMain final : public Component {
public:
    static void Describe(Schema<GotoMain>& s);
    int waitTime = 0;
    void Start() override;

private:
    Task Wait();
};

// A button's show-or-hide: shows `target` when `enable`, hides it otherwise.
class EnableOnClick final : public Component {
public:
    static void Describe(Schema<EnableOnClick>& s);
    bool enable = false;
    Ref<GameObject> target;
    void OnClick();
};

}  // namespace zk
