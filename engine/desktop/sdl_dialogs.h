// The platform's dialog pieces in the desktop window: native dialogs and the simulated consent
// form as SDL message boxes (in a browser, the page's confirm box, whose buttons are OK and
// Cancel: the labels go into its text), and a due local notification flashing the window.
#pragma once

struct SDL_Window;

namespace zk {

class World;

// Puts the window's dialogs in place of the headless forms of `world`; RemoveSdlDialogs puts
// the headless ones back before the window goes.
void InstallSdlDialogs(World& world, SDL_Window* window);
void RemoveSdlDialogs(World& world);

}  // namespace zk
