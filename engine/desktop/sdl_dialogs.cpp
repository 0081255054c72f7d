#include "engine/desktop/sdl_dialogs.h"

#include <SDL.h>

#include "engine/core/world.h"
#include "engine/platform/local_notifications.h"
#if ZK_HAVE_UI
#include "engine/ui/dialog_screen.h"
#endif

namespace zk {

void InstallSdlDialogs(World& world, SDL_Window* window) {
    // Nothing answers a form at once: it stays open for its screen's buttons, which the frame
    // loop keeps drawing and feeding (a modal box of the system's would stop the loop cold,
    // and the page's confirm box the page with it).
#if ZK_HAVE_UI
    world.GetSystem<DialogScreens>().drawn = true;
#endif
    world.GetSystem<LocalNotifications>().present = [window](const LocalNotification&) {
#if SDL_VERSION_ATLEAST(2, 0, 16) && !defined(__EMSCRIPTEN__)
        SDL_FlashWindow(window, SDL_FLASH_UNTIL_FOCUSED);
#else
        (void)window;
#endif
    };
}

void RemoveSdlDialogs(World& world) {
#if ZK_HAVE_UI
    if (auto* s = world.FindSystem<DialogScreens>()) s->drawn = false;
#endif
    if (auto* n = world.FindSystem<LocalNotifications>()) n->present = nullptr;
}

}  // namespace zk
