// The schema and its registry: const operations, names that may be described once only,
// entries that outlive a second registration, `enabled` on every component, read-only fields.
#include <gtest/gtest.h>

#include "engine/core/gameobject.h"
#include "engine/scene/describe.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

// Registers small components with TypeRegistry and then uses them by name, through CallOp,
// GetField, SetField and an Event bound from text. Gauge is the sound type; the ones after it each
// clash with a name already described and must be turned away with a SchemaError, while NewGauge
// exists to take over Gauge's name. The registry is reached through TypeRegistry::Get() and
// outlives a single test, so the fixture registers Gauge again before each one, and the test that
// hands its name to another type gives it back at the end.
class Gauge : public Component {
public:
    float level = 0.25f;
    std::string label = "fuel";
    int taps = 0;
    float Level() const { return level; }
    bool IsCalled(std::string name) const { return name == label; }
    void Tap() { ++taps; }
    static void Describe(Schema<Gauge>& s) {
        s.Field("level", &Gauge::level)
         .Field("label", &Gauge::label)
         .Op("Level", &Gauge::Level)
         .Op("IsCalled", &Gauge::IsCalled)
         .Op("Tap", &Gauge::Tap);
    }
};

// Types that describe one name twice, each its own way.
class TwoFields : public Component {
public:
    int a = 0, b = 0;
    static void Describe(Schema<TwoFields>& s) { s.Field("speed", &TwoFields::a).Field("speed", &TwoFields::b); }
};
class TwoOps : public Component {
public:
    void A() {}
    void B() {}
    static void Describe(Schema<TwoOps>& s) { s.Op("Go", &TwoOps::A).Op("Go", &TwoOps::B); }
};
class FieldAndOp : public Component {
public:
    int go = 0;
    void Go() {}
    static void Describe(Schema<FieldAndOp>& s) { s.Field("Go", &FieldAndOp::go).Op("Go", &FieldAndOp::Go); }
};
class OwnEnabled : public Component {
public:
    bool on = true;
    static void Describe(Schema<OwnEnabled>& s) { s.Field("enabled", &OwnEnabled::on); }
};
class InheritsTwice : public Gauge {
public:
    float other = 0;
    static void Describe(Schema<InheritsTwice>& s) {
        // Inherit brings in Gauge's level, so the second "level" clashes although it points at a
        // different C++ member, other. The check has to compare described names, inherited ones
        // included, and not member pointers.
        s.Inherit<Gauge>().Field("level", &InheritsTwice::other);
    }
};
// Another C++ type that takes the name "Gauge" later.
class NewGauge : public Component {
public:
    // This Tap is a lambda that touches nothing, so the count of taps tells which operation a
    // binding reached: it rises for Gauge's Tap and would stand still for this one.
    static void Describe(Schema<NewGauge>& s) { s.Op("Tap", ArgKind::None, [](NewGauge&, const Json&) { return Json(); }); }
};

class DescribeTest : public coretest::WorldTest {
protected:
    void SetUp() override { TypeRegistry::Get().Register<Gauge>("Gauge"); }
};

TEST_F(DescribeTest, ConstOperationsAreCalledLikeOthers) {
    auto* g = GameObject::Create("Dash")->AddComponent<Gauge>();
    Json result;
    std::string why;
    ASSERT_TRUE(CallOp(g, "Level", Json(), result, why)) << why;
    EXPECT_FLOAT_EQ(result.get<float>(), 0.25f);
    ASSERT_TRUE(CallOp(g, "IsCalled", "fuel", result, why)) << why;
    EXPECT_EQ(result, true);
    ASSERT_TRUE(CallOp(g, "IsCalled", "speed", result, why)) << why;
    EXPECT_EQ(result, false);
}

TEST_F(DescribeTest, ANameDescribedTwiceIsRefusedAtRegistration) {
    struct Case {
        const char* typeName;
        // A lambda without captures converts to a plain function pointer, which lets each row
        // carry a Register call for a different template argument.
        void (*reg)(TypeRegistry&);
        const char* message;
    };
    const Case cases[] = {
        {"TwoFields", [](TypeRegistry& r) { r.Register<TwoFields>("TwoFields"); }, "TwoFields: field \"speed\" is described twice"},
        {"TwoOps", [](TypeRegistry& r) { r.Register<TwoOps>("TwoOps"); }, "TwoOps: operation \"Go\" is described twice"},
        {"FieldAndOp", [](TypeRegistry& r) { r.Register<FieldAndOp>("FieldAndOp"); }, "FieldAndOp: name \"Go\" is described twice"},
        // `enabled` comes with every component; a type does not list it again.
        {"OwnEnabled", [](TypeRegistry& r) { r.Register<OwnEnabled>("OwnEnabled"); }, "OwnEnabled: field \"enabled\" is described twice"},
        {"InheritsTwice", [](TypeRegistry& r) { r.Register<InheritsTwice>("InheritsTwice"); }, "InheritsTwice: field \"level\" is described twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        try {
            c.reg(TypeRegistry::Get());
            // Reached only when Register returned without throwing; without this line a type that
            // was wrongly accepted would get as far as the Find below.
            ADD_FAILURE() << "registered";
        } catch (const SchemaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(TypeRegistry::Get().Find(c.typeName), nullptr);  // nothing half-registered stays
    }
}

TEST_F(DescribeTest, RegisteringAgainLeavesBindingsWorking) {
    auto* g = GameObject::Create("Dash")->AddComponent<Gauge>();
    const ComponentType* before = TypeRegistry::Get().Find("Gauge");
    Event onClick;
    LoadContext ctx;
    ctx.resolve = [](std::string_view ref, std::string& why) { return FindReference(ref, PathScope::Loaded(), why); };
    std::string why;
    // The text becomes a binding here, while "Gauge" still means the first entry; the
    // registrations below must not disturb it. ctx.resolve supplies the lookup for the reference
    // part of the text.
    ASSERT_TRUE(EventType()->Set(&onClick, Json::array({"@Dash:Gauge.Tap"}), ctx, why)) << why;

    TypeRegistry::Get().Register<Gauge>("Gauge");  // the same type again: the same entry
    EXPECT_EQ(TypeRegistry::Get().Find("Gauge"), before);
    onClick.Invoke();
    EXPECT_EQ(g->taps, 1);

    // A different type takes the name; what was bound before still calls the old operation.
    TypeRegistry::Get().Register<NewGauge>("Gauge");
    EXPECT_NE(TypeRegistry::Get().Find("Gauge"), before);
    onClick.Invoke();
    EXPECT_EQ(g->taps, 2);
    // Gives the name back to Gauge, whose component g is still alive, and checks that the type
    // found from the object carries that name.
    TypeRegistry::Get().Register<Gauge>("Gauge");
    EXPECT_EQ(TypeRegistry::Get().Of(*g)->name, "Gauge");
}

TEST_F(DescribeTest, EveryComponentHasEnabledAndReadOnlyFieldsRefuseWrites) {
    GameObject* o = GameObject::Create("Dash");
    auto* g = o->AddComponent<Gauge>();
    std::string why;
    ASSERT_TRUE(SetField(g, "enabled", false, why)) << why;
    EXPECT_FALSE(g->enabled());
    Json v;
    ASSERT_TRUE(GetField(g, "enabled", v, why));
    EXPECT_EQ(v, false);

    // A transform is never switched off; a read-only field says so instead of ignoring the write.
    EXPECT_FALSE(SetField(o->transform(), "enabled", false, why));
    EXPECT_EQ(why, "read-only");
    EXPECT_TRUE(o->transform()->enabled());
    EXPECT_FALSE(SetField(o->transform(), "forward", Json::array({1, 0, 0}), why));
    EXPECT_EQ(why, "read-only");
    // The same rule holds for a field of the object itself: the write is refused and the object
    // stays active.
    EXPECT_FALSE(SetField(o, "activeInHierarchy", false, why));
    EXPECT_TRUE(o->activeInHierarchy());
}

}  // namespace
}  // namespace zk
