// The operating system's two-button dialog, as the game asks for it. It stays open until one
// of its buttons is pressed: on the game's own dialog screen in the desktop window and the page
// (engine/ui/dialog_screen.h), and without a screen (headless runs and tests) by a script or a
// test. A backend that answers at once may stand in for that. One per world.
#pragma once
#include <deque>
#include <functional>
#include <string>

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"

namespace zk {

struct DialogRequest {
    std::string title;
    std::string message;
    std::string yesButton;
    std::string noButton;
    std::string urlString;
};

enum class DialogAnswer { Yes, No };

class NativeDialogHost final : public EngineSystem {
public:
    static NativeDialogHost& Of() { return World::Current().GetSystem<NativeDialogHost>(); }

    // Shows the dialog: a backend, when set, answers at once; otherwise the dialog waits in
    // `open` for a press (the dialog screen shows the oldest one).
    void Show(DialogRequest request);
    // Presses a button of the oldest dialog still open; false when none is open.
    bool Press(DialogAnswer answer);

    // What answers a dialog at once and returns the button pressed (none by default); false
    // when it could not, and the dialog then waits in `open`.
    std::function<bool(const DialogRequest&, DialogAnswer* answer)> backend;
    // What a press of the positive button does with the dialog's address: opens it in the
    // platform's browser. Without an opener the address is logged.
    std::function<void(const std::string& url)> openUrl;

    std::deque<DialogRequest> open;
    int shownCount = 0;
    int answeredCount = 0;    // dialogs answered, by the backend or a press
    DialogRequest last;       // the last one shown
    std::string lastAnswer;   // "Yes", "No" or "" before any press

private:
    void Answered(const DialogRequest& request, DialogAnswer answer);
};

}  // namespace zk
