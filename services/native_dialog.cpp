/*
 * Copies the component's texts and address into a request for the platform host, leaving its
 * fields intact for another call.
 */
#include "services/native_dialog.h"

#include "engine/platform/native_dialog_host.h"

namespace zk {

void NativeDialog::init() {
    DialogRequest request;
    request.title = title;
    request.message = message;
    request.yesButton = yesButton;
    request.noButton = noButton;
    request.urlString = urlString;
    NativeDialogHost::Of().Show(std::move(request));
}

}  // namespace zk
