// The operating system's two-button dialog, as the game asks for it. What shows it is the
// platform's: SDL's message box in the desktop window, the page's confirm box in a browser,
// and without a screen (headless runs and tests) a form that stays open until a script or a
// test presses one of its buttons. One per world.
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

    // Shows the dialog as a modal one. With a screen the backend answers at once (its window
    // blocks until a button is pressed); without one the dialog waits in `open`.
    void Show(DialogRequest request);
    // Presses a button of the oldest dialog still open; false when none is open.
    bool Press(DialogAnswer answer);

    // What shows a dialog on this platform and returns the button pressed; false when it could
    // not be shown, and the dialog then waits in `open` as it does without a screen.
    std::function<bool(const DialogRequest&, DialogAnswer* answer)> backend;
    // What a press of the positive button does with the dialog's address: opens it in the
    // platform's browser. Without an opener the address is logged.
    std::function<void(const std::string& url)> openUrl;

    std::deque<DialogRequest> open;
    int shownCount = 0;
    DialogRequest last;       // the last one shown
    std::string lastAnswer;   // "Yes", "No" or "" before any press

private:
    void Answered(const DialogRequest& request, DialogAnswer answer);
};

}  // namespace zk
