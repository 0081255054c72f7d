// The platform pieces' component types, under the names scene files and scripts use; their
// fields and operations are described in platform_forms.cpp.
#include "engine/platform/platform_forms.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

void RegisterPlatformTypes(TypeRegistry& r) {
    r.Register<NativeDialogForm>("NativeDialogForm");
    r.Register<LocalNotificationCenter>("LocalNotificationCenter");
    r.Register<SimulatedConsentForm>("SimulatedConsentForm");
}

}  // namespace zk
