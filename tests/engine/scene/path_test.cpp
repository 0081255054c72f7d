// The path language: one set of rules for GameObject::Find, Scene::FindPath, scene-file
// references, SetField and the accessors scripts use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/gameobject.h"
#include "engine/scene/describe.h"
#include "engine/scene/path.h"
#include "engine/scene/scene_file.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

// Builds one small scene plus a persistent object and checks that different ways of naming
// something by text agree: bare paths, "@" references, references inside a scene file, and
// expressions that go on into fields, list elements and operations. The fixture keeps pointers to
// the objects it made, and the tests compare what a lookup returns with those pointers. Tables of
// cases cover the path rules and the refusals, a refusal being matched by a part of its message.
// PathProbe and its Leg records supply the fields that expressions walk through.
struct Leg {
    std::string label;
    Ref<GameObject> Arrow;
    static void Describe(Schema<Leg>& s) { s.Field("label", &Leg::label).Field("Arrow", &Leg::Arrow); }
};

class PathProbe : public Component {
public:
    Ref<GameObject> Target;
    std::vector<int> counts;
    std::vector<Leg> legs;
    int added = 0;
    void Add(int n) { added += n; }
    // Returns a copy, so a write to levels[2] cannot reach levels_ through it. The new element has
    // to go into a whole list that is then handed to SetLevels.
    std::vector<int> levels() const { return levels_; }
    void SetLevels(std::vector<int> v) { levels_ = std::move(v); }
    static void Describe(Schema<PathProbe>& s) {
        s.Field("Target", &PathProbe::Target)
         .Field("counts", &PathProbe::counts)
         .Field("legs", &PathProbe::legs)
         .Property<std::vector<int>>("levels", &PathProbe::levels, &PathProbe::SetLevels)
         .Op("Add", &PathProbe::Add);
    }

private:
    std::vector<int> levels_{1, 2, 3};
};

// Main:       Crates/CrateA/Top, Top, Canvas/Panel(hidden)/Resume, Other/Resume, Twin/A, Twin/B
// persistent: Music/Track
class Paths : public coretest::WorldTest {
protected:
    void SetUp() override {
        // The fixture is built anew for each test but the registry lasts for the whole process, so
        // the flag limits PathProbe to one registration.
        static bool registered = false;
        if (!registered) TypeRegistry::Get().Register<PathProbe>("PathProbe");
        registered = true;
        ASSERT_TRUE(world.LoadSceneNow("Main", [this](Scene& s, std::string&) {
            auto* crates = s.CreateObject("Crates");
            nestedTop = s.CreateObject("Top", s.CreateObject("CrateA", crates));
            rootTop = s.CreateObject("Top");
            auto* canvas = s.CreateObject("Canvas");
            panel = s.CreateObject("Panel", canvas);
            hiddenResume = s.CreateObject("Resume", panel);
            // Panel alone is switched off. The Resume below it is hidden through its parent, which
            // is what separates the found and shownOnly columns of the table.
            panel->SetActive(false);
            shownResume = s.CreateObject("Resume", s.CreateObject("Other"));
            // Two roots are named Twin, the first with A and the second with B, so Twin/B can be
            // found only by going on to the next root of the same name.
            s.CreateObject("A", s.CreateObject("Twin"));
            twinB = s.CreateObject("B", s.CreateObject("Twin"));
            // The one PathProbe in the scene, which gives "@*:PathProbe" and "*:PathProbe.counts"
            // a single possible answer.
            probe = rootTop->AddComponent<PathProbe>();
            return true;
        }, LoadSceneMode::Single));
        // Kept in the persistent scene, so it survives the Single load in the scene-file test and
        // its pointer can still be compared there.
        track = world.persistentScene().CreateObject("Track", world.persistentScene().CreateObject("Music"));
    }

    // The case table is a constant built before any object exists, so its rows hold labels that
    // are turned into pointers here. The empty label falls through to nullptr, the expected result
    // for a path that finds nothing; a misspelt label does the same.
    GameObject* Named(const std::string& label) {
        if (label == "nestedTop") return nestedTop;
        if (label == "rootTop") return rootTop;
        if (label == "hiddenResume") return hiddenResume;
        if (label == "shownResume") return shownResume;
        if (label == "panel") return panel;
        if (label == "twinB") return twinB;
        if (label == "track") return track;
        if (label == "crateA") return nestedTop->parent();
        return nullptr;
    }

    GameObject *nestedTop = nullptr, *rootTop = nullptr, *panel = nullptr, *hiddenResume = nullptr,
               *shownResume = nullptr, *twinB = nullptr, *track = nullptr;
    PathProbe* probe = nullptr;
};

struct ObjectCase {
    const char* path;
    const char* found;      // label of the object found, "" for none
    const char* shownOnly;  // what GameObject::Find (shown objects only) finds
};

// Order matters in several rows. For "Top" the root is taken although Crates/CrateA/Top comes
// earlier in a depth-first walk. For "Resume" no root has the name, so the walk goes through
// Crates, Top and Canvas and meets the hidden one first; GameObject::Find passes over it and ends
// at Other/Resume.
const ObjectCase kObjects[] = {
    {"Top", "rootTop", "rootTop"},                  // a root of the name first...
    {"CrateA", "crateA", "crateA"},                 // ...else the first of the name, depth first
    {"/Top", "rootTop", "rootTop"},                 // "/Name" is the root only
    {"/CrateA", "", ""},
    {"Crates/CrateA/Top", "nestedTop", "nestedTop"},
    {"/Crates/CrateA/Top", "nestedTop", "nestedTop"},
    {"CrateA/Top", "", ""},                          // a path starts at a root
    {"Resume", "hiddenResume", "shownResume"},       // roots in order; hidden ones only for scripts and files
    {"Canvas/Panel/Resume", "hiddenResume", ""},
    {"Panel", "panel", ""},
    {"Twin/B", "twinB", "twinB"},                    // the second Twin is the one with a B
    {"Track", "track", "track"},                     // the persistent scene is searched last
    {"Music/Track", "track", "track"},
    {"Crates//Top", "", ""},
    {"Crates/", "", ""},
    {"", "", ""},
    {".", "", ""},                                   // no base outside a template
    {"*", "", ""},
};

TEST_F(Paths, ObjectsAreFoundByOneRuleEverywhere) {
    for (const ObjectCase& c : kObjects) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_EQ(FindObject(c.path, PathScope::Loaded(), &why), Named(c.found)) << why;
        EXPECT_EQ(GameObject::Find(c.path), Named(c.shownOnly));
        // A lookup in one scene follows the same rule.
        if (Named(c.found) && Named(c.found)->scene() == world.activeScene()) {
            // Track lives in the persistent scene, so it and the paths that find nothing are left
            // out of this comparison.
            EXPECT_EQ(world.activeScene()->FindPath(c.path), Named(c.found));
        }
        if (!Named(c.found)) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST_F(Paths, RelativePathsStartAtTheBase) {
    GameObject* crates = rootTop->scene()->roots()[0].get();
    PathScope below;
    below.base = crates;
    EXPECT_EQ(FindObject(".", below), crates);
    EXPECT_EQ(FindObject("./CrateA/Top", below), nestedTop);
    EXPECT_EQ(FindObject("./Top", below), nullptr);  // exact: Top is not a child of Crates
    EXPECT_EQ(crates->FindChild("CrateA/Top"), nestedTop);
    EXPECT_EQ(crates->transform()->Find("CrateA/Top"), nestedTop->transform());
    // An empty path means the object itself here, whereas FindObject in the table above finds
    // nothing for it.
    EXPECT_EQ(crates->FindChild(""), crates);
    EXPECT_EQ(panel->parent()->FindChild("Panel/Resume"), hiddenResume);  // hidden ones too
}

TEST_F(Paths, ReferencesNameObjectsAndComponentsAndReadBackTheSame) {
    struct Case {
        const char* ref;
        Object* want;
        const char* why;  // part of the refusal
    };
    const Case cases[] = {
        {"@Top", rootTop, ""},
        {"@Top:GameObject", rootTop, ""},
        {"@Top:Transform", rootTop->transform(), ""},
        {"@Crates/CrateA/Top:Transform", nestedTop->transform(), ""},
        {"@*:PathProbe", probe, ""},
        {"@Top:Wheel", nullptr, "no component type \"Wheel\""},
        {"@Crates:PathProbe", nullptr, "\"Crates\" has no component PathProbe"},
        {"@Nowhere", nullptr, "no object \"Nowhere\""},
        {"Top", nullptr, "is not a reference"},
        {"@Top:PathProbe:Transform", nullptr, "is not a reference"},
        {"@*", nullptr, "needs a component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        std::string why;
        EXPECT_EQ(FindReference(c.ref, PathScope::Loaded(), why), c.want);
        // Rows that should succeed have an empty text, and find("") gives 0 on any string, so this
        // line puts refusals alone to the test.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        if (c.want) {
            // Round trip: the text made for the object must lead back to that same object, even
            // for the nested Top, whose short name alone would give the root.
            EXPECT_EQ(FindReference(RefText(c.want), PathScope::Loaded(), why), c.want);
        }
    }
}

// "@Top" in a scene file, in SetField and in a script's `set` is the root Top; a name only
// nested objects carry still finds the first of them.
TEST_F(Paths, SceneFileAndCodeReadAReferenceAlike) {
    std::string why;
    ASSERT_TRUE(SetField(probe, "Target", "@Top", why)) << why;
    EXPECT_EQ(probe->Target.get(), rootTop);
    ASSERT_TRUE(SetField(probe, "Target", "@CrateA", why)) << why;
    EXPECT_EQ(probe->Target.get(), nestedTop->parent());

    auto dir = std::filesystem::temp_directory_path() / ("zk_paths_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before the file is read.
    std::ofstream(dir / "scenes" / "Refs.json") << R"J({ "objects": [
        { "name": "Crates", "children": [ { "name": "Top", "children": [ { "name": "Lid" } ] } ] },
        { "name": "Top" },
        { "name": "Holder", "components": [ { "type": "PathProbe", "Target": "@Top",
            "legs": [ { "label": "deep", "Arrow": "@Lid" }, { "label": "music", "Arrow": "@Music/Track" } ] } ] }
    ] })J";
    SceneFiles files(dir.string());
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("Refs", [&](Scene& s, std::string& e) {
        return files.BuildSceneFile((dir / "scenes" / "Refs.json").string(), s, e);
    }, LoadSceneMode::Single, &error)) << error;
    auto* held = GameObject::Find("Holder")->GetComponent<PathProbe>();
    // The file's roots are Crates, Top, Holder, so roots()[1] is the root Top; a plain depth-first
    // search would have given the Top inside Crates.
    EXPECT_EQ(held->Target.get(), world.activeScene()->roots()[1].get());
    EXPECT_EQ(PathOf(held->legs[0].Arrow.get()), "Crates/Top/Lid");
    EXPECT_EQ(held->legs[1].Arrow.get(), track);  // the persistent scene is searched after the file's own

    // Now the one Top is nested. "@Top" would still find it, but the leading slash asks for a
    // root, so the check must fail.
    std::ofstream(dir / "scenes" / "Refs.json") << R"J({ "objects": [
        { "name": "Crates", "children": [ { "name": "Top" } ] },
        { "name": "Holder", "components": [ { "type": "PathProbe", "Target": "@/Top" } ] } ] })J";
    EXPECT_FALSE(files.CheckSceneFile((dir / "scenes" / "Refs.json").string(), error));
    EXPECT_NE(error.find("no object \"/Top\""), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST_F(Paths, AccessorsReadAndWriteInsideValues) {
    probe->Target = Ref<GameObject>(nestedTop);
    probe->counts = {4, 5, 6};
    probe->legs = {Leg{"first", Ref<GameObject>(track)}};
    PathScope scope = PathScope::Loaded();
    auto read = [&](const char* expr) {
        Place p;
        std::string why;
        EXPECT_TRUE(FindPlace(expr, scope, p, why)) << expr << ": " << why;
        Json v;
        EXPECT_TRUE(p.Read(v, why)) << expr << ": " << why;
        return v;
    };
    // Returns nothing, which ASSERT_TRUE needs because it leaves with a bare return; read returns
    // a Json and has to use EXPECT_TRUE.
    auto write = [&](const char* expr, const Json& v) {
        Place p;
        std::string why;
        ASSERT_TRUE(FindPlace(expr, scope, p, why)) << expr << ": " << why;
        EXPECT_TRUE(p.Write(v, scope, why)) << expr << ": " << why;
    };

    write("Top:Transform.localPosition", Json::array({1, 2, 3}));
    write("Top:Transform.localPosition.y", 7);  // one part of a value set whole
    EXPECT_EQ(rootTop->transform()->localPosition(), Vector3(1, 7, 3));
    write("Top:PathProbe.counts[1]", 50);
    EXPECT_EQ(probe->counts, (std::vector<int>{4, 50, 6}));
    write("Top:PathProbe.levels[2]", 30);  // inside a property: the rest of it stays
    EXPECT_EQ(probe->levels(), (std::vector<int>{1, 2, 30}));
    write("Top:PathProbe.legs[0].label", "renamed");
    EXPECT_EQ(probe->legs[0].label, "renamed");

    EXPECT_EQ(read("Top"), "@Top");
    EXPECT_EQ(read("Top:PathProbe"), "@Top:PathProbe");
    EXPECT_EQ(read("Top:PathProbe.Target"), "@Crates/CrateA/Top");
    // Through a reference: its object's fields, then on to its components.
    EXPECT_EQ(read("Top:PathProbe.Target.name"), "Top");
    EXPECT_EQ(read("Top:PathProbe.legs[0].Arrow:Transform.localPosition.x"), 0.0);
    // The colon after a reference goes on from the object it points to, so this moves the nested
    // Top and not the root that holds the probe.
    write("Top:PathProbe.Target:Transform.localPosition.x", 9);
    EXPECT_FLOAT_EQ(nestedTop->transform()->localPosition().x, 9.0f);
    // Comes after the reads and writes through Target, since it points Target at another object.
    write("Top:PathProbe.Target", "@Twin/B");
    EXPECT_EQ(probe->Target.get(), twinB);
    EXPECT_EQ(read("*:PathProbe.counts"), Json::array({4, 50, 6}));
}

TEST_F(Paths, OperationsAndMissingPartsAreNamedForWhatTheyAre) {
    Place p;
    std::string why;
    ASSERT_TRUE(FindPlace("Top:PathProbe.Add", PathScope::Loaded(), p, why, PlaceFor::Operation)) << why;
    ASSERT_TRUE(p.IsOperation());
    Json result;
    ASSERT_TRUE(p.Call(3, result, why)) << why;
    EXPECT_EQ(probe->added, 3);

    struct Case {
        const char* expr;
        PlaceFor purpose;
        const char* why;
    };
    // The probe is as the fixture left it: counts has no elements, which puts index 9 out of
    // range, and Target is unset, which makes both paths through it stop with "is empty".
    const Case refused[] = {
        {"Top:PathProbe.Explode", PlaceFor::Operation, "no operation \"Explode\" on PathProbe"},
        {"Top:GameObject.Explode", PlaceFor::Operation, "no operation \"Explode\" on GameObject"},
        {"Top:PathProbe.colour", PlaceFor::Value, "no field \"colour\" on PathProbe"},
        {"Top:PathProbe.Add", PlaceFor::Value, "\"Add\" is an operation of PathProbe, not a field"},
        {"Top:Wheel.speed", PlaceFor::Value, "no component type \"Wheel\""},
        {"Nowhere:Transform.position", PlaceFor::Value, "no object \"Nowhere\""},
        {"Top:PathProbe.counts[9]", PlaceFor::Value, "out of range"},
        {"Top:PathProbe.counts[x]", PlaceFor::Value, "bad index"},
        {"Top:PathProbe.Target.name", PlaceFor::Value, "is empty"},
        {"Top:PathProbe.Target:Transform", PlaceFor::Value, "is empty"},
        {"Top:", PlaceFor::Value, "component name is missing"},
        {"*:Transform.x", PlaceFor::Value, "no field \"x\" on Transform"},
        {"Top:Transform.localPosition.q", PlaceFor::Value, "no member \"q\""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.expr);
        Place q;
        // The cases share why, so it is emptied first; otherwise a message left by the row before
        // could satisfy the search below.
        why.clear();
        EXPECT_FALSE(FindPlace(c.expr, PathScope::Loaded(), q, why, c.purpose));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace zk
