// Scene files and templates: every kind of field, references resolved after the build,
// bindings, and a clear refusal of each kind of broken file.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"

namespace zk {
namespace {

// Writes small JSON files into a temporary folder, loads them through SceneFiles and inspects the
// objects that result or the error text. Load in the fixture is the common path: it saves the text
// as scenes/Test.json and replaces the loaded scene with what that file builds. Two case tables
// feed parameterised tests for refusals; the remaining tests cover references, templates, copies
// of live objects, limits and the rereading of changed files. Probe has fields of many kinds, and
// its Awake and its operation record what happened, so that order and bindings can be checked from
// outside.
enum class Mood { Calm, Angry };
enum class Gear : int8_t { Reverse = -1, Neutral, Drive };  // a member below zero
enum class Slot : uint8_t {};                              // numbers only, no names
}  // namespace
// A specialisation has to stand in a namespace that encloses its template, which is why the
// unnamed namespace is closed above and opened again below. It also has to come before Probe
// describes a field of this enum, since that use would otherwise pick the general template.
template <>
struct EnumNames<Gear> {
    static const std::vector<std::pair<Gear, const char*>>& List() {
        // Built on the first call and kept for the life of the program, so the reference returned
        // stays valid.
        static const std::vector<std::pair<Gear, const char*>> l{
            {Gear::Reverse, "Reverse"}, {Gear::Neutral, "Neutral"}, {Gear::Drive, "Drive"}};
        return l;
    }
};
template <>
struct EnumNames<Mood> {
    static const std::vector<std::pair<Mood, const char*>>& List() {
        static const std::vector<std::pair<Mood, const char*>> l{{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
        return l;
    }
};
namespace {

// Not a component but a record held in a list; it describes its own fields, and a reference inside
// it is resolved like one on the component.
struct Step {
    std::string label;
    Ref<GameObject> Arrow;
    static void Describe(Schema<Step>& s) { s.Field("label", &Step::label).Field("Arrow", &Step::Arrow); }
};

class Probe : public Component {
public:
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string title;
    Vector3 offset{0};
    Color tint;
    Mood mood = Mood::Calm;
    Gear gear = Gear::Neutral;
    Slot slot{};
    Ref<GameObject> Target;
    Ref<Probe> Partner;
    std::vector<Ref<GameObject>> Points;
    std::vector<Step> Steps;
    Event onClick;
    // Three states: -1 until Awake runs, then 0 or 1 for whether Target was set by then. A plain
    // bool could not show a missing Awake.
    int awakeSawTarget = -1;
    int added = 0;

    void Add(int n) { added += n; }
    void Awake() override { awakeSawTarget = Target ? 1 : 0; }
    static void Describe(Schema<Probe>& s) {
        s.Field("count", &Probe::count).Field("speed", &Probe::speed).Field("on", &Probe::on)
         .Field("title", &Probe::title).Field("offset", &Probe::offset).Field("tint", &Probe::tint)
         .Field("mood", &Probe::mood).Field("gear", &Probe::gear).Field("slot", &Probe::slot)
         .Field("Target", &Probe::Target).Field("Partner", &Probe::Partner)
         .Field("Points", &Probe::Points).Field("Steps", &Probe::Steps).Field("onClick", &Probe::onClick)
         .Op("Add", &Probe::Add);
    }
};

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) TypeRegistry::Get().Register<Probe>("Probe");
        registered = true;
        // Process id and test name together give each test its own folder. A parameterised test's
        // name holds a slash before its parameter, so the folder can lie inside another;
        // create_directories makes the missing parents.
        dir_ = std::filesystem::temp_directory_path() / ("zk_scene_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The folder must exist already; SetUp makes scenes and templates. The temporary stream closes
    // at the end of its statement, so callers can load the file or change its time stamp as soon
    // as they have the path.
    std::string Write(const std::string& rel, const std::string& text) {
        auto p = dir_ / rel;
        std::ofstream(p) << text;
        return p.string();
    }
    // Uses a new SceneFiles each time, so one load does not lean on what another has read. When
    // the builder returns false, error is filled and the scene already loaded stays; on success
    // that scene is replaced, so pointers into it must not be used after a second call.
    bool Load(const std::string& sceneText, std::string& error) {
        std::string path = Write("scenes/Test.json", sceneText);
        SceneFiles files(dir_.string());
        return world_.LoadSceneNow("Test", [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); },
                                   LoadSceneMode::Single, &error);
    }

    World world_;
    std::filesystem::path dir_;
};

TEST_F(SceneFileTest, EveryKindOfFieldLoadsAndReferencesResolveBeforeAwake) {
    std::string error;
    // The line starting with // lies inside the raw string, so it is part of the file: the test
    // also shows that a scene file may hold such comments. Target names B/C, which comes later in
    // the file than A.
    ASSERT_TRUE(Load(R"J({ "objects": [
      { "name": "A", "components": [ { "type": "Probe", "count": 3, "speed": 2.5, "on": true, "title": "hi",
          "offset": [1, 2, 3], "tint": "#ff000080", "mood": "Angry", "gear": -1, "slot": 255,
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
    // The colour ends in hex 80, which is 128, so alpha is 128/255, about 0.502.
    EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(p->mood, Mood::Angry);
    // Written as the number -1 in the file: an enum field takes a member's number as well as its
    // name.
    EXPECT_EQ(p->gear, Gear::Reverse);
    EXPECT_EQ(static_cast<int>(p->slot), 255);
    EXPECT_EQ(p->Target.get(), c);
    EXPECT_EQ(p->Partner.get(), b->GetComponent<Probe>());
    ASSERT_EQ(p->Points.size(), 2u);
    EXPECT_EQ(p->Points[1].get(), c);
    ASSERT_EQ(p->Steps.size(), 1u);
    EXPECT_EQ(p->Steps[0].Arrow.get(), c);
    // The value 1 means Target was already set when Awake ran, so references are resolved after
    // the build and before waking.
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
    ASSERT_TRUE(GetField(p, "slot", v, why));
    EXPECT_EQ(v, 255);
}

// References are looked up in one table per load; it answers as walking the lists would.
TEST_F(SceneFileTest, ReferencesToSharedNamesFindWhatAWalkFinds) {
    // The shared tail of the scene texts below. It also closes the objects list and the file, so
    // each text in front of it is left open and ends in a comma.
    const std::string others = R"J(
      { "name": "Twin", "tag": "first" },
      { "name": "Twin", "tag": "second", "children": [ { "name": "Eye" } ] },
      { "name": "P", "children": [ { "name": "C", "tag": "first" }, { "name": "C", "children": [ { "name": "D" } ] } ] } ] })J";
    std::string error;
    // Where siblings share a name, the first that has the rest of the path wins, at every
    // level: the first C has no D, so the second C's D is the one.
    ASSERT_TRUE(Load(R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "Target": "@P/C/D" } ] },)J" +
                         others, error)) << error;
    {
        // The block keeps this pointer from being used later on: the successful load further down
        // replaces the scene that owns the probe.
        auto* p = world_.activeScene()->FindPath("A")->GetComponent<Probe>();
        ASSERT_NE(p->Target.get(), nullptr);
        EXPECT_EQ(p->Target->name, "D");
        EXPECT_NE(p->Target->parent()->tag, "first");
    }
    // Neither C has an E, so going on to the second does not help and the reference is refused.
    // The message gives the whole reference path, not the part where the search ended.
    EXPECT_FALSE(Load(R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "Target": "@P/C/E" } ] },)J" +
                          others, error));
    EXPECT_NE(error.find("A: Probe.Target: no object \"P/C/E\""), std::string::npos) << error;
    ASSERT_TRUE(Load(R"J({ "objects": [
      { "name": "A", "components": [ { "type": "Probe", "Target": "@Twin/Eye", "Points": ["@Twin", "@P/C"] } ] },)J" +
                         others, error)) << error;
    auto* p = world_.activeScene()->FindPath("A")->GetComponent<Probe>();
    ASSERT_NE(p->Target.get(), nullptr);
    EXPECT_EQ(p->Target->parent()->tag, "second");  // the first twin has no eye: the next one is tried
    ASSERT_EQ(p->Points.size(), 2u);
    EXPECT_EQ(p->Points[0]->tag, "first");
    EXPECT_EQ(p->Points[1]->tag, "first");
    // Nothing stays indexed once the load is done: a new object is found by the walk.
    GameObject* late = world_.activeScene()->CreateObject("Late");
    EXPECT_EQ(world_.activeScene()->FindPath("Late"), late);
}

TEST_F(SceneFileTest, TemplatesBuildWithOverridesAndOwnReferences) {
    Write("templates/Car.json", R"J({ "name": "Car", "tag": "Player",
        "components": [ { "type": "Probe", "count": 1, "speed": 9, "Target": "@./Body" } ],
        "children": [ { "name": "Body", "position": [0, 1, 0] }, { "name": "Wheel" } ] })J");
    std::string error;
    // Children are matched by name. Body exists in the template, so the entry changes it (y goes
    // from 1 to 3); Flag does not, so it is added; Wheel is not mentioned and stays. The Probe
    // component is merged field by field in the same manner: count becomes 2, speed remains 9.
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
    // A float ends near 3.4e38 and a double near 1.797e308. So -1e39 and 1e300 fit a double but
    // not a float and are reported as beyond the float range, with the number printed anew, as in
    // 1e+300. 1.8e308 and 1e100000 do not even fit a double; their message quotes the text as the
    // file has it.
    const char* message;  // what the error must say (beside the file's path)
};

// Several whole numbers here would become acceptable if they were cut down. 4294967296 is 2 to the
// power 32: its low 32 bits are 0, which would be Calm for mood and a plain 0 for count, and its
// low 8 bits are 0 for slot, as are those of 256. 18446744073709551615 has all 64 bits set and
// would turn into -1, the member Reverse of gear. A check made after the conversion would let them
// through.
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
    // Integers past what the field holds are refused, not cut down to a member.
    {"enum past the long long range", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe",
        "gear": 18446744073709551615 } ] } ] })J", "A: Probe.gear: 18446744073709551615 is beyond the range of this enumeration"},
    {"enum past its width", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "slot": 256 } ] } ] })J",
     "A: Probe.slot: 256 is beyond the range of this enumeration"},
    {"enum past 32 bits", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "slot": 4294967296 } ] } ] })J",
     "A: Probe.slot: 4294967296 is beyond the range of this enumeration"},
    {"enum below zero for an unsigned one", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "slot": -1 } ] } ] })J",
     "A: Probe.slot: -1 is beyond the range of this enumeration"},
    {"enum number that is no member", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "mood": 4294967296 } ] } ] })J",
     "A: Probe.mood: 4294967296 is beyond the range of this enumeration"},
    {"int past 32 bits", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 4294967296 } ] } ] })J",
     "A: Probe.count: expected int, got 4294967296"},
    {"int past the long long range", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe",
        "count": 18446744073709551615 } ] } ] })J", "A: Probe.count: expected int, got 18446744073709551615"},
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
    {"huge number", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "speed": 1e100000 } ] } ] })J",
     "A: Probe.speed: 1e100000 is beyond the range of numbers"},
    // Numbers a double holds but a float does not would load as infinity.
    {"field beyond a float", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "speed": 1e300 } ] } ] })J",
     "A: Probe.speed: 1e+300 is beyond the float range"},
    {"vector beyond a float", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "offset": [0, -1e39, 0] } ] } ] })J",
     "A: Probe.offset: -1e+39 is beyond the float range"},
    {"position beyond a float", R"J({ "objects": [ { "name": "A", "position": [0, 1e300, 0] } ] })J",
     "A: position: 1e+300 is beyond the float range"},
    {"position beyond any number", R"J({ "objects": [ { "name": "A", "children": [
        { "name": "B", "position": [1.8e308, 0, 0] } ] } ] })J", "A/B: position[0]: 1.8e308 is beyond the range of numbers"},
    {"record field beyond any number", R"J({ "objects": [ { "name": "A", "components": [ { "type": "Probe",
        "Steps": [ { "label": "x" }, { "label": 1e999 } ] } ] } ] })J", "A: Probe.Steps[1].label: 1e999 is beyond the range of numbers"},
};

class BrokenSceneTest : public SceneFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, IsRefusedWithFileObjectAndFieldNamedAndNothingLoaded) {
    const BrokenCase& c = GetParam();
    // A scene that loaded before stays as it was.
    std::string error;
    // This scene is built in code and loads. The failing Single load must leave it in place, which
    // shows that the old scene is dropped only once the new one has been built.
    ASSERT_TRUE(world_.LoadSceneNow("Before", [](Scene& s, std::string&) { s.CreateObject("Keep"); return true; },
                                    LoadSceneMode::Single, &error));
    EXPECT_FALSE(Load(c.text, error)) << c.name;
    EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    ASSERT_EQ(world_.scenes().size(), 1u);
    EXPECT_EQ(world_.scenes()[0]->name(), "Before");
    EXPECT_NE(world_.scenes()[0]->FindPath("Keep"), nullptr);
}

// No name function is given, so gtest numbers the cases; c.name in the messages tells which row
// failed.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenSceneTest, ::testing::ValuesIn(kBroken));

// A refusal names the file that holds the fault (a template's, or the scene's where it
// overrides the template), the object's whole path in the scene and the field.
struct FaultPlaceCase {
    const char* name;
    // Written as templates/name.json before the scene loads. A case with nested templates lists
    // both files; one whose fault lies in the scene may list none.
    std::vector<std::pair<std::string, std::string>> templates;  // name, text
    const char* scene;
    const char* file;     // the file the message must begin with, under the content folder
    const char* message;  // what follows it
};

// The file blamed is the one that supplied the bad value, not the one that started the load. With
// Wheel setting on to true and Car overriding it with 3, Car.json is named; when Wheel itself
// holds the 3 and Car says nothing about it, Wheel.json is. The path comes from the scene in both
// cases: the instance's name replaces that of the template's root, so Wheel's Rim is reported as
// Car0/W1/Rim.
const FaultPlaceCase kFaultPlaces[] = {
    {"field of a template",
     {{"Car", R"J({ "name": "Car", "components": [ { "type": "Probe", "count": "three" } ] })J"}},
     R"J({ "objects": [ { "name": "Lot", "children": [ { "name": "Car0", "template": "Car" } ] } ] })J",
     "templates/Car.json", ": Lot/Car0: Probe.count: expected int"},
    {"field the scene overrides",
     {{"Car", R"J({ "name": "Car", "components": [ { "type": "Probe", "count": 1 } ] })J"}},
     R"J({ "objects": [ { "name": "Lot", "children": [ { "name": "Car0", "template": "Car",
         "components": [ { "type": "Probe", "count": "three" } ] } ] } ] })J",
     "scenes/Test.json", ": Lot/Car0: Probe.count: expected int"},
    {"field of a template's child",
     {{"Car", R"J({ "name": "Car", "children": [ { "name": "Body", "components": [ { "type": "Probe", "speed": "fast" } ] } ] })J"}},
     R"J({ "objects": [ { "name": "Lot", "children": [ { "name": "Car0", "template": "Car" } ] } ] })J",
     "templates/Car.json", ": Lot/Car0/Body: Probe.speed: expected float"},
    {"field of a template another template names",
     {{"Wheel", R"J({ "name": "Wheel", "children": [ { "name": "Rim", "components": [ { "type": "Probe", "on": 3 } ] } ] })J"},
      {"Car", R"J({ "name": "Car", "children": [ { "name": "W1", "template": "Wheel" } ] })J"}},
     R"J({ "objects": [ { "name": "Car0", "template": "Car" } ] })J",
     "templates/Wheel.json", ": Car0/W1/Rim: Probe.on: expected bool"},
    {"field a template overrides in the template it names",
     {{"Wheel", R"J({ "name": "Wheel", "children": [ { "name": "Rim", "components": [ { "type": "Probe", "on": true } ] } ] })J"},
      {"Car", R"J({ "name": "Car", "children": [ { "name": "W1", "template": "Wheel",
          "children": [ { "name": "Rim", "components": [ { "type": "Probe", "on": 3 } ] } ] } ] })J"}},
     R"J({ "objects": [ { "name": "Car0", "template": "Car" } ] })J",
     "templates/Car.json", ": Car0/W1/Rim: Probe.on: expected bool"},
    {"object member of a template",
     {{"Car", R"J({ "name": "Car", "tag": 5 })J"}},
     R"J({ "objects": [ { "name": "Lot", "children": [ { "name": "Car0", "template": "Car" } ] } ] })J",
     "templates/Car.json", ": Lot/Car0: tag: expected a string"},
    {"object member the scene overrides",
     {{"Car", R"J({ "name": "Car", "tag": "Player" })J"}},
     R"J({ "objects": [ { "name": "Car0", "template": "Car", "layer": 99 } ] })J",
     "scenes/Test.json", ": Car0: layer: expected a whole number 0 to 31"},
    {"unknown field of a template",
     {{"Car", R"J({ "name": "Car", "components": [ { "type": "Probe", "cnt": 1 } ] })J"}},
     R"J({ "objects": [ { "name": "Car0", "template": "Car" } ] })J",
     "templates/Car.json", ": Car0: Probe.cnt: unknown field"},
    {"unknown component of a template",
     {{"Car", R"J({ "name": "Car", "children": [ { "name": "Body", "components": [ { "type": "Nope" } ] } ] })J"}},
     R"J({ "objects": [ { "name": "Car0", "template": "Car" } ] })J",
     "templates/Car.json", ": Car0/Body: Nope: unknown component"},
    {"dangling reference in a template",
     {{"Car", R"J({ "name": "Car", "components": [ { "type": "Probe", "Target": "@./Nope" } ] })J"}},
     R"J({ "objects": [ { "name": "Lot", "children": [ { "name": "Car0", "template": "Car" } ] } ] })J",
     "templates/Car.json", ": Lot/Car0: Probe.Target: no object"},
    {"dangling reference in the scene",
     {},
     R"J({ "objects": [ { "name": "A", "children": [ { "name": "B", "components": [ { "type": "Probe", "Target": "@A/Nope" } ] } ] } ] })J",
     "scenes/Test.json", ": A/B: Probe.Target: no object"},
    {"bad name under a parent",
     {},
     R"J({ "objects": [ { "name": "Canvas", "children": [ { "name": "Gas:Btn" } ] } ] })J",
     "scenes/Test.json", ": Canvas/Gas:Btn: name: an object name holds no"},
    {"bad name of a template's child",
     {{"Car", R"J({ "name": "Car", "children": [ { "name": "Left/Door" } ] })J"}},
     R"J({ "objects": [ { "name": "Car0", "template": "Car" } ] })J",
     "templates/Car.json", ": Car0/Left/Door: name: an object name holds no"},
};

// gtest finds this by the type of its argument when it prints a case; without it the parameter
// would be shown as raw bytes.
void PrintTo(const FaultPlaceCase& c, std::ostream* os) { *os << c.name; }

class FaultPlaceTest : public SceneFileTest, public ::testing::WithParamInterface<FaultPlaceCase> {};

TEST_P(FaultPlaceTest, NamesTheFileThatHoldsTheFaultTheWholePathAndTheField) {
    const FaultPlaceCase& c = GetParam();
    for (const auto& [name, text] : c.templates) Write("templates/" + name + ".json", text);
    std::string error;
    EXPECT_FALSE(Load(c.scene, error));
    const std::string expected = (dir_ / c.file).string() + c.message;
    // rfind with start 0 can match only at the very beginning, so a result of 0 means that the
    // error starts with the expected text. Anything in front of the file's path fails the case.
    EXPECT_EQ(error.rfind(expected, 0), 0u) << c.name << "\n  got:  " << error << "\n  want: " << expected << "...";
    // A fault in a template must also name the scene that used it, since one template may serve
    // many scenes. For a fault in the scene itself nothing more is asked.
    if (std::string(c.file) != "scenes/Test.json") {
        EXPECT_NE(error.find("(used by " + (dir_ / "scenes/Test.json").string() + ")"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultPlaceTest, ::testing::ValuesIn(kFaultPlaces),
                         [](const auto& p) {
                             std::string n = p.param.name;
                             // Test names may hold letters, digits and underscores only, so "field
                             // of a template's child" becomes field_of_a_template_s_child. Two
                             // rows must not end up with the same name. The cast matters because
                             // isalnum is undefined for a negative char.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(SceneFileTest, DeepNestingIsRefusedNotOverflowed) {
    std::string deep = "{\"objects\": [";
    // The brackets are closed again in equal number, so the text is well-formed JSON and the
    // parser cannot refuse it for its syntax. A parser that calls itself once per level would need
    // 100,000 nested calls to read it.
    for (int i = 0; i < 100000; ++i) deep += "[";
    for (int i = 0; i < 100000; ++i) deep += "]";
    deep += "]}";
    std::string error;
    EXPECT_FALSE(Load(deep, error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

TEST_F(SceneFileTest, TemplateThatNamesItselfIsRefused) {
    // Expanding Loop asks for Loop again without end and adds no children on the way, so a limit
    // on nesting has to stop it; a limit on objects might not.
    Write("templates/Loop.json", R"J({ "name": "Loop", "template": "Loop" })J");
    std::string error;
    EXPECT_FALSE(Load(R"J({ "objects": [ { "name": "A", "template": "Loop" } ] })J", error));
    EXPECT_NE(error.find("nest deeper"), std::string::npos) << error;
}

TEST_F(SceneFileTest, InstantiatedTemplateLandsInTheActiveSceneAndWakes) {
    Write("templates/Pickup.json", R"J({ "name": "Pickup", "components": [ { "type": "Probe", "Target": "@./Glow" } ],
        "children": [ { "name": "Glow" } ] })J");
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [ { "name": "Root" } ] })J", error)) << error;
    // InstantiateTemplate takes a bare name and finds the file under the content folder, so this
    // has to come first. The fixture's own Load passes the folder directly and does not need it.
    SetContentDir(dir_.string());
    GameObject* g = InstantiateTemplate("Pickup");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->scene(), world_.activeScene());
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_EQ(g->GetComponent<Probe>()->awakeSawTarget, 1);
    // A missing template gives null and does not throw, so code that spawns has to check the
    // result.
    EXPECT_EQ(InstantiateTemplate("Missing"), nullptr);
}

TEST_F(SceneFileTest, CopyOfALiveObjectPointsIntoItselfAndKeepsOutsideReferences) {
    std::string error;
    // Target and the onClick binding point inside Car, Partner points outside. In the copy the
    // first two must follow to the copy's Body, and Partner must still be the one Probe on Other.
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

// A copy hands out a Ref in one step like every other finder (tests/engine/core/handle_test.cpp),
// and the copy outlives the object whose destroy comes after it.
TEST_F(SceneFileTest, ARefComesFromACopyInOneStep) {
    Ref made = GameObject::Create("car");
    // A live copy needs every component described: copy a plain object.
    Ref plain = GameObject::Create("plain");
    Ref copy = Instantiate(plain.get());
    static_assert(std::is_same_v<decltype(copy), Ref<GameObject>>);
    Ref<Transform> copiedTransform = copy->GetComponent<Transform>();

    ASSERT_TRUE(copy);
    EXPECT_NE(copy, plain);
    EXPECT_EQ(copiedTransform.get(), copy->transform());

    // Destruction is complete once a frame has passed, which is when made reads as empty; copy
    // must not be tied to the object that went.
    Destroy(made.get());
    world_.Frames(1);
    EXPECT_FALSE(made);
    EXPECT_TRUE(copy);
    EXPECT_TRUE(copiedTransform);
}

TEST_F(SceneFileTest, TemplateNamesHoldingANulByteAreRefusedBeforeAnyFileIsRead) {
    // A file without the .json ending that a cut-off name would reach.
    Write("templates/Secret", R"J({ "name": "Secret", "tag": "Leaked" })J");
    std::string error;
    // In a raw string the backslash sequence stays as six characters, and the JSON parser turns it
    // into a NUL byte. The name is then "Secret" plus NUL; a system call that takes a C string
    // would stop at the NUL, drop the .json ending and open the file written above. The error must
    // show the byte in escaped form.
    EXPECT_FALSE(Load(R"J({ "objects": [ { "name": "A", "template": "Secret\u0000" } ] })J", error));
    EXPECT_NE(error.find("A: template: bad template name \"Secret\\u0000\""), std::string::npos) << error;
}

// A child that overrides a template's own child and names a template: the same template it
// was made from merges as any override; another one cannot be applied without dropping what
// the outer template said about that child, so it is refused.
TEST_F(SceneFileTest, TemplateNamedOnAnOverridingChildIsAppliedOrRefused) {
    // Car's child FL is made from Wheel and Body is a plain child, which gives the two starting
    // points the cases override. Each layer sets something different: Wheel the count, Car the
    // position, the override the speed, so the merged result shows whether all of them survived.
    Write("templates/Wheel.json", R"J({ "name": "Wheel", "components": [ { "type": "Probe", "count": 4 } ],
        "children": [ { "name": "Rim" } ] })J");
    Write("templates/SportWheel.json", R"J({ "name": "SportWheel", "children": [ { "name": "Spokes" } ] })J");
    Write("templates/Car.json", R"J({ "name": "Car", "children": [
        { "name": "FL", "template": "Wheel", "position": [1, 0, 1] },
        { "name": "Body", "components": [ { "type": "Probe", "count": 1 } ] } ] })J");
    struct Case {
        const char* name;
        const char* child;
        const char* message;  // null: loads
    };
    const Case cases[] = {
        {"the same template", R"J({ "name": "FL", "template": "Wheel", "components": [ { "type": "Probe", "speed": 2 } ] })J",
         nullptr},
        {"another template", R"J({ "name": "FL", "template": "SportWheel" })J",
         "Car0/FL: template: \"SportWheel\" cannot replace \"Wheel\""},
        {"a template on a plain child", R"J({ "name": "Body", "template": "Wheel" })J",
         "Car0/Body: template: \"Wheel\" cannot be applied"},
        {"a missing template", R"J({ "name": "Body", "template": "Nope" })J", "Car0/Body: template: no template \"Nope\""},
        {"not a name", R"J({ "name": "FL", "template": 3 })J", "Car0/FL: template: expected a template name"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The case's child goes into an instance of Car, so a name that matches one of Car's
        // children is an override and not a new object.
        bool ok = Load(std::string(R"J({ "objects": [ { "name": "Car0", "template": "Car", "children": [ )J") + c.child +
                           " ] } ] }",
                       error);
        if (!c.message) {
            ASSERT_TRUE(ok) << c.name << ": " << error;
            GameObject* fl = world_.activeScene()->FindPath("Car0/FL");
            ASSERT_NE(fl, nullptr);
            EXPECT_EQ(fl->GetComponent<Probe>()->count, 4) << c.name;       // from the wheel
            EXPECT_FLOAT_EQ(fl->GetComponent<Probe>()->speed, 2) << c.name;  // from the override
            EXPECT_FLOAT_EQ(fl->transform()->localPosition().x, 1) << c.name;  // from the car
            EXPECT_NE(fl->FindChild("Rim"), nullptr) << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        }
    }
}

// Templates that fan out: nine levels of four children would make 349,525 objects from a few
// hundred bytes. The file is refused once it passes the cap, before the objects are made.
TEST_F(SceneFileTest, TemplatesThatFanOutAreCappedWithAMessage) {
    const int levels = 10;
    for (int i = 0; i < levels; ++i) {
        std::string kids;
        // The last level has no children, so the chain ends and the count of objects is what the
        // load trips over, not endless nesting.
        if (i + 1 < levels)
            for (int k = 0; k < 4; ++k)
                kids += std::string(k ? ", " : "") + "{ \"name\": \"K" + std::to_string(k) + "\", \"template\": \"L" +
                        std::to_string(i + 1) + "\" }";
        Write("templates/L" + std::to_string(i) + ".json",
              "{ \"name\": \"L" + std::to_string(i) + "\", \"children\": [" + kids + "] }");
    }
    std::string error;
    EXPECT_FALSE(Load(R"J({ "objects": [ { "name": "Tree", "template": "L0" } ] })J", error));
    EXPECT_NE(error.find("makes more than " + std::to_string(SceneFiles::kMaxObjects) + " objects"), std::string::npos)
        << error;
}

TEST_F(SceneFileTest, ObjectCapCountsEveryObjectTheFileMakesOnce) {
    Write("templates/Pair.json", R"J({ "name": "Pair", "children": [ { "name": "L" }, { "name": "R" } ] })J");
    // The pair (3), an override of one of its children (no new object), a new child (1), a root (1).
    const std::string five = R"J({ "name": "P", "template": "Pair", "children": [ { "name": "L", "tag": "x" },
        { "name": "Extra" } ] }, { "name": "B" })J";
    // The second argument lowers the cap to 5, so that a handful of objects reaches it.
    // BuildSceneFile is called directly on a Scene here, without a load through the world.
    SceneFiles files(dir_.string(), 5);
    Scene scene("Cap");
    std::string error;
    // Exactly 5 objects pass: the cap is the largest number allowed, not the first refused.
    // Counting the override of L as an object would make 6 and fail.
    EXPECT_TRUE(files.BuildSceneFile(Write("scenes/Five.json", "{ \"objects\": [" + five + "] }"), scene, error)) << error;
    Scene scene2("Cap");
    EXPECT_FALSE(files.BuildSceneFile(Write("scenes/Six.json", "{ \"objects\": [" + five + ", { \"name\": \"C\" } ] }"),
                                      scene2, error));
    // C is the sixth object, and the error names it as the place where the count went over.
    EXPECT_NE(error.find("Six.json: C: the file makes more than 5 objects"), std::string::npos) << error;
}

// Spawning reads the template once; a file that changes on disk is read again.
TEST_F(SceneFileTest, InstantiatedTemplateIsReadOnceAndAgainWhenItsFileChanges) {
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [ { "name": "Root" } ] })J", error)) << error;
    SetContentDir(dir_.string());
    std::string path = Write("templates/Coin.json", R"J({ "name": "Coin", "components": [ { "type": "Probe", "count": 1 } ] })J");
    // Taken before the first use, so it can be put back after the file is rewritten. The texts
    // differ in one digit and have equal length, which leaves the time stamp as the outward sign
    // of a change.
    auto stamp = std::filesystem::last_write_time(path);
    ASSERT_NE(InstantiateTemplate("Coin"), nullptr);
    // The same length and the same stamp: taken for the file already read.
    Write("templates/Coin.json", R"J({ "name": "Coin", "components": [ { "type": "Probe", "count": 2 } ] })J");
    std::filesystem::last_write_time(path, stamp);
    world_.Frames(1);  // files are looked at again once a frame
    GameObject* second = InstantiateTemplate("Coin");
    ASSERT_NE(second, nullptr);
    // The count is 1 although the file now says 2: with length and stamp unchanged the earlier
    // reading is used.
    EXPECT_EQ(second->GetComponent<Probe>()->count, 1);
    // A new stamp: read again.
    std::filesystem::last_write_time(path, stamp + std::chrono::seconds(5));
    EXPECT_EQ(InstantiateTemplate("Coin")->GetComponent<Probe>()->count, 1);  // not within the same frame
    world_.Frames(1);
    GameObject* third = InstantiateTemplate("Coin");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetComponent<Probe>()->count, 2);
    // A template that another one names is followed too.
    Write("templates/Purse.json", R"J({ "name": "Purse", "children": [ { "name": "C", "template": "Coin" } ] })J");
    ASSERT_EQ(InstantiateTemplate("Purse")->FindChild("C")->GetComponent<Probe>()->count, 2);
    Write("templates/Coin.json", R"J({ "name": "Coin", "components": [ { "type": "Probe", "count": 3 } ] })J");
    // Five seconds past the stamp set before, so the two differ whatever the clock says. Coin is
    // not asked for by name afterwards: its change has to reach Purse, whose own file is
    // untouched.
    std::filesystem::last_write_time(path, stamp + std::chrono::seconds(10));
    world_.Frames(1);
    EXPECT_EQ(InstantiateTemplate("Purse")->FindChild("C")->GetComponent<Probe>()->count, 3);
}

// A component made in code and never described has no fields a copy could be built from.
class Unlisted : public Component {};

TEST_F(SceneFileTest, CopyOfAnObjectWithAnUndescribedComponentIsRefusedNotCutShort) {
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [ { "name": "Car", "components": [ { "type": "Probe" } ],
        "children": [ { "name": "Body" } ] } ] })J", error)) << error;
    GameObject* car = world_.activeScene()->FindPath("Car");
    // Put on the child and not on Car itself, so the check must look below the object being
    // copied. It is added in code because Unlisted is not registered and a scene file could not
    // name it.
    car->FindChild("Body")->AddComponent<Unlisted>();
    Debug::ClearHistory();
    EXPECT_EQ(Instantiate(car), nullptr);
    EXPECT_TRUE(Debug::HistoryContains("Car cannot be copied: Car/Body has a component Unlisted that is not described"));
    // Car is still the one root: a refused copy leaves no partial object behind.
    EXPECT_EQ(world_.activeScene()->roots().size(), 1u);
}
}  // namespace
}  // namespace zk
