/*
 * Carries a dialog from request to answer. Show offers it to the backend first and queues it in
 * `open` if that gives no answer; Press then answers from the front. Both routes end in Answered,
 * which records the button and, on Yes, opens or logs a non-empty address.
 */
#include "engine/platform/native_dialog_host.h"

#include "engine/core/log.h"

namespace zk {

void NativeDialogHost::Show(DialogRequest request) {
    ++shownCount;
    last = request;
    DialogAnswer answer = DialogAnswer::No;
    if (backend && backend(request, &answer)) {
        Answered(request, answer);
        return;
    }
    open.push_back(std::move(request));
}

bool NativeDialogHost::Press(DialogAnswer answer) {
    if (open.empty()) return false;
    // Taken off the queue before Answered runs, so an opener that shows or presses another dialog
    // finds this one gone.
    DialogRequest request = std::move(open.front());
    open.pop_front();
    Answered(request, answer);
    return true;
}

void NativeDialogHost::Answered(const DialogRequest& request, DialogAnswer answer) {
    ++answeredCount;
    lastAnswer = answer == DialogAnswer::Yes ? "Yes" : "No";
    if (answer != DialogAnswer::Yes || request.urlString.empty()) return;
    if (openUrl)
        openUrl(request.urlString);
    else
        Debug::Log("Open URL: " + request.urlString);
}

}  // namespace zk
