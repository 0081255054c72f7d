#include "engine/platform/data_dir.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zk {

void PersistDataDirectory() {
#ifdef __EMSCRIPTEN__
    // The page's start-up (app/web/page.js) mounts IndexedDB on the data directory and gives
    // the saver; under node the directory is the real disk and there is none.
    EM_ASM({
        if (Module['zkSyncData']) Module['zkSyncData']();
    });
#endif
}

}  // namespace zk
