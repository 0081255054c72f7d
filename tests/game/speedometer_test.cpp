// The HUD's speedometer on the objective-course fixture: whole km/h as a trap clocks them, the
// road speed while driving and the body's while flying, and the car in use after a swap.
#include "game/speedometer.h"

#include <cmath>
#include <limits>

#include "objectives_test_util.h"

namespace zk::gametest {
namespace {

struct ReadoutCase {
    float kmh;
    const char* shown;
};
const ReadoutCase kReadouts[] = {
    {0.0f, "0 km/h"}, {59.9f, "59 km/h"}, {60.0f, "60 km/h"}, {143.7f, "143 km/h"},
    {-4.0f, "0 km/h"}, {std::numeric_limits<float>::quiet_NaN(), "0 km/h"},
    {std::numeric_limits<float>::infinity(), "0 km/h"},
};

TEST(SpeedometerReadout, WholeKmhTruncatedAndNothingOddShown) {
    for (const ReadoutCase& c : kReadouts) EXPECT_EQ(Speedometer::Readout(c.kmh), c.shown) << c.kmh;
}

class SpeedometerTest : public ObjectivesTest {
protected:
    Speedometer* Meter() {
        if (!meter_) {
            GameObject* g = GameObject::Create("Speedo");
            meter_ = g->AddComponent<Speedometer>();
            meter_->speedTxt = GameObject::Create("SpeedoTxt")->AddComponent<Text>();
        }
        return meter_;
    }
    Speedometer* meter_ = nullptr;
};

TEST_F(SpeedometerTest, ShowsTheRoadSpeedWhileDriving) {
    Load(0);
    Meter();
    Obj("Car0")->GetComponent<CarController>()->speed = 72.4f;
    world.Frames(1);
    // The car controller works its speed out again from the body each step: read what it has.
    const float kmh = Obj("Car0")->GetComponent<CarController>()->speed;
    EXPECT_EQ(Meter()->shownSpeed, static_cast<int>(kmh));
    EXPECT_EQ(Meter()->speedTxt->text, Speedometer::Readout(kmh));
}

TEST_F(SpeedometerTest, ShowsTheBodysSpeedInTheAirAndTheNewCarsAfterASwap) {
    Load(0);
    Meter();
    Input::SetKeyState(KeyCode::W, true);
    world.Seconds(2.0);
    Input::SetKeyState(KeyCode::W, false);
    const int driving = Meter()->shownSpeed;
    EXPECT_GT(driving, 10) << "two seconds of gas";
    EXPECT_EQ(driving, static_cast<int>(Obj("Car0")->GetComponent<CarController>()->speed));

    Gc()->ToggleFlying();
    ASSERT_FALSE(Obj("Car0")->GetComponent<CarController>()->enabled());
    Obj("Car0")->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f, 0.0f, 25.0f));
    world.Frames(1);
    const float air = Magnitude(Obj("Car0")->GetComponent<Rigidbody>()->velocity()) * 3.6f;
    EXPECT_EQ(Meter()->shownSpeed, static_cast<int>(air));
    EXPECT_GT(Meter()->shownSpeed, 50);

    Gc()->ChangeCar(1);
    Obj("Car1")->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
    world.Frames(1);
    EXPECT_LT(Meter()->shownSpeed, 5) << "the new car, at rest, not the hidden one";
}

}  // namespace
}  // namespace zk::gametest
