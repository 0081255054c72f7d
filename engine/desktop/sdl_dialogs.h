// The platform's dialog pieces in the desktop window (and the page, which runs the same
// window): the forms that wait for an answer (the consent form, native dialogs) drawn by the
// game as a screen of its own (engine/ui/dialog_screen.h), so that frames, signals and
// `--frames N` go on while they are up; and a due local notification flashing the window.
#pragma once

struct SDL_Window;

namespace zk {

class World;

// Puts the window's dialogs in place of the headless forms of `world`; RemoveSdlDialogs puts
// the headless ones back before the window goes.
void InstallSdlDialogs(World& world, SDL_Window* window);
void RemoveSdlDialogs(World& world);

}  // namespace zk
