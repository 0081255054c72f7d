// NativeDialog: the operating system's two-button dialog. Built in code and shown with init();
// also a component, so a scene can hold one with its texts and a button or script can show it.
#pragma once
#include <string>

#include "engine/core/component.h"

namespace zk {

template <class T> class Schema;

class NativeDialog : public Component {
public:
    NativeDialog() = default;
    NativeDialog(std::string titleText, std::string messageText)
        : title(std::move(titleText)), message(std::move(messageText)) {}
    NativeDialog(std::string titleText, std::string messageText, std::string yesButtonText, std::string noButtonText)
        : title(std::move(titleText)),
          message(std::move(messageText)),
          yesButton(std::move(yesButtonText)),
          noButton(std::move(noButtonText)) {}

    std::string title;
    std::string message;
    std::string yesButton = "Yes";
    std::string noButton = "No";
    std::string urlString;

    void SetUrlString(std::string url) { urlString = std::move(url); }
    // Asks the platform to create and show the modal dialog, and hands it the address.
    void init();

    static void Describe(Schema<NativeDialog>& s);
};

}  // namespace zk
