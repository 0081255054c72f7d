// The player's notice that progress cannot be kept on this device: shown once a run, at the
// top of the screen for a few seconds, when the data folder's store reports that its writes do
// not reach the disk or the browser refuses to save the folder (engine/platform/data_dir.h).
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace zk {

class GameObject;

class StorageNotice final : public EngineSystem {
public:
    // Seconds of real time the notice stays (paused play included).
    static constexpr double kShownSeconds = 8.0;
    static constexpr const char* kTemplate = "StorageNotice";

    void BeginFrame() override;

    // The notice on screen, while it is.
    GameObject* shown() const { return object_.get(); }

private:
    bool done_ = false;
    double hideAt_ = 0.0;
    Ref<GameObject> object_;
};

}  // namespace zk
