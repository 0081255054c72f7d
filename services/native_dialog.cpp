/*
 * Fills a dialog request from the component's texts and address and passes it to the platform's
 * dialog host; the description gives scenes and scripts the same fields and operations.
 */
#include "services/native_dialog.h"

#include "engine/platform/native_dialog_host.h"
#include "engine/scene/describe.h"
#include "engine/scene/describe.h"

namespace zk {

void NativeDialog::Describe(Schema<NativeDialog>& s) {
    s.Field("title", &NativeDialog::title)
        .Field("message", &NativeDialog::message)
        .Field("yesButton", &NativeDialog::yesButton)
        .Field("noButton", &NativeDialog::noButton)
        .Field("urlString", &NativeDialog::urlString)
        .Op("SetUrlString", &NativeDialog::SetUrlString)
        .Op("init", &NativeDialog::init);
}

void NativeDialog::init() {
    // The fields are copied, not moved, so the component keeps its texts and init() can run again.
    DialogRequest request;
    request.title = title;
    request.message = message;
    request.yesButton = yesButton;
    request.noButton = noButton;
    request.urlString = urlString;
    NativeDialogHost::Of().Show(std::move(request));
}

}  // namespace zk
