#include "game/speedometer.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_controller.h"
#include "game/car_functionality.h"
#include "game/game_controller.h"

namespace zk {

namespace {
constexpr float kKmhPerMs = 3.6f;

int WholeKmh(float kmh) { return std::isfinite(kmh) && kmh > 0.0f ? static_cast<int>(kmh) : 0; }

// The car in use: its car controller's speed on the road, its body's in the air (the car
// controller is off while flying).
float CarSpeed() {
    GameController* gc = GameController::instance;
    CarFunctionality* car = gc ? gc->carFunc.get() : nullptr;
    if (!car) return 0.0f;
    if (CarController* road = car->carController.get(); road && road->enabled()) return road->speed;
    if (Rigidbody* body = car->GetComponent<Rigidbody>()) return Magnitude(body->velocity()) * kKmhPerMs;
    return 0.0f;
}
}  // namespace

void Speedometer::Describe(Schema<Speedometer>& s) {
    s.Field("speedTxt", &Speedometer::speedTxt).Field("shownSpeed", &Speedometer::shownSpeed);
}

std::string Speedometer::Readout(float kmh) { return std::to_string(WholeKmh(kmh)) + " km/h"; }

void Speedometer::Update() {
    const float kmh = CarSpeed();
    const int whole = WholeKmh(kmh);
    Text* text = speedTxt.get();
    // The text is laid out again whenever it is set: write it only when the whole km/h changes.
    if (text && (whole != shownSpeed || text != writtenTo_.get())) {
        text->text = Readout(kmh);
        writtenTo_ = text;
    }
    shownSpeed = whole;
}

}  // namespace zk
