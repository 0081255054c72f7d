// The animation and effect components scene files and scripts may use; each describes its
// fields beside its own code.
#include "engine/effects/animator_swing.h"
#include "engine/effects/effects.h"
#include "engine/effects/stride_swing.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

void RegisterEffectsTypes(TypeRegistry& r) {
    r.Register<Animator>("Animator");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<TrailRenderer>("TrailRenderer");
    r.Register<AnimatorSwing>("AnimatorSwing");
    r.Register<StrideSwing>("StrideSwing");
}

}  // namespace zk
