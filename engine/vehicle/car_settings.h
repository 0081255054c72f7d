// The car package's global settings. The controller type says where a player car's driving
// controller reads its input: Keyboard reads the smoothed virtual axes as they are; Mobile
// (touch controls) reads the raw axes and eases the steering at the car's own steering rate,
// since on-screen buttons are only ever fully on or off.
#pragma once
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

enum class CarControllerType { Keyboard, Mobile };

template <>
struct EnumNames<CarControllerType> {
    static const std::vector<std::pair<CarControllerType, const char*>>& List() {
        static const std::vector<std::pair<CarControllerType, const char*>> names = {
            {CarControllerType::Keyboard, "Keyboard"}, {CarControllerType::Mobile, "Mobile"}};
        return names;
    }
};

// A scene object carries the settings so that scene files can point at them; the value
// itself belongs to the world, and every car reads it.
class CarSettings final : public Component {
public:
    static void Describe(Schema<CarSettings>& s);

    static CarControllerType ControllerType();
    static void SetControllerType(CarControllerType type);

    CarControllerType controllerType() const { return ControllerType(); }
    void SetControllerTypeField(CarControllerType type) { SetControllerType(type); }
};

// Where the settings live for one world (a fresh world starts with the keyboard).
struct CarSettingsState final : EngineSystem {
    CarControllerType controllerType = CarControllerType::Keyboard;
};

}  // namespace zk
