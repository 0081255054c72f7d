/*
 * Waits for a report that storage is not kept, then logs it, shows one notice and destroys that
 * after a fixed time.
 */
#include "app/storage_notice.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/data_dir.h"
#include "engine/scene/scene_file.h"

namespace zk {

void StorageNotice::BeginFrame() {
    // While the notice is up, no report is taken.
    if (object_) {
        if (Time::unscaledTime >= hideAt_) {
            Destroy(object_.get());
            object_.reset();
        }
        return;
    }
    if (done_) return;
    const std::string why = TakeStorageNotKept();
    if (why.empty()) return;
    // Set before the template is built, so a failed build is not retried.
    done_ = true;  // once a run, whatever follows
    Debug::LogWarning("Progress cannot be kept on this device: " + why);
    GameObject* notice = InstantiateTemplate(kTemplate);
    if (!notice) return;  // the template's own fault is logged
    notice->DontDestroyOnLoad();
    object_ = notice;
    hideAt_ = Time::unscaledTime + kShownSeconds;
}

}  // namespace zk
