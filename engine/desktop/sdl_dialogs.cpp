#include "engine/desktop/sdl_dialogs.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/consent.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/native_dialog_host.h"

#ifdef __EMSCRIPTEN__
// The page's confirm box: 1 for OK, 0 for Cancel, -1 where there is no page (node).
EM_JS(int, PageConfirm, (const char* title, const char* text), {
    if (typeof window === 'undefined' || typeof window.confirm !== 'function') return -1;
    return window.confirm(UTF8ToString(title) + "\n\n" + UTF8ToString(text)) ? 1 : 0;
});
#endif

namespace zk {

namespace {

// Shows a two-button box and says whether the first (positive) button was pressed; false when
// no box could be shown.
bool AskTwoButtons(SDL_Window* window, const std::string& title, const std::string& message,
                   const std::string& yes, const std::string& no, bool* pressedYes) {
#ifdef __EMSCRIPTEN__
    (void)window;
    std::string text = message + "\n\n[OK] " + yes + "    [Cancel] " + no;
    int r = PageConfirm(title.c_str(), text.c_str());
    if (r < 0) return false;
    *pressedYes = r == 1;
    return true;
#else
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, no.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, yes.c_str()},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return false;
    *pressedYes = pressed == 1;  // closing the box counts as the negative button
    return true;
#endif
}

}  // namespace

void InstallSdlDialogs(World& world, SDL_Window* window) {
    world.GetSystem<NativeDialogHost>().backend = [window](const DialogRequest& r, DialogAnswer* answer) {
        bool yes = false;
        if (!AskTwoButtons(window, r.title, r.message, r.yesButton, r.noButton, &yes)) return false;
        *answer = yes ? DialogAnswer::Yes : DialogAnswer::No;
        return true;
    };
#ifdef __EMSCRIPTEN__
    // A confirm box the page did not ask for would stop it cold (and a driven browser with it):
    // in the page the form waits, as without a screen, for its buttons to be pressed.
    world.GetSystem<consent::SimulatedConsent>().present = [](bool*) {
        Debug::Log("Consent form showing: the page answers it through SimulatedConsentForm.Consent or DoNotConsent");
        return false;
    };
#else
    world.GetSystem<consent::SimulatedConsent>().present = [window](bool* consented) {
        return AskTwoButtons(window, "Your privacy",
                             "This game and its ad partners would like to use your data to show ads that "
                             "suit you. You can change your choice later in the game's settings.",
                             "Consent", "Do not consent", consented);
    };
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
    if (auto* d = world.FindSystem<NativeDialogHost>()) d->backend = nullptr;
    if (auto* c = world.FindSystem<consent::SimulatedConsent>()) c->present = nullptr;
    if (auto* n = world.FindSystem<LocalNotifications>()) n->present = nullptr;
}

}  // namespace zk
