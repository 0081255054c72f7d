#include "engine/platform/consent.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"

namespace zk::consent {

const char* ConsentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    // Reached by a value outside the enum, such as one cast from an integer.
    return "Unknown";
}

ConsentSdk& ConsentSdk::Of() { return SimulatedConsent::Of(); }

namespace {
constexpr const char* kDecisionFile = "consent_decision";
}  // namespace

void SimulatedConsent::Prepare() {
    if (recalled_ || prepared_) return;
    prepared_ = true;
    if (std::string path = DataPath(kDecisionFile); !path.empty()) kept_ = ReadDataFile(path, 64);
}

void SimulatedConsent::RecallDecision() {
    if (recalled_) return;
    recalled_ = true;
    std::optional<std::string> kept;
    if (prepared_) {
        kept = std::move(kept_);
        kept_.reset();
    } else if (std::string path = DataPath(kDecisionFile); !path.empty() && status == ConsentStatus::Required) {
        kept = ReadDataFile(path, 64);
    }
    if (!kept || status != ConsentStatus::Required) return;
    // Anything but the two words is not a decision: the player is asked again.
    if (*kept == "consented\n" || *kept == "declined\n") {
        consentGiven = *kept == "consented\n";
        status = ConsentStatus::Obtained;
    }
}

namespace {
class SimulatedForm final : public ConsentForm {
public:
    explicit SimulatedForm(SimulatedConsent* sdk) : sdk_(sdk) {}
    void Show(DoneCallback onDismissed) override {
        // The form belongs to the world's SDK; a form kept past its world shows nothing.
        if (World::Exists() && World::Current().FindSystem<SimulatedConsent>() == sdk_)
            sdk_->ShowForm(std::move(onDismissed));
    }

private:
    SimulatedConsent* sdk_;
};
}  // namespace

SimulatedConsent::SimulatedConsent() : form_(std::make_shared<SimulatedForm>(this)) {
    queued_.reserve(kRoom);
    running_.reserve(kRoom);
}

void SimulatedConsent::Update(const ConsentRequestParameters& request, DoneCallback onComplete) {
    ++updateCount;
    lastRequest = request;
    RecallDecision();
    auto error = ErrorOf(updateError);
    Queue([cb = std::move(onComplete), error] {
        if (cb) cb(error);
    });
}

void SimulatedConsent::LoadConsentForm(LoadedCallback onLoaded) {
    ++loadCount;
    auto error = ErrorOf(loadError);
    std::shared_ptr<ConsentForm> form;
    if (!error) {
        if (formAvailable)
            form = form_;
        else
            error = FormError{"No consent form is available."};
    }
    Queue([cb = std::move(onLoaded), form, error] {
        if (cb) cb(form, error);
    });
}

void SimulatedConsent::ShowForm(DoneCallback onDismissed) {
    ++showCount;
    if (auto error = ErrorOf(showError)) {
        Queue([cb = std::move(onDismissed), error] {
            if (cb) cb(error);
        });
        return;
    }
    if (waitingDismissal_) {
        // One form screen at a time, as the SDK itself refuses a second.
        Queue([cb = std::move(onDismissed)] {
            if (cb) cb(FormError{"A consent form is already showing."});
        });
        return;
    }
    waitingDismissal_ = std::move(onDismissed);
    bool consented = false;
    if (present && present(&consented)) Answer(consented);
}

void SimulatedConsent::ShowPrivacyOptionsForm(DoneCallback onDismissed) {
    ++privacyOptionsCount;
    // What the device keeps is known before the form shows it.
    RecallDecision();
    if (!formAvailable) {
        Queue([cb = std::move(onDismissed)] {
            if (cb) cb(FormError{"No privacy options form is available."});
        });
        return;
    }
    const bool wasShowing = formShowing();
    ShowForm(std::move(onDismissed));
    if (!wasShowing && formShowing()) privacyOptions_ = true;
}

bool SimulatedConsent::Answer(bool consented) {
    if (!waitingDismissal_) return false;
    privacyOptions_ = false;
    // Either answer is a decision, which the SDK keeps and applies to the ads.
    consentGiven = consented;
    status = ConsentStatus::Obtained;
    if (std::string path = DataPath(kDecisionFile); !path.empty()) {
        std::string error;
        if (!WriteDataFileAtomically(path, consented ? "consented\n" : "declined\n", &error))
            Debug::LogWarning("Consent: the decision is not kept for the next launch: " + error);
    }
    Queue([cb = std::exchange(waitingDismissal_, nullptr)] {
        if (cb) cb(std::nullopt);
    });
    return true;
}

bool SimulatedConsent::Close() {
    if (!waitingDismissal_) return false;
    privacyOptions_ = false;
    Queue([cb = std::exchange(waitingDismissal_, nullptr)] {
        if (cb) cb(std::nullopt);
    });
    return true;
}

void SimulatedConsent::BeginFrame() {
    if (queued_.empty()) return;
    // The two lists trade places: what these answers queue goes to the next frame, and
    // neither list gives up its room. An answer that steps the world runs a list of its own.
    std::vector<Answer_> now;
    now.swap(running_);
    now.swap(queued_);
    for (auto& fn : now) fn();
    now.clear();
    if (now.capacity() >= running_.capacity()) running_.swap(now);
}

}  // namespace zk::consent
