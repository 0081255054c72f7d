/*
 * Puts up a modal screen for the form now waiting for an answer, and removes it when that form is
 * done. AfterUpdate asks Wanted for a kind and an identity, compares them with those of the screen
 * that is up, and goes through TakeDown and Build when they differ. The buttons only pass the
 * answer to the consent or dialog system; the screen follows when AfterUpdate next sees the
 * changed state. DialogBoxFit sizes the box separately, and DialogScreen exposes the world's
 * single DialogScreens to the schema.
 */
#include "engine/ui/dialog_screen.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/consent.h"
#include "engine/platform/native_dialog_host.h"
#include "engine/scene/describe.h"
#include "engine/ui/canvas.h"
#include "engine/ui/navigation.h"
#include "engine/ui/widgets.h"

namespace zk {

const char* DialogScreenKindName(DialogScreens::Kind kind) {
    switch (kind) {
        case DialogScreens::Kind::None: return "None";
        case DialogScreens::Kind::Consent: return "Consent";
        case DialogScreens::Kind::Dialog: return "Dialog";
    }
    // Reached only by a value outside the enum.
    return "None";
}

namespace {

const Color kBackdrop{0.0f, 0.0f, 0.0f, 0.62f};
const Color kBox{0.11f, 0.15f, 0.25f, 1.0f};
const Color kTitle{1.0f, 0.85f, 0.3f, 1.0f};
const Color kBody{0.92f, 0.94f, 0.97f, 1.0f};
const Color kYes{0.18f, 0.55f, 0.32f, 1.0f};
const Color kNo{0.33f, 0.36f, 0.44f, 1.0f};

GameObject* Child(GameObject* parent, const char* name) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    return o;
}

// A rectangle spanning fractions of the parent (anchors), less `inset` canvas units each side.
RectTransform* Span(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 insetMin = Vector2(0.0f),
                    Vector2 insetMax = Vector2(0.0f)) {
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = Vector2(0.5f);
    r->sizeDelta = Vector2(0.0f);
    r->SetOffsetMin(insetMin);
    // Negated because offsetMax is measured outward from the upper anchor: an inset of 14 is
    // stored as -14. SetOffsetMax leaves the lower corner where the line above put it.
    r->SetOffsetMax(-insetMax);
    return r;
}

Text* Label(GameObject* o, const std::string& text, int size, TextAnchor alignment, Color color) {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = alignment;
    t->color = color;
    return t;
}

GameObject* MakeButton(GameObject* box, const char* name, const std::string& label, Vector2 anchorMin,
                       Vector2 anchorMax, Color color) {
    GameObject* o = Child(box, name);
    // The 14 units on each side leave a gap of 28 between two buttons whose anchors meet at the
    // middle. In a box 900 wide each half is 450, so a button is 422 wide.
    Span(o, anchorMin, anchorMax, Vector2(14.0f, 22.0f), Vector2(14.0f, 0.0f));
    o->AddComponent<Image>()->color = color;
    o->AddComponent<Button>();
    GameObject* l = Child(o, "Label");
    Span(l, Vector2(0.0f), Vector2(1.0f), Vector2(8.0f, 0.0f), Vector2(8.0f, 0.0f));
    Label(l, label, 32, TextAnchor::MiddleCenter, Color(1.0f, 1.0f, 1.0f, 1.0f));
    return o;
}

}  // namespace

// Picks the form by priority and sets identity to a counter that tells one showing from the next
// of the same kind. None goes with -1, the same pair TakeDown leaves in the fields.
DialogScreens::Kind DialogScreens::Wanted(int* identity) const {
    *identity = -1;
    if (!drawn) return Kind::None;
    // The consent form first: it is the SDK's own screen and comes before the game's asks.
    if (auto* c = World::Current().FindSystem<consent::SimulatedConsent>(); c && c->formShowing()) {
        *identity = c->showCount;
        return Kind::Consent;
    }
    if (auto* h = World::Current().FindSystem<NativeDialogHost>(); h && !h->open.empty()) {
        // The oldest open dialog is the one on screen; it changes only when one is answered.
        *identity = h->answeredCount;
        return Kind::Dialog;
    }
    return Kind::None;
}

// kind_ alone is not enough: it keeps its value when something else destroys the screen, until the
// next AfterUpdate.
DialogScreens::Kind DialogScreens::showing() const { return screen_ ? kind_ : Kind::None; }

void DialogScreens::AfterUpdate() {
    int identity = -1;
    // Two dialogs in a row are both of kind Dialog, so only the identity shows that the screen
    // must be rebuilt for the second.
    const Kind want = Wanted(&identity);
    // The steady frame: the screen up is the one wanted.
    if (want == kind_ && identity == identity_ && (want == Kind::None || screen_)) return;
    // Also reached when kind and identity match but the screen object is gone; the same form is
    // then built again.
    TakeDown();
    if (want == Kind::None) return;
    kind_ = want;
    // Must be set before Build, whose dialog listeners copy it to know which dialog they answer.
    identity_ = identity;
    Build(want);
}

void DialogScreens::TakeDown() {
    if (GameObject* s = screen_.get()) {
        // Out of reach at once (the pad's and the pointer's next look), gone at the frame's end.
        s->SetActive(false);
        Destroy(s);
    }
    // Dropped now, since the object lives on until the frame's end and screen() must not hand it
    // out meanwhile.
    screen_.reset();
    kind_ = Kind::None;
    identity_ = -1;
}

void DialogScreens::Build(Kind kind) {
    std::string title, message, choice, yes, no;
    if (kind == Kind::Consent) {
        title = consent::kFormTitle;
        message = consent::kFormMessage;
        // Opened from the settings over an answer: the player sees what stands now.
        const auto& sdk = consent::SimulatedConsent::Of();
        // Otherwise choice stays empty, and its label is still made but has no text.
        if (sdk.privacyOptionsShowing() && sdk.status == consent::ConsentStatus::Obtained)
            choice = std::string("Your choice now: ") +
                     (sdk.consentGiven ? consent::kConsentButton : consent::kDeclineButton);
        yes = consent::kConsentButton;
        no = consent::kDeclineButton;
    } else {
        // There is no check for an empty list here: Build relies on Wanted having found an open
        // dialog earlier in the same AfterUpdate. The strings are copied, so nothing below depends
        // on the request staying in the list.
        const DialogRequest& r = NativeDialogHost::Of().open.front();
        title = r.title;
        message = r.message;
        yes = r.yesButton;
        no = r.noButton;
    }

    GameObject* root = GameObject::Create("DialogScreen");
    root->DontDestroyOnLoad();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* panel = root->AddComponent<MenuPanel>();
    panel->modal = true;

    // Made before the box: the pointer's hits are gathered in child order and the last one wins,
    // so the buttons come ahead of the backdrop that fills the canvas.
    GameObject* backdrop = Child(root, "Backdrop");
    Span(backdrop, Vector2(0.0f), Vector2(1.0f));
    backdrop->AddComponent<Image>()->color = kBackdrop;

    GameObject* box = Child(root, "Box");
    auto* boxRect = box->AddComponent<RectTransform>();
    // Anchors and pivot keep their default of 0.5, which centres the box; DialogBoxFit later
    // changes only this size.
    boxRect->sizeDelta = Vector2(kBoxWidth, kBoxHeight);
    box->AddComponent<Image>()->color = kBox;
    box->AddComponent<DialogBoxFit>();

    // The rows are fractions of the box's height and meet without overlapping: title from 0.78 up,
    // message 0.38 to 0.78, choice 0.29 to 0.38, buttons below 0.29. At the full height of 460 the
    // message gets 184 units. The rows shrink with the box, while the insets and font sizes stay
    // fixed.
    GameObject* titleObj = Child(box, "Title");
    Span(titleObj, Vector2(0.0f, 0.78f), Vector2(1.0f, 1.0f), Vector2(24.0f, 0.0f), Vector2(24.0f, 8.0f));
    Label(titleObj, title, 44, TextAnchor::MiddleCenter, kTitle);
    GameObject* messageObj = Child(box, "Message");
    Span(messageObj, Vector2(0.0f, 0.38f), Vector2(1.0f, 0.78f), Vector2(36.0f, 0.0f), Vector2(36.0f, 0.0f));
    Label(messageObj, message, 30, TextAnchor::MiddleCenter, kBody);
    GameObject* choiceObj = Child(box, "Choice");
    Span(choiceObj, Vector2(0.0f, 0.29f), Vector2(1.0f, 0.38f), Vector2(36.0f, 0.0f), Vector2(36.0f, 0.0f));
    Label(choiceObj, choice, 28, TextAnchor::MiddleCenter, kTitle);
    // The negative button on the left, the positive one on the right, as the platforms lay
    // out a two-button dialog.
    GameObject* noButton = MakeButton(box, "No", no, Vector2(0.0f, 0.0f), Vector2(0.5f, 0.29f), kNo);
    GameObject* yesButton = MakeButton(box, "Yes", yes, Vector2(0.5f, 0.0f), Vector2(1.0f, 0.29f), kYes);
    noButton->GetComponent<Button>()->padButton = PadButton::B;
    panel->firstSelected = Ref<GameObject>(yesButton);

    // A press answers the form the screen is for; the next frame's look takes the screen down
    // (or puts up the next dialog).
    if (kind == Kind::Consent) {
        // The system is looked up at the press instead of being captured, so a press does nothing
        // if it no longer exists.
        yesButton->GetComponent<Button>()->onClick.AddListener(root, [] {
            if (auto* c = World::Current().FindSystem<consent::SimulatedConsent>()) c->Answer(true);
        });
        noButton->GetComponent<Button>()->onClick.AddListener(root, [] {
            if (auto* c = World::Current().FindSystem<consent::SimulatedConsent>()) c->Answer(false);
        });
    } else {
        // A copy, because identity_ moves on with the screen. If this one was built at count 3,
        // the first tap raises the count to 4 and a second tap no longer matches.
        const int answered = identity_;
        auto press = [answered](DialogAnswer a) {
            auto* h = World::Current().FindSystem<NativeDialogHost>();
            // Only the dialog this screen shows: a second tap in the same frame does not answer
            // the next one unseen.
            if (h && h->answeredCount == answered) h->Press(a);
        };
        yesButton->GetComponent<Button>()->onClick.AddListener(root, [press] { press(DialogAnswer::Yes); });
        noButton->GetComponent<Button>()->onClick.AddListener(root, [press] { press(DialogAnswer::No); });
    }
    screen_ = Ref<GameObject>(root);
    ++builtCount_;
    Debug::Log("Dialog screen up: " + title);
}

void DialogBoxFit::LateUpdate() {
    auto* r = GetComponent<RectTransform>();
    Canvas* c = ui::CanvasOf(gameObject());
    // Without a rectangle or a canvas above there is nothing to size, and the box keeps what it
    // has.
    if (!r || !c) return;
    // The margin is taken off twice, once for each side. A canvas of 1280x720 leaves 1232x672, so
    // the box has its full 900x460; one of 800x450 leaves 752x402, and the box takes exactly that.
    const Vector2 room = c->size() - Vector2(2.0f * DialogScreens::kMargin);
    // The lower bound of 1 keeps the size positive when the canvas is smaller than the two
    // margins. The anchors coincide, so sizeDelta is the box's whole size.
    r->sizeDelta = Vector2(std::clamp(room.x, 1.0f, DialogScreens::kBoxWidth),
                           std::clamp(room.y, 1.0f, DialogScreens::kBoxHeight));
}

void DialogScreen::Describe(Schema<DialogScreen>& s) {
    // The component passed in is ignored by all three properties, so setting drawn through one
    // DialogScreen changes what the others read. The other two have no setter.
    s.Property<bool>(
         "drawn", [](const DialogScreen&) { return DialogScreens::Of().drawn; },
         [](DialogScreen&, bool v) { DialogScreens::Of().drawn = v; })
        .Property<std::string>(
            "showing", [](const DialogScreen&) { return std::string(DialogScreenKindName(DialogScreens::Of().showing())); },
            nullptr)
        .Property<int>("builtCount", [](const DialogScreen&) { return DialogScreens::Of().builtCount(); }, nullptr);
}

}  // namespace zk
