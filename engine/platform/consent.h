// The first ad network's consent SDK as the game uses it: update the consent information, ask
// whether a form is available, load it, read the status, show the form. The SDK keeps the
// player's decision and applies it to the ads; the game never decides on it.
//
// Until the ad networks' SDK layer carries its own consent piece, the one backend is the
// simulated SDK below: status, form availability and errors are its settings, its answers come
// in the next frame (as the real SDK's arrive on the main thread), and its form waits with two
// buttons for the player's press: drawn by the game on its dialog screen in the desktop window
// and the page (engine/ui/dialog_screen.h), pressed by a script or a test without a screen. One per world. Like the real SDK it keeps the
// player's decision on the device ("consent_decision" in the data directory): a later launch
// reads it at its first update, so a decided player is not asked again.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/inline_function.h"
#include "engine/core/world.h"

namespace zk::consent {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus s);

// The form's words, the same wherever it is drawn.
inline constexpr const char* kFormTitle = "Your privacy";
inline constexpr const char* kFormMessage =
    "This game and its ad partners would like to use your data to show ads that suit you. You can "
    "change your choice later in the game's settings.";
inline constexpr const char* kConsentButton = "Consent";
inline constexpr const char* kDeclineButton = "Do not consent";

struct FormError {
    std::string Message;
};

// No debug settings means no test geography and no test devices.
struct DebugSettings {
    int DebugGeography = 0;  // 0: the device's own
    std::vector<std::string> TestDeviceHashedIds;
};
struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
    std::optional<DebugSettings> ConsentDebugSettings;
};

class ConsentForm;
// The SDK's answers. A handler holding a handle or two is kept inside the call, not on the heap.
using DoneCallback = InlineFunction<void(std::optional<FormError>)>;
using LoadedCallback = InlineFunction<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form; `onDismissed` runs once, when the player closes it (or it fails to show).
    virtual void Show(DoneCallback onDismissed) = 0;
};

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;
    virtual void Update(const ConsentRequestParameters& request, DoneCallback onComplete) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadConsentForm(LoadedCallback onLoaded) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    // The privacy-options form: the consent form again, whatever the status, so that a player
    // who answered can change the answer (which the SDK keeps); `onDismissed` runs once, when
    // it closes or fails to show.
    virtual void ShowPrivacyOptionsForm(DoneCallback onDismissed) = 0;
    // The SDK's start-up work (reading what it keeps on the device) done now, while the scene
    // loads, so that the first update costs the frame it comes in nothing extra.
    virtual void Prepare() {}

    // The SDK the game talks to in this world.
    static ConsentSdk& Of();
};

class SimulatedConsent final : public ConsentSdk, public EngineSystem {
public:
    static SimulatedConsent& Of() { return World::Current().GetSystem<SimulatedConsent>(); }

    // --- settings ---------------------------------------------------------------------------
    ConsentStatus status = ConsentStatus::Required;
    bool formAvailable = true;
    // A non-empty text makes that stage fail with it as the SDK's error message.
    std::string updateError, loadError, showError;
    // What answers the form at once, when set (none by default): says which button was pressed
    // (true: consent); false when it could not, and the form then waits for a press.
    std::function<bool(bool* consented)> present;

    // --- what happened ----------------------------------------------------------------------
    int updateCount = 0, loadCount = 0, showCount = 0, privacyOptionsCount = 0;
    ConsentRequestParameters lastRequest;
    bool consentGiven = false;  // the last decision taken on the form
    bool formShowing() const { return static_cast<bool>(waitingDismissal_); }
    // The form showing was opened as the privacy options (from the settings).
    bool privacyOptionsShowing() const { return formShowing() && privacyOptions_; }
    // The player's press on the form that is showing; false when none is.
    bool Answer(bool consented);
    // The player closes the form without deciding: the status stays as it was.
    bool Close();

    // --- the SDK ----------------------------------------------------------------------------
    void Update(const ConsentRequestParameters& request, DoneCallback onComplete) override;
    bool IsConsentFormAvailable() const override { return formAvailable; }
    void LoadConsentForm(LoadedCallback onLoaded) override;
    ConsentStatus GetConsentStatus() const override { return status; }
    void ShowPrivacyOptionsForm(DoneCallback onDismissed) override;
    // Reads the kept decision now; the first update applies it as it would have read it.
    void Prepare() override;

    SimulatedConsent();
    void BeginFrame() override;

    // The simulated form (shared by every load, as it shows the one screen).
    void ShowForm(DoneCallback onDismissed);

private:
    void RecallDecision();
    bool recalled_ = false;
    bool privacyOptions_ = false;
    bool prepared_ = false;
    std::optional<std::string> kept_;  // the decision file as Prepare read it
    static constexpr size_t kRoom = 8;  // answers one frame takes before its lists grow
    static std::optional<FormError> ErrorOf(const std::string& text) {
        if (text.empty()) return std::nullopt;
        return FormError{text};
    }
    // Room for an answer: the game's handler, the form and the error it is given.
    static constexpr size_t kAnswerBytes = 160;
    using Answer_ = InlineFunction<void(), kAnswerBytes>;
    // Answers arrive in the next frame, in the order given.
    template <class F>
    void Queue(F&& answer) {
        static_assert(Answer_::kStoredInline<std::decay_t<F>>, "an answer outgrew its room in the queue");
        queued_.emplace_back(std::forward<F>(answer));
    }
    std::vector<Answer_> queued_;
    std::vector<Answer_> running_;  // the list a frame runs, kept for its room
    DoneCallback waitingDismissal_;
    // The one form screen, made with the SDK and handed to every load that finds it available.
    std::shared_ptr<ConsentForm> form_;
};

}  // namespace zk::consent
