// Must not compile: a field of a type the schema cannot describe stops the build with a
// message that says which types it can.
#include <map>

#include "engine/scene/describe.h"

namespace zk {
class Odometer : public Component {
public:
    std::map<int, int> laps;
    static void Describe(Schema<Odometer>& s) { s.Field("laps", &Odometer::laps); }
};
void RegisterOdometer(TypeRegistry& r) { r.Register<Odometer>("Odometer"); }
}  // namespace zk
