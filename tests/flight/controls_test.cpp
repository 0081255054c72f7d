// The walker's keys and orbit camera, the HUD's hold buttons and the on-screen joystick.
#include <cmath>

#include "engine/ui/canvas.h"
#include "flight/hold_buttons.h"
#include "flight/joystick.h"
#include "tests/flight/flight_test_util.h"

namespace zk::flighttest {
namespace {

// --- the walker -----------------------------------------------------------------------------

class WalkerTest : public FlightSceneTest {
protected:
    // All the keys go down before the first frame and come up after the last, so no key gets a
    // head start. The release runs no frame of its own: the walker notices it only once the caller
    // runs another.
    void Hold(std::initializer_list<KeyCode> keys, int frames) {
        for (KeyCode k : keys) Input::SetKeyState(k, true);
        world.Frames(frames);
        for (KeyCode k : keys) Input::SetKeyState(k, false);
    }
    Vector3 Position() { return walker->transform()->position(); }
};

TEST_F(WalkerTest, NothingMovesBeforeTheFirstClick) {
    LoadScene();
    Input::AddMouseMotion(40.0f, 10.0f);
    Hold({KeyCode::W, KeyCode::D}, 10);
    // The id is set by hand with no flyer made for it, and the tap on F must still start no camera
    // transfer.
    manager->possessedControllerId = 11;
    TapKey(KeyCode::F);
    EXPECT_EQ(Position(), Vec3::zero);
    EXPECT_EQ(walker->springArmTransform->rotation(), IdentityRotation());
    EXPECT_FALSE(manager->enabledCameraTransfer);
}

TEST_F(WalkerTest, TheArmIsDetachedAndTheCameraKeepsItsPlaceOnIt) {
    LoadScene();
    ASSERT_NE(walker->springArmTransform.get(), nullptr);
    // Without a parent the arm takes no rotation from the walker, so turning to a new heading
    // leaves the orbit alone. Its position then has to be copied over in code, which the
    // coming-to-rest test checks.
    EXPECT_EQ(walker->springArmTransform->parent(), nullptr);
    EXPECT_EQ(walker->characterCameraTransform->parent(), walker->springArmTransform.get());
    EXPECT_EQ(walker->characterTransform.get(), walker->transform());
}

TEST_F(WalkerTest, OpposingKeysLetTheFirstOneWin) {
    struct KeyCase {
        const char* name;
        std::initializer_list<KeyCode> keys;
        Vector3 heading;
    };
    // W is +z, S is -z, A is -x and D is +x. Where two keys oppose, the expected heading is that
    // of W or A, not a standstill; keys on different axes combine into a diagonal of length 1.
    const KeyCase kKeys[] = {
        {"W and S", {KeyCode::W, KeyCode::S}, {0, 0, 1}},
        {"A and D", {KeyCode::A, KeyCode::D}, {-1, 0, 0}},
        {"S alone", {KeyCode::S}, {0, 0, -1}},
        {"W and D", {KeyCode::W, KeyCode::D}, Normalized(Vector3(1, 0, 1))},
    };
    for (const KeyCase& c : kKeys) {
        // A fresh scene for each case puts the walker and its target back at the origin, which the
        // step below is measured from.
        LoadScene();
        EnableControl();
        Hold(c.keys, 6);
        // Still true, because Hold lets the keys go without running another frame.
        EXPECT_TRUE(walker->arrowKeyDown) << c.name;
        // The target has moved from the origin by 6 * 85 / 60 = 8.5 units; normalizing drops that
        // distance and leaves the direction to compare.
        Vector3 step = Normalized(walker->targetCharacterPosition - Vector3(0.0f));
        EXPECT_LT(Distance(step, c.heading), 1e-3f) << c.name;
        EXPECT_LT(Distance(walker->transform()->forward(), c.heading), 1e-3f) << c.name;
    }
}

TEST_F(WalkerTest, LetGoItComesToRestAtItsTargetAtItsOwnHeight) {
    LoadScene();
    EnableControl();
    // The walker and its target are moved together, so they start with nothing between them, and
    // at a height other than zero so that a change in y would show.
    walker->transform()->SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    walker->targetCharacterPosition = Vector3(0.0f, 2.0f, 0.0f);
    Hold({KeyCode::W}, 12);
    // The first frame that sees W up; it clears arrowKeyDown.
    world.Frames(1);
    EXPECT_FALSE(walker->arrowKeyDown);
    const Vector3 target = walker->targetCharacterPosition;
    // At 85 units a second, twelve frames of 1/60 s carry the target 17 units. The frame after the
    // release adds nothing.
    EXPECT_NEAR(target.z, 12.0f * 85.0f / 60.0f, 1e-3f);
    // One eighth of what is left each frame, in x and z.
    float before = target.z - Position().z;
    world.Frames(1);
    EXPECT_NEAR(target.z - Position().z, before * 0.875f, 1e-4f);
    // 120 more frames leave 0.875^120, about a ten-millionth, of a gap that was under 17 units,
    // far inside the tolerance used for z.
    world.Seconds(2.0);
    EXPECT_EQ(walker->targetCharacterPosition, target);
    EXPECT_NEAR(Position().z, target.z, 1e-3f);
    EXPECT_EQ(Position().y, 2.0f);
    // The arm follows the walker exactly.
    EXPECT_EQ(walker->springArmTransform->position(), Position());
}

TEST_F(WalkerTest, TheMouseOrbitsTheArmWithoutRoll) {
    LoadScene();
    EnableControl();
    // Six frames at 350 degrees a second turn the arm 35 degrees about y. The vertical axis at
    // half strength gives 17.5 degrees about x, and its sign is flipped: a negative Mouse Y raises
    // the angle.
    Input::HoldAxis("Mouse X", 1.0f);
    Input::HoldAxis("Mouse Y", -0.5f);
    world.Frames(6);
    Input::ReleaseAxis("Mouse X");
    Input::ReleaseAxis("Mouse Y");
    Vector3 e = walker->springArmTransform->eulerAngles();
    EXPECT_NEAR(e.y, 6.0f * 350.0f / 60.0f, 0.05f);
    EXPECT_NEAR(e.x, 6.0f * 175.0f / 60.0f, 0.05f);
    // A roll just below zero can read as almost 360. Adding 180, wrapping and taking 180 off again
    // maps 359.99 to -0.01, so it compares as close to zero.
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
}

TEST_F(WalkerTest, WhileInactiveItIgnoresEveryKey) {
    LoadScene();
    EnableControl();
    // Control was enabled first, so it is the deactivation and not the missing first click that
    // stops the keys. The camera component stays enabled; only the listener goes off and comes
    // back.
    walker->Deactivate();
    EXPECT_TRUE(walker->characterCamera->enabled());
    EXPECT_FALSE(Obj("SpringArm/Camera")->GetComponent<AudioListener>()->enabled());
    Hold({KeyCode::W}, 10);
    EXPECT_EQ(Position(), Vec3::zero);
    walker->Activate();
    EXPECT_TRUE(Obj("SpringArm/Camera")->GetComponent<AudioListener>()->enabled());
}

// --- the hold buttons -----------------------------------------------------------------------

class HoldButtonTest : public FlightSceneTest {
protected:
    // Sets the manager's fields directly instead of going through the game's own way of boarding.
    // Id 5 goes with jetAircraftController, as id 6 does with helicopterController in the tests
    // below.
    RecordingFlyer* PossessJet() {
        GameObject* g = GameObject::Create("Jet");
        auto* f = g->AddComponent<RecordingFlyer>();
        manager->jetAircraftController = f;
        manager->possessedControllerId = 5;
        return f;
    }
    template <class B>
    B* Button(const char* path) {
        return Obj(path)->GetComponent<B>();
    }
    static int Count(const RecordingFlyer& f, const char* call) {
        return static_cast<int>(std::count(f.calls.begin(), f.calls.end(), call));
    }
};

TEST_F(HoldButtonTest, AHeldButtonCallsItsOperationEveryFrameUntilReleased) {
    LoadScene();
    auto* up = Button<Up>("Canvas/FlyerLayer/DirectionButtons/UpButton");
    RecordingFlyer* jet = PossessJet();
    manager->InitializeUI();
    world.Frames(1);  // the HUD's first showing starts its buttons
    EXPECT_EQ(up->manager.get(), manager);
    ASSERT_TRUE(ui::Press(up->gameObject()));
    EXPECT_TRUE(up->buttonDown);
    world.Frames(5);
    // One call for each frame held and none for the press itself. The count must still be 5 three
    // frames after the release.
    EXPECT_EQ(Count(*jet, "MobilePointUp"), 5);
    ui::Release(up->gameObject());
    EXPECT_FALSE(up->buttonDown);
    world.Frames(3);
    EXPECT_EQ(Count(*jet, "MobilePointUp"), 5);

    // The helicopter hears the release of its up and down buttons.
    GameObject* h = GameObject::Create("Helicopter");
    auto* heli = h->AddComponent<RecordingFlyer>();
    manager->helicopterController = heli;
    // The same HUD now serves another flyer, so a button has to find the possessed one when it
    // acts, not keep the one it started with.
    manager->possessedControllerId = 6;
    auto* down = Button<Down>("Canvas/FlyerLayer/DirectionButtons/DownButton");
    ui::Press(down->gameObject());
    world.Frames(2);
    ui::Release(down->gameObject());
    // Comparing the whole list checks the order as well: two held frames, then a single stop.
    EXPECT_EQ(heli->calls, (std::vector<std::string>{"Descend", "Descend", "MobileStopAscendOrDescend"}));
}

TEST_F(HoldButtonTest, TheRollButtonsHaveNoRelease) {
    LoadScene();
    RecordingFlyer* jet = PossessJet();
    manager->InitializeUI();
    auto* roll = Button<RollLeft>("Canvas/FlyerLayer/RollButtons/RollLeftButton");
    ui::Press(roll->gameObject());
    world.Frames(2);
    ui::Release(roll->gameObject());
    // One more frame after the release, so that a late call would show up in the list.
    world.Frames(1);
    EXPECT_EQ(jet->calls, (std::vector<std::string>{"MobileRollLeft", "MobileRollLeft"}));
}

TEST_F(HoldButtonTest, AButtonHiddenWhileHeldLetsGo) {
    LoadScene();
    GameObject* h = GameObject::Create("Helicopter");
    auto* heli = h->AddComponent<RecordingFlyer>();
    manager->helicopterController = heli;
    manager->possessedControllerId = 6;
    manager->InitializeUI();
    auto* up = Button<Up>("Canvas/FlyerLayer/DirectionButtons/UpButton");
    ui::Press(up->gameObject());
    world.Frames(1);
    // The first call hides the HUD and must act as a release, stop call included. The second shows
    // it again, and the three frames after that must add no Ascend, since the hold is not resumed.
    manager->HideOrUnhideUI();
    EXPECT_FALSE(up->buttonDown);
    manager->HideOrUnhideUI();
    world.Frames(3);
    EXPECT_EQ(heli->calls, (std::vector<std::string>{"Ascend", "MobileStopAscendOrDescend"}));
}

// A thumb slid from the up button onto the down button flies down without lifting; a second
// thumb on a button keeps it held when the first slides off it.
TEST_F(HoldButtonTest, AFingerHoldsTheButtonItIsOn) {
    LoadScene();
    GameObject* h = GameObject::Create("Helicopter");
    auto* heli = h->AddComponent<RecordingFlyer>();
    manager->helicopterController = heli;
    manager->possessedControllerId = 6;
    manager->InitializeUI();
    world.Frames(1);
    auto* up = Button<Up>("Canvas/FlyerLayer/DirectionButtons/UpButton");
    auto* down = Button<Down>("Canvas/FlyerLayer/DirectionButtons/DownButton");
    // Side by side, as on the HUD; the fixture's other pictures fill the screen and let the
    // pointer through here.
    std::vector<GameObject*> all{Obj("Canvas")};
    // Walks by index because the vector grows inside the loop, which would invalidate iterators.
    // Children are appended behind their parents until the whole canvas is listed.
    for (size_t i = 0; i < all.size(); ++i)
        for (const auto& child : all[i]->children()) all.push_back(child.get());
    for (GameObject* g : all)
        if (auto* image = g->GetComponent<Image>(); image && g != up->gameObject() && g != down->gameObject())
            image->raycastTarget = false;
    // The centres are 200 apart and each button is 120 wide, which leaves a gap of 80, so no point
    // lies on both.
    for (auto [g, x] : {std::pair{up->gameObject(), -100.0f}, std::pair{down->gameObject(), 100.0f}}) {
        auto* r = g->AddComponent<RectTransform>();
        r->anchoredPosition = Vector2(x, 0.0f);
        r->sizeDelta = Vector2(120.0f, 120.0f);
    }
    const Vector2 upAt = ui::ScreenRect(up->gameObject()).center();
    const Vector2 downAt = ui::ScreenRect(down->gameObject()).center();
    // Were the centres the same, the slide below would go nowhere.
    ASSERT_NE(upAt, downAt);
    Input::SetTouch(1, upAt, true);
    world.Frames(1);
    EXPECT_TRUE(up->buttonDown);
    // The same finger, still down, at a new place: a slide and not a lift. The frame after each
    // SetTouch lets the UI act on it.
    Input::SetTouch(1, downAt, true);
    world.Frames(1);
    EXPECT_FALSE(up->buttonDown);
    EXPECT_TRUE(down->buttonDown);
    Input::SetTouch(2, downAt, true);
    world.Frames(1);
    // Two fingers are on the down button when the first one leaves. A button that kept a plain
    // flag instead of tracking its fingers would let go here.
    Input::SetTouch(1, upAt, true);
    world.Frames(1);
    EXPECT_TRUE(down->buttonDown) << "the second thumb still holds it";
    EXPECT_TRUE(up->buttonDown);
    Input::SetTouch(1, upAt, false);
    Input::SetTouch(2, downAt, false);
    world.Frames(1);
    EXPECT_FALSE(up->buttonDown);
    EXPECT_FALSE(down->buttonDown);
}

// --- the joystick ---------------------------------------------------------------------------

TEST(JoystickGeometry, FarOutsideTheRimTheKnobSitsOnItInTheTouchsDirection) {
    const float r = Joystick::kMaxMovingDistance;
    // With a rim of 77.5, (300, 400) has length 500 and is scaled by 0.155 to (46.5, 62). The
    // vertical and nearly vertical touches would trip a direction worked out by dividing by x.
    const Vector2 kFar[] = {{1000, 0}, {-1000, 0}, {0, 1000}, {0, -1000}, {300, 400}, {-0.001f, 90}, {-700, -700}};
    for (Vector2 touch : kFar) {
        Vector2 knob = Joystick::KnobOffset(touch, r);
        EXPECT_NEAR(glm::length(knob), r, 1e-3f) << touch.x << "," << touch.y;
        // The cosine of the angle between knob and touch; 1 means they point the same way.
        EXPECT_NEAR(glm::dot(knob, touch) / (glm::length(knob) * glm::length(touch)), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(knob / r), 1.0f, 1e-5f);  // the axes' combined length
    }
    // Exact equality: touches up to and on the rim come back unscaled, and the zero touch must not
    // be divided by its own length.
    const Vector2 kInside[] = {{0, 0}, {30, -40}, {77.5f, 0}, {0, -77.5f}};
    for (Vector2 touch : kInside) EXPECT_EQ(Joystick::KnobOffset(touch, r), touch);
}

class JoystickTest : public FlightSceneTest {
protected:
    void SetUp() override {
        // Comes first, because the manager and the joystick are taken from the loaded scene.
        LoadScene();
        Manager::SetMobileInputControl(true);
        manager->InitializeUI();
        stick = Obj("Canvas/FlyerLayer/Joystick")->GetComponent<Joystick>();
        ASSERT_NE(stick, nullptr);
        // Measured on the background, which stays put while the knob moves, so it serves as the
        // centre for a whole test.
        base = ui::ScreenRect(Obj("Canvas/FlyerLayer/Joystick/Background")).center();
    }
    Vector2 Knob() { return ui::ScreenRect(Obj("Canvas/FlyerLayer/Joystick/Background/Knob")).center(); }

    Joystick* stick = nullptr;
    Vector2 base{0.0f};
};

TEST_F(JoystickTest, ADragMovesTheKnobAndTheAxesWithinTheRim) {
    EXPECT_EQ(stick->maxMovingDistance, 77.5f);
    stick->DragTo(base + Vector2(31.0f, -15.5f));
    EXPECT_TRUE(stick->isMoving);
    // 31 / 77.5 = 0.4 and -15.5 / 77.5 = -0.2. The touch is about 34.7 from the centre, inside the
    // rim, so the knob lands right on it.
    EXPECT_NEAR(stick->inputAxisX, 0.4f, 1e-4f);
    EXPECT_NEAR(stick->inputAxisY, -0.2f, 1e-4f);
    EXPECT_LT(glm::length(Knob() - (base + Vector2(31.0f, -15.5f))), 1e-3f);
    stick->DragTo(base + Vector2(0.0f, 5000.0f));
    EXPECT_NEAR(stick->inputAxisX, 0.0f, 1e-4f);
    EXPECT_NEAR(stick->inputAxisY, 1.0f, 1e-4f);
    // y holds the clamped offset itself, while inputAxisY is that offset divided by the rim.
    EXPECT_NEAR(stick->y, 77.5f, 1e-3f);
    EXPECT_LT(glm::length(Knob() - (base + Vector2(0.0f, 77.5f))), 1e-3f);
}

TEST_F(JoystickTest, LetGoTheAxesFallOffSmoothlyAndEndAtExactlyZero) {
    // Straight up: the spring back eases the vertical axis too.
    stick->DragTo(base + Vector2(0.0f, 500.0f));
    stick->EndDrag();
    EXPECT_FALSE(stick->isMoving);
    EXPECT_TRUE(stick->reset);
    float last = stick->inputAxisY;
    world.Frames(1);
    // After one frame the axis has started to fall but has kept more than half its value, so it
    // does not snap back.
    EXPECT_GT(stick->inputAxisY, 0.5f);
    EXPECT_LT(stick->inputAxisY, last);
    int frames = 1;
    // The cap keeps a spring that never settles from hanging the test; the check on reset after
    // the loop then reports it.
    while (stick->reset && frames < 120) {
        last = stick->inputAxisY;
        world.Frames(1);
        ++frames;
        EXPECT_LE(stick->inputAxisY, last);
    }
    EXPECT_FALSE(stick->reset);
    EXPECT_LT(frames, 60);  // a fraction of a second
    // Exact zeros: easing alone only approaches zero, so the spring has to set the axes and
    // offsets to it when it ends.
    EXPECT_EQ(stick->inputAxisX, 0.0f);
    EXPECT_EQ(stick->inputAxisY, 0.0f);
    EXPECT_EQ(stick->x, 0.0f);
    EXPECT_EQ(stick->y, 0.0f);
    EXPECT_LT(glm::length(Knob() - base), 1e-3f);
}

TEST_F(JoystickTest, LongFramesBringTheKnobHomeWithoutOvershooting) {
    // A slow device: frames of 1/20 s up to the frame cap, each let go from the rim in a
    // direction of its own; the axes never leave -1..1, never change sign and never grow.
    struct Case {
        float dt;
        Vector2 towards;
    };
    const Case kCases[] = {{0.05f, {1, 0}}, {0.1f, {-1, 0}}, {0.25f, {-1, 0}}, {0.25f, {0, 1}}, {1.0f / 3.0f, {-1, 0}},
                           {1.0f / 3.0f, {0.6f, -0.8f}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " towards " << c.towards.x << "," << c.towards.y);
        // Far beyond the rim, so each axis starts at its part of the unit direction, such as 0.6
        // and -0.8. The stick is shared, so each case relies on the one before having come home.
        stick->DragTo(base + c.towards * 1000.0f);
        stick->EndDrag();
        float lastX = stick->inputAxisX, lastY = stick->inputAxisY;
        for (int frame = 0; frame < 8; ++frame) {
            world.Frames(1, c.dt);
            EXPECT_LE(std::fabs(stick->inputAxisX), std::fabs(lastX) + 1e-6f);
            EXPECT_LE(std::fabs(stick->inputAxisY), std::fabs(lastY) + 1e-6f);
            // A negative product means the axis crossed zero. Once the last value is zero the
            // product passes whatever follows, and the growth checks above are what hold the axis
            // there.
            EXPECT_GE(stick->inputAxisX * lastX, 0.0f);
            EXPECT_GE(stick->inputAxisY * lastY, 0.0f);
            lastX = stick->inputAxisX;
            lastY = stick->inputAxisY;
        }
        // Eight long frames are plenty for the spring to have settled.
        EXPECT_FALSE(stick->reset);
        EXPECT_EQ(stick->inputAxisX, 0.0f);
        EXPECT_EQ(stick->inputAxisY, 0.0f);
        EXPECT_LT(glm::length(Knob() - base), 1e-3f);
    }
}

TEST_F(JoystickTest, TheUisDragReachesTheStick) {
    ASSERT_TRUE(ui::Drag(Obj("Canvas/FlyerLayer/Joystick"), base, base + Vector2(-200.0f, 0.0f)));
    // The drag ended on release: the knob starts back from the rim.
    EXPECT_TRUE(stick->reset);
    // No frames are run after the drag, so the axis is read before the spring moves it: 200 to the
    // left is clamped to the rim, giving -1.
    EXPECT_NEAR(stick->inputAxisX, -1.0f, 1e-4f);
}

}  // namespace
}  // namespace zk::flighttest
