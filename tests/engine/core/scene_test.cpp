// Scenes by name: single and additive loads between frames, the persistent scene, and the
// level scene's own load order.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

using coretest::CallLog;
using coretest::Recorder;
using Calls = std::vector<std::string>;

// Names come in the order of the world's list, so an equality check on them also checks load
// order. The persistent scene is kept apart from that list and does not appear here.
std::vector<std::string> LoadedNames(const World& w) {
    std::vector<std::string> out;
    for (const auto& s : w.scenes()) out.push_back(s->name());
    return out;
}

class Scenes : public coretest::WorldTest {
protected:
    // A scene with one root of the given name holding a recorder of the same label.
    void RegisterSimple(const std::string& sceneName, const std::string& rootName) {
        // The builder runs later, and again on each load of the scene, so the root name is
        // captured by copy; a reference to the parameter would dangle by then. Capturing this is
        // enough for the log, which the fixture owns.
        world.RegisterScene(sceneName, [this, rootName](Scene& s, std::string&) {
            s.CreateObject(rootName)->AddComponent<Recorder>(&log, rootName);
            return true;
        });
    }
};

TEST_F(Scenes, RegistryByNameAndUnknownNames) {
    RegisterSimple("MainMenu", "Menu");
    EXPECT_TRUE(world.HasSceneNamed("MainMenu"));
    // Names match by exact case.
    EXPECT_FALSE(world.HasSceneNamed("Mainmenu"));
    std::string error;
    EXPECT_FALSE(world.LoadSceneNow("Nowhere", LoadSceneMode::Single, &error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos);

    // An unknown name still gives back an operation. The failure shows only once the request is
    // carried out, and then through the debug log, since this call has no error argument.
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    world.Frames(1);
    EXPECT_TRUE(op->IsDone());  // done, having failed: a task waiting on it goes on
    EXPECT_TRUE(Debug::HistoryContains("Nowhere"));
    EXPECT_TRUE(world.scenes().empty());
}

TEST_F(Scenes, SingleLoadReplacesAdditiveKeepsAndBothApplyBetweenFrames) {
    RegisterSimple("MainMenu", "Menu");
    RegisterSimple("LevelSelection", "Levels");
    RegisterSimple("Overlay", "Hud");
    // LoadSceneNow wakes the scene before it returns, so Awake and OnEnable are logged with no
    // frame run. Start has to wait for the next frame.
    ASSERT_TRUE(world.LoadSceneNow("MainMenu", LoadSceneMode::Single));
    EXPECT_EQ(log.Of("Menu"), (Calls{"Awake", "OnEnable"}));
    world.Frames(1);

    auto additive = SceneManager::LoadSceneAsync("Overlay", LoadSceneMode::Additive);
    EXPECT_FALSE(additive->IsDone());
    EXPECT_EQ(GameObject::Find("Hud"), nullptr);  // not before the frame ends
    world.Frames(1);
    EXPECT_TRUE(additive->IsDone());
    EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"MainMenu", "Overlay"}));
    // An additive load joins the end of the list and leaves the active scene as it was.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenu");
    EXPECT_TRUE(SceneManager::IsLoaded("Overlay"));
    EXPECT_NE(GameObject::Find("Menu"), nullptr);
    EXPECT_NE(GameObject::Find("Hud"), nullptr);

    // A Ref turns false once its object is destroyed, so it can be tested after the load; a raw
    // pointer would dangle.
    Ref<GameObject> menu(GameObject::Find("Menu"));
    // With no mode given, the load is a single one.
    auto single = SceneManager::LoadSceneAsync("LevelSelection");
    world.Frames(1);
    EXPECT_TRUE(single->IsDone());
    EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"LevelSelection"}));
    EXPECT_FALSE(menu);
    EXPECT_EQ(log.Count("Menu.OnDestroy"), 1);
    // A single load clears out every loaded scene, the additive Overlay included, not just the
    // active one.
    EXPECT_EQ(log.Count("Hud.OnDestroy"), 1);
    EXPECT_EQ(GameObject::Find("Hud"), nullptr);
    // The pending load is carried out ahead of that frame's Start pass, so the new scene starts
    // and updates within the same Frames(1) call.
    EXPECT_EQ(log.Of("Levels"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    EXPECT_FALSE(SceneManager::IsLoaded("MainMenu"));
}

// The name is taken by value because the coroutine frame must own it across the wait. The trace is
// only pointed to, so the caller has to keep it alive until the task ends.
Task LoadAndRecord(std::string name, std::vector<std::string>* trace) {
    trace->push_back("asked in frame " + std::to_string(Time::frameCount));
    co_await WaitFor{SceneManager::LoadSceneAsync(name)};
    trace->push_back("resumed in frame " + std::to_string(Time::frameCount) + " with " +
                     (GameObject::Find("Levels") ? "Levels" : "nothing"));
}

// Lives in the persistent scene and loads scenes from a task.
class Loader : public Component {};

TEST_F(Scenes, ATaskAwaitingTheLoadResumesOnceTheSceneTookOver) {
    RegisterSimple("MainMenu", "Menu");
    RegisterSimple("LevelSelection", "Levels");
    ASSERT_TRUE(world.LoadSceneNow("MainMenu", LoadSceneMode::Single));
    GameObject* keeper = GameObject::Create("Keeper");
    // Keeper was created in MainMenu, the active scene. Without this move the single load would
    // destroy it, and the task would end with its owner instead of resuming.
    keeper->DontDestroyOnLoad();
    auto* loader = keeper->AddComponent<Loader>();
    world.Frames(2);

    std::vector<std::string> trace;
    // The first step runs inside StartCoroutine, while the frame count is still 2. Frame 3 then
    // carries out the load before it resumes the task, so the lookup already finds Levels.
    loader->StartCoroutine(LoadAndRecord("LevelSelection", &trace));
    world.Frames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"asked in frame 2", "resumed in frame 3 with Levels"}));
}

TEST_F(Scenes, SurvivorsOfLoadsLiveInThePersistentSceneAndAreSearchedLast) {
    RegisterSimple("MainMenu", "Music");  // the menu has its own object called "Music"
    RegisterSimple("LevelSelection", "Levels");
    ASSERT_TRUE(world.LoadSceneNow("LevelSelection", LoadSceneMode::Single));
    GameObject* music = world.scenes().front()->CreateObject("Music");
    GameObject* child = world.scenes().front()->CreateObject("Track", music);
    // Held by Ref, so that the check after the load can tell a surviving component from a
    // destroyed one.
    Ref<Recorder> player = music->AddComponent<Recorder>(&log, "player");
    child->DontDestroyOnLoad();  // marks the whole tree from its root
    EXPECT_EQ(music->scene(), &world.persistentScene());
    EXPECT_EQ(child->scene(), &world.persistentScene());

    SceneManager::LoadSceneAsync("MainMenu");
    world.Frames(1);
    ASSERT_TRUE(player);
    EXPECT_EQ(log.Count("player.OnDestroy"), 0);
    // The survivor is neither hidden nor shown again by the load, and it gets its normal Update in
    // the very frame that swaps the scenes.
    EXPECT_EQ(log.Count("player.OnDisable"), 0);
    EXPECT_EQ(log.Count("player.Update"), 1);
    EXPECT_EQ(GameObject::Find("Levels"), nullptr);

    // Two objects called "Music": the loaded scene's comes first, the survivor last.
    GameObject* found = GameObject::Find("Music");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->scene()->name(), "MainMenu");
    EXPECT_EQ(GameObject::Find("Music/Track"), child);  // only the survivor has that path
    const auto order = world.SearchOrder();
    // One entry for MainMenu and one for the persistent scene.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back(), &world.persistentScene());
}

// The ad object of the start scene: marks itself to survive in Awake, as managers do.
class SurvivesFromAwake : public Component {
public:
    // This takes the root out of its scene's root list while that scene is still being woken.
    void Awake() override { gameObject()->DontDestroyOnLoad(); }
};

// Ads is root 0 and leaves the list during its own Awake, so Splash slides from 1 to 0. A walk
// that simply stepped on to index 1 would reach Canvas and never wake Splash. Checking both later
// roots covers the skipped one and the end of the list.
TEST_F(Scenes, ARootMovingToThePersistentSceneInAwakeDoesNotSkipTheNextRoot) {
    world.RegisterScene("Start", [this](Scene& s, std::string&) {
        s.CreateObject("Ads")->AddComponent<SurvivesFromAwake>();
        s.CreateObject("Splash")->AddComponent<Recorder>(&log, "splash");
        s.CreateObject("Canvas")->AddComponent<Recorder>(&log, "canvas");
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("Start", LoadSceneMode::Single));
    EXPECT_EQ(log.Of("splash"), (Calls{"Awake", "OnEnable"}));
    EXPECT_EQ(log.Of("canvas"), (Calls{"Awake", "OnEnable"}));
    EXPECT_EQ(GameObject::Find("Ads")->scene(), &world.persistentScene());
}

// The level scene's controller loads the road world and the garage into itself.
class LevelController : public Component {
public:
    // Both requests are made during a frame, so they wait for the next one and are then carried
    // out in the order asked: Environment, then Garage.
    void Start() override {
        SceneManager::LoadSceneAsync("Environment", LoadSceneMode::Additive);
        SceneManager::LoadSceneAsync("Garage", LoadSceneMode::Additive);
    }
};

TEST_F(Scenes, ControllerLoadsEnvironmentAndGarageAdditivelyFromStart) {
    world.RegisterScene("Controller", [](Scene& s, std::string&) {
        s.CreateObject("GameController")->AddComponent<LevelController>();
        return true;
    });
    RegisterSimple("Environment", "Terrain");
    RegisterSimple("Garage", "GarageCamera");
    RegisterSimple("LevelSelection", "Levels");
    ASSERT_TRUE(world.LoadSceneNow("LevelSelection", LoadSceneMode::Single));

    SceneManager::LoadSceneAsync("Controller");
    world.Frames(1);  // Controller takes over; its Start asks for the other two
    EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"Controller"}));
    world.Frames(1);
    EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"Controller", "Environment", "Garage"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Controller");
    EXPECT_NE(GameObject::Find("Terrain"), nullptr);
    EXPECT_NE(GameObject::Find("GarageCamera"), nullptr);
    EXPECT_EQ(log.Count("Levels.OnDestroy"), 1);
    // Terrain arrived in the second frame and has run exactly that one, hence a single Update.
    EXPECT_EQ(log.Of("Terrain"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));

    // Reloading the level replaces all three.
    SceneManager::LoadSceneAsync("Controller");
    // Two frames are needed again: the first swaps all three scenes for a new Controller, whose
    // Start asks for the others, and the second adds them.
    world.Frames(2);
    EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"Controller", "Environment", "Garage"}));
    EXPECT_EQ(log.Count("Terrain.OnDestroy"), 1);
    // One Awake for each of the two loads, against one OnDestroy: the first Terrain went with the
    // old scenes and the second is still there.
    EXPECT_EQ(log.Count("Terrain.Awake"), 2);
}

TEST_F(Scenes, AFailingBuilderLeavesTheLoadedScenesUntouched) {
    RegisterSimple("MainMenu", "Menu");
    // Fails after it has already made an object, so the loader has a half-built scene to throw
    // away.
    world.RegisterScene("Broken", [this](Scene& s, std::string& error) {
        s.CreateObject("Half")->AddComponent<Recorder>(&log, "half");
        error = "content/scenes/Broken.json: Half: no template \"Car9\"";
        return false;
    });
    // The second way to fail: an exception instead of a false return. Its what() text becomes the
    // load's error.
    world.RegisterScene("Throws", [](Scene&, std::string&) -> bool { throw std::runtime_error("out of memory"); });
    ASSERT_TRUE(world.LoadSceneNow("MainMenu", LoadSceneMode::Single));
    world.Frames(1);
    // Drops the calls of the first load and frame, so that the log holds only what the failed
    // load's frame causes.
    log.Clear();

    auto op = SceneManager::LoadSceneAsync("Broken");
    world.Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"MainMenu"}));
    // An ordinary frame and nothing more: no OnDisable or OnDestroy, so the old scene was not
    // taken down before the builder had succeeded.
    EXPECT_EQ(log.Of("Menu"), (Calls{"Update", "LateUpdate"}));
    EXPECT_TRUE(log.Of("half").empty());  // built aside, never woken
    EXPECT_EQ(GameObject::Find("Half"), nullptr);
    EXPECT_NE(world.lastLoadError().find("no template \"Car9\""), std::string::npos);
    EXPECT_TRUE(Debug::HistoryContains("no template \"Car9\""));

    std::string error;
    EXPECT_FALSE(world.LoadSceneNow("Throws", LoadSceneMode::Single, &error));
    EXPECT_EQ(error, "out of memory");
    EXPECT_EQ(LoadedNames(world), (std::vector<std::string>{"MainMenu"}));

    ASSERT_TRUE(world.LoadSceneNow("MainMenu", LoadSceneMode::Single));
    // A successful load clears the error left by the failed ones.
    EXPECT_TRUE(world.lastLoadError().empty());
}

TEST_F(Scenes, ObjectsMadeInCodeGoToTheActiveScene) {
    // With no scene loaded there is no active one to take the object, so it goes to the persistent
    // scene.
    EXPECT_EQ(GameObject::Create("early")->scene(), &world.persistentScene());
    RegisterSimple("MainMenu", "Menu");
    ASSERT_TRUE(world.LoadSceneNow("MainMenu", LoadSceneMode::Single));
    GameObject* late = GameObject::Create("late");
    EXPECT_EQ(late->scene()->name(), "MainMenu");
    EXPECT_EQ(SceneManager::GetSceneByName("MainMenu")->FindPath("late"), late);
    // The persistent scene can be looked up by this name although it is not in the list of loaded
    // scenes.
    EXPECT_EQ(SceneManager::GetSceneByName("DontDestroyOnLoad"), &world.persistentScene());
}


// Roots dropped one by one leave the others in order, wherever they sat, and a root moved by
// sibling index or made by re-parenting is still found when it goes.
TEST_F(Scenes, RootsKeepTheirOrderAsOthersGoAndMove) {
    world.RegisterScene("Level", [](Scene& s, std::string&) {
        for (const char* n : {"A", "B", "C", "D", "E", "F"}) s.CreateObject(n);
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("Level", LoadSceneMode::Single));
    Scene* s = world.activeScene();
    // Reads the list afresh at each call, so the same lambda serves after every change.
    auto names = [s] {
        std::vector<std::string> out;
        for (const auto& r : s->roots()) out.push_back(r->name);
        return out;
    };
    // Removes from the middle (B), the end (F) and the middle again (D), not in list order. The
    // flush then settles the destroys without running a frame.
    Destroy(s->FindPath("B"));
    Destroy(s->FindPath("F"));
    Destroy(s->FindPath("D"));
    world.FlushDestroyed();
    EXPECT_EQ(names(), (Calls{"A", "C", "E"}));
    // Made while the list had holes, then moved to the front.
    GameObject* g = s->CreateObject("G");
    // From A, E, C's old place and G: parenting C under A leaves A, E, G; moving G to the front
    // gives G, A, E; unparenting C adds it at the end, giving G, A, E, C.
    s->FindPath("C")->transform()->SetParent(s->FindPath("A")->transform());
    g->transform()->SetAsFirstSibling();
    s->FindPath("A/C")->transform()->SetParent(nullptr);
    EXPECT_EQ(names(), (Calls{"G", "A", "E", "C"}));
    // A and G have both changed place since they were added, so a root position remembered from
    // their creation would now point at the wrong entry.
    Destroy(s->FindPath("A"));
    Destroy(g);
    world.FlushDestroyed();
    EXPECT_EQ(names(), (Calls{"E", "C"}));
    // Moving to the persistent scene takes the root out of this list at once, with no flush.
    s->FindPath("C")->DontDestroyOnLoad();
    EXPECT_EQ(names(), (Calls{"E"}));
    EXPECT_EQ(world.persistentScene().FindPath("C")->scene(), &world.persistentScene());
}
}  // namespace
}  // namespace zk
