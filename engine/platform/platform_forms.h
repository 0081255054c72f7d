// What scene files and scripts reach of the platform pieces (engine/platform): the open native
// dialog and its buttons, the scheduled and shown local notifications, and the simulated consent
// form with its settings and buttons. Each component reads the world's piece; any number of
// them may exist.
#pragma once
#include <string>

#include "engine/core/component.h"

namespace zk {

template <class T> class Schema;
class TypeRegistry;

class NativeDialogForm final : public Component {
public:
    static void Describe(Schema<NativeDialogForm>& s);
};

class LocalNotificationCenter final : public Component {
public:
    static void Describe(Schema<LocalNotificationCenter>& s);
};

class SimulatedConsentForm final : public Component {
public:
    static void Describe(Schema<SimulatedConsentForm>& s);
};

// NativeDialogForm, LocalNotificationCenter, SimulatedConsentForm.
void RegisterPlatformTypes(TypeRegistry& r);

}  // namespace zk
