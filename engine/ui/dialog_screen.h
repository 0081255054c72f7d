// The forms that wait for the player's answer, drawn by the game itself over whatever shows:
// the consent SDK's form and the operating system's two-button dialog (engine/platform). The
// same screen in the desktop window and in the page; the platform turns it on where there is a
// screen. Without one (headless runs and tests) the forms wait for a script or a test to press
// their buttons, unless a script turns the screen on to press it as a player would.
//
// The screen is a canvas above every other: a dimmed backdrop that keeps the pointer off what
// lies under it, and a box with the title, the text and two buttons. A tap, a click, the pad
// (A on the selection, the d-pad or stick to move it) and the keys (arrows, Return) press them;
// the pad's B and Escape press the negative one. Frames keep coming behind it, and it goes as
// soon as its form is answered, by whatever means (a script's press goes through the form).
// It survives scene loads, and comes back if something took it down while its form is open.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace zk {

template <class T> class Schema;

class DialogScreens final : public EngineSystem {
public:
    static DialogScreens& Of() { return World::Current().GetSystem<DialogScreens>(); }

    enum class Kind { None, Consent, Dialog };

    // On where there is a screen to draw on (the desktop window, the page).
    bool drawn = false;
    // The box is at most this big in canvas units (reference pixels), and keeps this margin
    // from the screen's edges on a smaller or narrower screen.
    static constexpr float kBoxWidth = 900.0f, kBoxHeight = 460.0f, kMargin = 24.0f;
    // Above every canvas of the game's scenes.
    static constexpr int kSortingOrder = 30000;

    // What the screen shows now; None when nothing (or when not drawn).
    Kind showing() const;
    GameObject* screen() const { return screen_.get(); }
    // How many screens were put up (a form shown again counts again).
    int builtCount() const { return builtCount_; }

    // After the frame's updates and tasks, so that a form opened in them is drawn this frame.
    void AfterUpdate() override;

private:
    Kind Wanted(int* identity) const;
    void Build(Kind kind);
    void TakeDown();

    Ref<GameObject> screen_;
    Kind kind_ = Kind::None;
    int identity_ = -1;  // which showing of the form (or which dialog) the screen is for
    int builtCount_ = 0;
};

// Keeps the dialog's box inside the screen: its size each frame is the largest that fits,
// up to the full size.
class DialogBoxFit final : public Component {
public:
    void LateUpdate() override;
};

// What scene files and scripts reach of the dialog screen (any number may exist; each reads
// the world's): whether it is drawn, what it shows, and how many it put up.
class DialogScreen final : public Component {
public:
    static void Describe(Schema<DialogScreen>& s);
};

// "None", "Consent" or "Dialog".
const char* DialogScreenKindName(DialogScreens::Kind kind);

}  // namespace zk
