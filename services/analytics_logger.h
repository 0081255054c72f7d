// AnalyticsLogger: writes screen and event names to the log, cleaned into identifier-like text.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/instance.h"

namespace zk {

template <class T> class Schema;

class AnalyticsLogger : public Component {
public:
    // The first one created registers; later ones stay unregistered.
    static inline InstanceSlot<AnalyticsLogger> Instance;

    void Awake() override { Instance.Register(this); }

    // Writes Filter(str) as one plain log line.
    void LogScreen(std::string str);

    // Leading full stops, digits and spaces go; spaces become "_"; every run of characters that
    // are not ASCII letters, digits or "_" becomes one "_". "3. Main Menu!" -> "Main_Menu_".
    static std::string Filter(std::string_view str);

    static void Describe(Schema<AnalyticsLogger>& s);
};

}  // namespace zk
