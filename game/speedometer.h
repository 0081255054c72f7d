// The HUD's speedometer: the speed of the car in use, in whole km/h (as a speed trap clocks
// it), on the road and in the air.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class Text;

class Speedometer final : public Component {
public:
    static void Describe(Schema<Speedometer>& s);

    Ref<Text> speedTxt;  // shows "<n> km/h"
    int shownSpeed = 0;  // runtime: the whole km/h on show

    // The readout for a speed in km/h: whole km/h, truncated as a trap truncates them.
    static std::string Readout(float kmh);

    void Update() override;

private:
    Ref<Text> writtenTo_;  // the text last written, so an unchanged speed writes nothing
};

}  // namespace zk
