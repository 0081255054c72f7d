// The flight HUD: its layout and captions by flyer id and mode, and the per-frame read-outs.
#include <string>

#include "flight/models/aircraft_flying_system.h"
#include "flight/models/creature_flying_system.h"
#include "flight/models/flying_vehicle_flying_system.h"
#include "flight/models/glider_flying_system.h"
#include "flight/models/helicopter_flying_system.h"
#include "flight/models/humanoid_aircraft_flying_system.h"
#include "tests/flight/flight_test_util.h"

namespace zk::flighttest {
namespace {

class HudTest : public FlightSceneTest {
protected:
    // The fixture's HUD, with a recording flyer (and the flight model of its kind) for `id`.
    RecordingFlyer* Possess(int id) {
        // LoadScene has to come first, since manager is null before it. The new flyer takes over
        // the manager's reference for its id; the scene's own flyer stays in the world, merely no
        // longer referred to from that slot.
        GameObject* g = GameObject::Create("Flyer");
        auto* f = g->AddComponent<RecordingFlyer>();
        // The read-outs come from the flight model, so its type has to fit the id: 7 gets the same
        // HelicopterFlyingSystem as 6, 11 a GliderFlyingSystem, and 0 none.
        if (id >= 1 && id <= 3) g->AddComponent<CreatureFlyingSystem>();
        else if (id == 4 || id == 5) g->AddComponent<AircraftFlyingSystem>();
        else if (id == 6 || id == 7) g->AddComponent<HelicopterFlyingSystem>();
        else if (id == 8) g->AddComponent<FlyingVehicleFlyingSystem>();
        else if (id == 9) g->AddComponent<HumanoidAircraftFlyingSystem>();
        else if (id >= 10) g->AddComponent<GliderFlyingSystem>();
        // Ordered by flyer id, with id 1 at index 0: id 7 lands in places[6], droneController. A
        // changed order would wire flyers to the wrong ids.
        Ref<FlyerController>* places[] = {&manager->duckBirdController,         &manager->eagleController,
                                          &manager->dragonBirdController,       &manager->airlinerAircraftController,
                                          &manager->jetAircraftController,      &manager->helicopterController,
                                          &manager->droneController,            &manager->flyingCarController,
                                          &manager->humanoidAircraftController, &manager->parachuteGliderController,
                                          &manager->gliderController,           &manager->viteAereaController,
                                          &manager->paperAirPlaneGliderController};
        if (id >= 1 && id <= 13) *places[id - 1] = f;
        manager->possessedControllerId = id;
        return f;
    }
    static std::string Caption(const char* path) { return Obj(path)->GetComponent<Text>()->text; }
    static std::string Speed() { return Caption("Canvas/FlyerLayer/SpeedText"); }
};

// Shown elements per id: joystick (touch mode only), direction group, down, turn buttons,
// roll group, take-off / boost / power bar, drop.
struct LayoutCase {
    // joystick is the column that depends on the mode: the test ands it with touch, so id 4 has
    // the joystick in touch mode alone and id 10 in neither.
    int id;
    bool joystick, direction, down, turn, roll, takeOff, drop;
};
const LayoutCase kLayouts[] = {
    // The walker and the creatures: no direction, turn or roll buttons at all.
    {0, true, false, true, false, false, true, false}, {1, true, false, true, false, false, true, false},
    {2, true, false, true, false, false, true, true},  {3, true, false, true, false, false, true, false},
    {4, true, true, true, true, true, true, false},    {5, true, true, true, true, true, true, false},
    {6, true, true, true, true, false, true, false},   {7, true, true, true, true, false, true, false},
    {8, true, true, true, false, false, true, false},  {9, true, true, false, false, false, true, false},
    {10, false, true, true, true, true, false, false}, {11, false, true, true, true, true, false, false},
    {12, false, true, true, true, true, false, false}, {13, false, true, true, true, true, false, false},
};

TEST_F(HudTest, TheLayoutFollowsTheKindOfFlyerAndTheMode) {
    LoadScene();
    for (bool touch : {false, true}) {
        // The mode is a static flag of Manager that the layout depends on, so it is set before the
        // layouts are made.
        Manager::SetMobileInputControl(touch);
        for (const LayoutCase& c : kLayouts) {
            manager->possessedControllerId = c.id;
            // Switched on first, so that finding it hidden afterwards is the work of InitializeUI.
            Obj("Canvas/UseImage")->SetActive(true);
            // The same scene goes through 28 layouts, so InitializeUI must also undo the one
            // before: the roll group shown for id 5 has to be gone for id 6.
            manager->InitializeUI();
            std::string at = "id " + std::to_string(c.id) + (touch ? " touch" : " PC");
            EXPECT_TRUE(Shown("Canvas/FlyerLayer")) << at;
            EXPECT_FALSE(Shown("Canvas/UseImage")) << at;
            // The button shows the picture of the mode it would switch to, not of the current one.
            EXPECT_EQ(Shown("Canvas/FlyerLayer/ModeButton/PcImage"), touch) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/ModeButton/MobileImage"), !touch) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/Joystick"), touch && c.joystick) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/DirectionButtons"), c.direction) << at;
            // Reads the button's own flag, which a hidden parent doesn't change: id 1 expects it
            // set although the direction group is hidden.
            EXPECT_EQ(Obj("Canvas/FlyerLayer/DirectionButtons/DownButton")->activeSelf(), c.down) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/TurnLeftButton"), c.turn) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/TurnRightButton"), c.turn) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/RollButtons"), c.roll) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/TakeOffButton"), c.takeOff) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/BoostButton"), c.takeOff) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/PowerBar"), c.takeOff) << at;
            EXPECT_EQ(Shown("Canvas/FlyerLayer/DropButton"), c.drop) << at;
        }
    }
}

TEST_F(HudTest, TheCaptionsNameTheKeysOfEachFlyer) {
    LoadScene();
    const char* up = "Canvas/FlyerLayer/DirectionButtons/UpButton/Caption";
    const char* down = "Canvas/FlyerLayer/DirectionButtons/DownButton/Caption";
    const char* take = "Canvas/FlyerLayer/TakeOffButton/Caption";
    struct CaptionCase {
        int id;
        const char *up, *down, *takeOff;
    };
    // The humanoid flyer leaves the down caption as it was (here the helicopter's).
    const CaptionCase kCaptions[] = {{4, "[Q]", "[E]", "[Space]"}, {7, "[W]", "[S]", "[Space]"},
                                     {8, "[Q]", "[E]", "[Space]"},  {6, "[W]", "[S]", "[Space]"},
                                     {9, "[Space]", "[S]", "[C]"}, {11, "[Q]", "[E]", "[Space]"},
                                     {0, "[Q]", "[E]", "[Space]"}};
    // The order of the cases counts. Id 9 expects "[S]" because id 6 ran just before it; after id
    // 8 it would find "[E]".
    for (const CaptionCase& c : kCaptions) {
        manager->possessedControllerId = c.id;
        manager->InitializeUI();
        EXPECT_EQ(Caption(up), c.up) << c.id;
        EXPECT_EQ(Caption(down), c.down) << c.id;
        EXPECT_EQ(Caption(take), c.takeOff) << c.id;
    }
}

TEST_F(HudTest, ThePowerBarIsCaptionedStaminaForTheCreatures) {
    LoadScene();
    // The label is made here and handed to the manager, so the test holds the Text that
    // InitializeUI writes to.
    GameObject* label = GameObject::Create("PowerLabel");
    label->transform()->SetParent(Obj("Canvas/FlyerLayer/PowerBar")->transform(), false);
    manager->powerProgressBarText = label->AddComponent<Text>();
    // Id 2 comes round again after 0 to show that the caption changes back from POWER, and 11 then
    // turns it to POWER once more.
    const struct {
        int id;
        const char* caption;
    } kCaptions[] = {{1, "STAMINA"}, {2, "STAMINA"}, {3, "STAMINA"}, {4, "POWER"}, {7, "POWER"},
                     {9, "POWER"},   {0, "POWER"},   {2, "STAMINA"}, {11, "POWER"}};
    for (const auto& c : kCaptions) {
        manager->possessedControllerId = c.id;
        manager->InitializeUI();
        EXPECT_EQ(manager->powerProgressBarText->text, c.caption) << c.id;
    }
}

TEST_F(HudTest, TheTakeOffAndBoostFacesFollowTheFlyer) {
    LoadScene();
    struct FaceCase {
        int id;
        bool takeOff, hoverMode, boosting;
        bool landFace, boostFace;
    };
    // In the rows for ids 1, 2, 4 and 5 the land face follows takeOff; those for 6, 7 and 8 invert
    // it, so 7 with takeOff set shows the take-off face. Id 9 goes by hoverMode: off gives the
    // land face, on the take-off face. Id 11 has its three flags set and still shows neither the
    // land nor the boost face.
    const FaceCase kFaces[] = {
        {1, true, false, false, true, false},  {2, false, false, true, false, true},
        {5, true, false, true, true, true},    {4, false, false, false, false, false},
        // Rotorcraft and the flying car show the land face on the ground.
        {6, false, false, false, true, false}, {7, true, false, false, false, false},
        {8, false, false, false, true, false}, {9, false, false, false, true, false},
        {9, false, true, true, false, true},   {11, true, true, true, false, false},
    };
    for (const FaceCase& c : kFaces) {
        RecordingFlyer* f = Possess(c.id);
        f->takeOff = c.takeOff;
        f->hoverMode = c.hoverMode;
        f->boosting = c.boosting;
        // The flags are set before the frame because the HUD picks them up in the manager's
        // per-frame update; no refresh is called here.
        world.Frames(1);
        EXPECT_EQ(Obj("Canvas/FlyerLayer/TakeOffButton/LandImage")->activeSelf(), c.landFace) << c.id;
        EXPECT_EQ(Obj("Canvas/FlyerLayer/TakeOffButton/TakeOffImage")->activeSelf(), !c.landFace) << c.id;
        EXPECT_EQ(Obj("Canvas/FlyerLayer/BoostButton/BoostImage")->activeSelf(), c.boostFace) << c.id;
        EXPECT_EQ(Obj("Canvas/FlyerLayer/BoostButton/NormalSpeedImage")->activeSelf(), !c.boostFace) << c.id;
        // The flyer goes away and a frame passes before the next case, so the cases don't share a
        // flyer even when the id repeats, as 9 does.
        Destroy(f->gameObject());
        world.Frames(1);
    }
}

TEST_F(HudTest, TheReadOutsShowTruncatedSpeedPowerAndWeight) {
    LoadScene();
    Slider* power = Obj("Canvas/FlyerLayer/PowerBar")->GetComponent<Slider>();
    Slider* weight = Obj("Canvas/FlyerLayer/WeightBar")->GetComponent<Slider>();

    RecordingFlyer* bird = Possess(3);
    auto* creature = bird->FlightModel<CreatureFlyingSystem>();
    creature->enabledFlyingLogic = false;
    creature->flyingSpeed = 12.9f;
    creature->staminaPercentage = 0.4f;
    creature->weightPercentage = 0.3f;
    // Called directly, with no frame in between, so the model can't move the values on before they
    // are read.
    manager->RefreshUI();
    // 12.9 is cut to 12; rounding would give 13.
    EXPECT_EQ(Speed(), "12");
    EXPECT_FLOAT_EQ(power->value(), 0.4f);
    EXPECT_FLOAT_EQ(weight->value(), 0.3f);

    // An aircraft on the ground shows its taxi speed without its sign; in the air, its flight.
    RecordingFlyer* jet = Possess(5);
    auto* aircraft = jet->FlightModel<AircraftFlyingSystem>();
    // Set while takeOff is false, so this must not show yet: the read-out takes groundSpeed, and
    // -30.7 becomes 30.
    aircraft->flyingSpeed = 250.7f;
    aircraft->powerPercentage = 0.9f;
    jet->groundSpeed = -30.7f;
    manager->RefreshUI();
    EXPECT_EQ(Speed(), "30");
    // Neither a minus sign nor rounding up to 1 may come out of -0.5.
    jet->groundSpeed = -0.5f;
    manager->RefreshUI();
    EXPECT_EQ(Speed(), "0");
    EXPECT_FLOAT_EQ(power->value(), 0.9f);
    // Nothing but this flag changes, and the read-out moves from groundSpeed to flyingSpeed, 250.7
    // cut to 250.
    jet->takeOff = true;
    manager->RefreshUI();
    EXPECT_EQ(Speed(), "250");

    RecordingFlyer* drone = Possess(7);
    // For this model the read-out is horizontalFlyingSpeed, 33.3 cut to 33.
    drone->FlightModel<HelicopterFlyingSystem>()->horizontalFlyingSpeed = 33.3f;
    manager->RefreshUI();
    EXPECT_EQ(Speed(), "33");

    // Gliders leave the power bar alone.
    RecordingFlyer* glider = Possess(13);
    auto* gm = glider->FlightModel<GliderFlyingSystem>();
    gm->flyingSpeed = 10.2f;
    gm->weightPercentage = 0.7f;
    // Differs from the values given to the models, so finding it unchanged shows that the refresh
    // didn't write the bar.
    power->SetValue(0.55f);
    manager->RefreshUI();
    EXPECT_EQ(Speed(), "10");
    EXPECT_FLOAT_EQ(power->value(), 0.55f);
    EXPECT_FLOAT_EQ(weight->value(), 0.7f);

    // Walking, the faces go to take-off and normal speed and the read-outs stay as they were.
    manager->possessedControllerId = 0;
    // Switched on so that the refresh has something to undo. Speed "10" and weight 0.7 are what
    // the glider left.
    Obj("Canvas/FlyerLayer/TakeOffButton/LandImage")->SetActive(true);
    manager->RefreshUI();
    EXPECT_EQ(Speed(), "10");
    EXPECT_FLOAT_EQ(weight->value(), 0.7f);
    EXPECT_FALSE(Obj("Canvas/FlyerLayer/TakeOffButton/LandImage")->activeSelf());
    EXPECT_TRUE(Obj("Canvas/FlyerLayer/BoostButton/NormalSpeedImage")->activeSelf());
}

TEST_F(HudTest, KeyHelpFollowsTheCurrentIdAndNothingForNone) {
    LoadScene();
    // Both panels start hidden, so one that is shown later was switched on by the call under test.
    Obj("Canvas/ControlText2")->SetActive(false);
    Obj("Canvas/ControlText11")->SetActive(false);
    manager->possessedControllerId = 0;
    manager->SetControlTextVisibility(true);
    EXPECT_FALSE(Shown("Canvas/ControlText2"));
    EXPECT_FALSE(Shown("Canvas/ControlText11"));
    manager->possessedControllerId = 11;
    manager->SetControlTextVisibility(true);
    EXPECT_TRUE(Shown("Canvas/ControlText11"));
    EXPECT_FALSE(Shown("Canvas/ControlText2"));
    manager->SetUseImageVisibility(true);
    EXPECT_TRUE(Shown("Canvas/UseImage"));
}

}  // namespace
}  // namespace zk::flighttest
