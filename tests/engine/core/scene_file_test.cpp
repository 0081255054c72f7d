// Scene files and templates: every kind of field, references resolved after the build,
// bindings, and a clear refusal of each kind of broken file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/describe.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace zk {
namespace {

enum class Mood { Calm, Angry };
}  // namespace
// A template cannot be specialised from inside the unnamed namespace, so that namespace is closed
// before this and opened again after it. The names listed here are the spellings a scene file uses
// and the ones GetField gives back.
template <>
struct EnumNames<Mood> {
    static const std::vector<std::pair<Mood, const char*>>& List() {
        static const std::vector<std::pair<Mood, const char*>> l{{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
        return l;
    }
};
namespace {

// An element of Probe::Steps. It has a schema of its own, so a JSON object inside an array can
// fill it, and its Arrow is resolved like a reference held directly by a component.
struct Step {
    std::string label;
    Ref<GameObject> Arrow;
    static void Describe(Schema<Step>& s) { s.Field("label", &Step::label).Field("Arrow", &Step::Arrow); }
};

// Holds one field of each kind the tests load, so a single component covers them all. Describe
// ties each key in a file to a member, and Op makes Add callable from a binding. awakeSawTarget
// and added are not described: they record what happened to the component and are read by the
// tests.
class Probe : public Component {
public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string title;
    Vector3 offset{0};
    Color tint;
    Mood mood = Mood::Calm;
    Ref<GameObject> Target;
    Ref<Probe> Partner;
    std::vector<Ref<GameObject>> Points;
    std::vector<Step> Steps;
    Event onClick;
    // Stays -1 until Awake runs, then becomes 1 if Target was already resolved and 0 if it was
    // not. An Awake that ran too early can so be told from one that never ran.
    int awakeSawTarget = -1;
    int added = 0;

    // Sums its calls, so a binding that fired twice with 5 would show as 10.
    void Add(int n) { added += n; }
    void Awake() override { awakeSawTarget = Target ? 1 : 0; }
    static void Describe(Schema<Probe>& s) {
        s.Field("count", &Probe::count).Field("speed", &Probe::speed).Field("on", &Probe::on)
         .Field("title", &Probe::title).Field("offset", &Probe::offset).Field("tint", &Probe::tint)
         .Field("mood", &Probe::mood).Field("Target", &Probe::Target).Field("Partner", &Probe::Partner)
         .Field("Points", &Probe::Points).Field("Steps", &Probe::Steps).Field("onClick", &Probe::onClick)
         .Op("Add", &Probe::Add);
    }
};

// Gives each test its own world and its own content directory with scenes and templates. Load
// writes the text to scenes/Test.json and has the world build a scene from that file. A template
// that the scene names must be written before Load is called, because it is looked up during the
// build.
class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is shared by all tests in the process while the fixture is made anew for
        // each, so a static flag keeps Probe from being registered twice.
        static bool registered = false;
        if (!registered) TypeRegistry::Get().Register<Probe>("Probe");
        registered = true;
        // The process id and the test name keep test runs that go on side by side out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() / ("zk_scene_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name of a parameterised test contains a slash before its index, which adds a level
        // to the path. create_directories makes the missing parents as well.
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& rel, const std::string& text) {
        auto p = dir_ / rel;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone opens the path.
        std::ofstream(p) << text;
        return p.string();
    }
    bool Load(const std::string& sceneText, std::string& error) {
        std::string path = Write("scenes/Test.json", sceneText);
        SceneFiles files(dir_.string());
        // The builder holds path and files by reference and both are local to Load, so it may run
        // only during this call.
        return world_.LoadSceneNow("Test", [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); },
                                   LoadSceneMode::Single, &error);
    }

    World world_;
    std::filesystem::path dir_;
};

// In a reference, "@B/C" is a path from the top of the scene and ":Probe" picks a component on the
// object found. A binding goes on with an operation and its arguments, as in "@B:Probe.Add(5)".
// GameObject can stand in the component's place to reach the object itself.
TEST_F(SceneFileTest, EveryKindOfFieldLoadsAndReferencesResolveBeforeAwake) {
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [
      { "name": "A", "components": [ { "type": "Probe", "count": 3, "speed": 2.5, "on": true, "title": "hi",
          "offset": [1, 2, 3], "tint": "#ff000080", "mood": "Angry",
          "Target": "@B/C", "Partner": "@B:Probe", "Points": ["@B", "@B/C"],
          "Steps": [ { "label": "one", "Arrow": "@B/C" } ],
          "onClick": ["@B:Probe.Add(5)", "@B/C:GameObject.SetActive(false)"] } ] },
      // Declared after A: references resolve once the whole scene is built.
      { "name": "B", "components": [ { "type": "Probe" } ], "children": [ { "name": "C" } ] }
    ] })J", error)) << error;
    GameObject* a = world_.activeScene()->FindPath("A");
    GameObject* b = world_.activeScene()->FindPath("B");
    GameObject* c = world_.activeScene()->FindPath("B/C");
    auto* p = a->GetComponent<Probe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->on);
    EXPECT_EQ(p->title, "hi");
    EXPECT_EQ(p->offset, Vector3(1, 2, 3));
    // Alpha is the last pair of digits in "#ff000080": hexadecimal 80 is 128, so 128/255, about
    // 0.502.
    EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->Target.get(), c);
    EXPECT_EQ(p->Partner.get(), b->GetComponent<Probe>());
    ASSERT_EQ(p->Points.size(), 2u);
    EXPECT_EQ(p->Points[1].get(), c);
    ASSERT_EQ(p->Steps.size(), 1u);
    EXPECT_EQ(p->Steps[0].Arrow.get(), c);
    EXPECT_EQ(p->awakeSawTarget, 1);

    p->onClick.Invoke();
    EXPECT_EQ(b->GetComponent<Probe>()->added, 5);
    EXPECT_FALSE(c->activeSelf());

    // The same values read back the way a file writes them.
    Json v;
    std::string why;
    ASSERT_TRUE(GetField(p, "Target", v, why));
    EXPECT_EQ(v, "@B/C");
    ASSERT_TRUE(GetField(p, "mood", v, why));
    EXPECT_EQ(v, "Angry");
}

// Overrides are matched to the template's parts. A component of the same type changes only the
// fields it names, a child of the same name changes that child, and a new name adds a child. Car0
// therefore ends with count 2, speed 9, its Body at height 3, and both Wheel and Flag. A reference
// that starts with "@./" is resolved from the root of the copy, not from the top of the scene.
TEST_F(SceneFileTest, TemplatesBuildWithOverridesAndOwnReferences) {
    Write("templates/Car.json", R"J({ "name": "Car", "tag": "Player",
        "components": [ { "type": "Probe", "count": 1, "speed": 9, "Target": "@./Body" } ],
        "children": [ { "name": "Body", "position": [0, 1, 0] }, { "name": "Wheel" } ] })J");
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [
        { "name": "Car0", "template": "Car", "components": [ { "type": "Probe", "count": 2 } ],
          "children": [ { "name": "Body", "position": [0, 3, 0] }, { "name": "Flag" } ] },
        { "name": "Car1", "template": "Car", "position": [5, 0, 0] } ] })J", error)) << error;
    GameObject* car0 = world_.activeScene()->FindPath("Car0");
    GameObject* car1 = world_.activeScene()->FindPath("Car1");
    auto* p0 = car0->GetComponent<Probe>();
    EXPECT_EQ(car0->tag, "Player");
    EXPECT_EQ(p0->count, 2);       // overridden
    EXPECT_FLOAT_EQ(p0->speed, 9);  // kept from the template
    EXPECT_EQ(car0->FindChild("Body")->transform()->localPosition().y, 3.0f);
    EXPECT_NE(car0->FindChild("Flag"), nullptr);
    EXPECT_NE(car0->FindChild("Wheel"), nullptr);
    // Each copy's "@./Body" is its own body.
    EXPECT_EQ(p0->Target.get(), car0->FindChild("Body"));
    EXPECT_EQ(car1->GetComponent<Probe>()->Target.get(), car1->FindChild("Body"));
}

struct BrokenCase {
    const char* name;
    const char* text;
    const char* message;  // what the error must say (beside the file's path)
};

// Texts such as "A/B: Nope" check that the error gives the path of the object, here child B of A,
// before the component or field. The fraction case shows that 1.5 is not cut to 1, and 1e100000 is
// beyond the range of a double. The template name "../scenes/Test" leads to a file that does
// exist, since Load has just written it, so the refusal must come from the name and not from a
// file that cannot be found.
const BrokenCase kBroken[] = {
    {"bad JSON", R"J({ "objects": [ { "name": "A", } )J", "parse error"},
    {"not a scene", R"J([1, 2])J", "a scene file is"},
    {"unknown component", R"J({ "objects": [ { "name": "A", "children": [ { "name": "B",
        "components": [ { "type": "Nope" } ] } ] } ] })J", "A/B: Nope: unknown component"},
    {"unknown field", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "cnt": 1 } ] } ] })J",
     "A: Probe.cnt: unknown field"},
    {"unknown object member", R"J({ "objects": [ { "name": "A", "colour": 1 } ] })J", "A: colour: unknown member"},
    {"wrong type", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": "three" } ] } ] })J",
     "A: Probe.count: expected int"},
    {"fraction for an int", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 1.5 } ] } ] })J",
     "A: Probe.count: expected int"},
    {"unknown enum name", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "mood": "Sad" } ] } ] })J",
     "A: Probe.mood: unknown value"},
    {"dangling reference", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "Target": "@A/Nope" } ] } ] })J",
     "A: Probe.Target: no object \"A/Nope\""},
    {"reference to a missing component", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "Partner": "@B" } ] },
        { "name": "B" } ] })J", "A: Probe.Partner"},
    {"binding to a missing operation", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onClick": ["@A:Probe.Nope"] } ] } ] })J",
     "no operation \"Nope\""},
    {"binding with a wrong argument", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "onClick": ["@A:Probe.Add(\"x\")"] } ] } ] })J",
     "wrong argument type"},
    {"missing template", R"J({ "objects": [ { "name": "A", "template": "Nope" } ] })J", "A: template: no template \"Nope\""},
    {"template path escape", R"J({ "objects": [ { "name": "A", "template": "../scenes/Test" } ] })J", "bad template name"},
    {"object without a name", R"J({ "objects": [ { "tag": "x" } ] })J", "every object needs a name"},
    {"bad position", R"J({ "objects": [ { "name": "A", "position": [1, 2] } ] })J", "A: position"},
    {"huge number", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "speed": 1e100000 } ] } ] })J", "number"},
};

// Takes the directory, world and Load from the fixture above and adds the parameter, so each entry
// of kBroken runs as a test of its own in a fresh world.
class BrokenSceneTest : public SceneFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, IsRefusedWithFileObjectAndFieldNamedAndNothingLoaded) {
    const BrokenCase& c = GetParam();
    // A scene that loaded before stays as it was.
    std::string error;
    // Load also uses Single mode, which replaces the current scene when it succeeds. Finding
    // Before intact afterwards shows that a failed build does not cost the world the scene it had.
    ASSERT_TRUE(world_.LoadSceneNow("Before", [](Scene& s, std::string&) { s.CreateObject("Keep"); return true; },
                                    LoadSceneMode::Single, &error));
    EXPECT_FALSE(Load(c.text, error)) << c.name;
    EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    // The lines below index the first scene, so the test stops here if the count is off. A count
    // of one also rules out a half-built Test left beside Before.
    ASSERT_EQ(world_.scenes().size(), 1u);
    EXPECT_EQ(world_.scenes()[0]->name(), "Before");
    EXPECT_NE(world_.scenes()[0]->FindPath("Keep"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSceneTest, ::testing::ValuesIn(kBroken));

// The brackets balance, so the text is well-formed JSON and its depth is the reason to refuse it.
// A parser that recursed once per bracket would need 100000 stack frames, so the limit has to act
// before the stack runs out.
TEST_F(SceneFileTest, DeepNestingIsRefusedNotOverflowed) {
    std::string deep = "{\"objects\": [";
    for (int i = 0; i < 100000; ++i) deep += "[";
    for (int i = 0; i < 100000; ++i) deep += "]";
    deep += "]}";
    std::string error;
    EXPECT_FALSE(Load(deep, error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

// Building Loop asks for Loop again without end, so a limit on how deep templates nest has to
// break the chain. Its message says "nest deeper", while the one for nested JSON says "nested
// deeper", which keeps the two limits apart.
TEST_F(SceneFileTest, TemplateThatNamesItselfIsRefused) {
    Write("templates/Loop.json", R"J({ "name": "Loop", "template": "Loop" })J");
    std::string error;
    EXPECT_FALSE(Load(R"J({ "objects": [ { "name": "A", "template": "Loop" } ] })J", error));
    EXPECT_NE(error.find("nest deeper"), std::string::npos) << error;
}

TEST_F(SceneFileTest, InstantiatedTemplateLandsInTheActiveSceneAndWakes) {
    Write("templates/Pickup.json", R"J({ "name": "Pickup", "components": [ { "type": "Probe", "Target": "@./Glow" } ],
        "children": [ { "name": "Glow" } ] })J");
    std::string error;
    // A scene with a single object is enough: it gives the world an active scene for the new
    // object to land in.
    ASSERT_TRUE(Load(R"J({ "objects": [ { "name": "Root" } ] })J", error)) << error;
    // InstantiateTemplate is given only a name, so the directory must be set before the call. Load
    // does not depend on this, as it passes the directory to SceneFiles itself.
    SetContentDir(dir_.string());
    GameObject* g = InstantiateTemplate("Pickup");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->scene(), world_.activeScene());
    EXPECT_TRUE(g->activeInHierarchy());
    // Awake has already run when the call returns, and it found Glow resolved; otherwise this
    // would read -1 or 0.
    EXPECT_EQ(g->GetComponent<Probe>()->awakeSawTarget, 1);
    // A template that cannot be found gives null here, so callers have to check the result.
    EXPECT_EQ(InstantiateTemplate("Missing"), nullptr);
}

// References into the copied tree are moved to the copy's own parts, and those that lead outside
// it are kept. Target so becomes the copy's Body, while Partner still points at the Probe on
// Other. Bindings follow the same rule: invoking the copy's onClick hides the copy's Body and
// leaves the original's shown.
TEST_F(SceneFileTest, CopyOfALiveObjectPointsIntoItselfAndKeepsOutsideReferences) {
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [
        { "name": "Car", "components": [ { "type": "Probe", "count": 4, "Target": "@Car/Body", "Partner": "@Other:Probe",
            "onClick": ["@Car/Body:GameObject.SetActive(false)"] } ],
          "children": [ { "name": "Body", "position": [0, 2, 0] } ] },
        { "name": "Other", "components": [ { "type": "Probe" } ] } ] })J", error)) << error;
    GameObject* car = world_.activeScene()->FindPath("Car");
    car->GetComponent<Probe>()->count = 7;  // run-time state set in code is copied too
    GameObject* copy = Instantiate(car);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Car(Clone)");
    auto* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->Target.get(), copy->FindChild("Body"));
    EXPECT_EQ(p->Partner.get(), world_.activeScene()->FindPath("Other")->GetComponent<Probe>());
    p->onClick.Invoke();
    EXPECT_FALSE(copy->FindChild("Body")->activeSelf());
    EXPECT_TRUE(car->FindChild("Body")->activeSelf());
    EXPECT_FLOAT_EQ(copy->FindChild("Body")->transform()->localPosition().y, 2.0f);
}

}  // namespace
}  // namespace zk
