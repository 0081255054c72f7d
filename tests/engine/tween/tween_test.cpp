// Tweens: fades, fills and scales over game or real time, yoyo loops, easing, callbacks,
// rewinding a target's tweens, a scene-set tween animation, and targets that die mid-tween.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/describe.h"
#include "engine/scene/scene_file.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/ui.h"
#include "tests/support/register_rooms.h"

namespace zk {
namespace {

// Runs tweens through a World's frames and checks the values they write to images, scales and
// captured variables. Each test starts with its own World and one image at alpha 0, creates
// tweens, advances time by a chosen amount and compares the result with the easing curve at that
// moment. Callbacks count into locals of the test, so a missing or repeated call shows as a wrong
// number.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::RegisterRooms({RegisterUiTypes, RegisterTweenTypes});
        image = GameObject::Create("flashImg")->AddComponent<Image>();
        image->color.a = 0.0f;
    }
    World world;
    // Not owned here: the component lives with its GameObject, so a test that destroys that object
    // must not read this afterwards.
    Image* image = nullptr;
};

TEST_F(TweenTest, YoyoFadeGoesThereAndBackAndCallsBackOnce) {
    int completions = 0;
    float peak = 0.0f;
    // Each loop is one way, so two yoyo loops of 0.2 s take 0.4 s there and back. The 60 frames of
    // 0.01 s last 0.6 s, leaving time for a second callback to show up if one came.
    DOFade(image, 0.8f, 0.2f)
        .SetLoops(2, LoopType::Yoyo)
        .SetEase(Ease::InOutSine)
        .OnComplete(nullptr, [&] { ++completions; });
    for (int i = 0; i < 60; ++i) {
        world.Frames(1, 0.01);
        peak = std::max(peak, image->color.a);
        // Frame 19 is the twentieth, 20 * 0.01 = 0.2 s, which is the turning point.
        if (i == 19) {
            EXPECT_NEAR(image->color.a, 0.8f, 1e-4f) << "at the end value after one cycle";
        }
        // Ten frames are 0.1 s, half of the first cycle, where the ease gives 0.5 and the alpha is
        // 0.5 * 0.8 = 0.4.
        if (i == 9) {
            EXPECT_NEAR(image->color.a, 0.4f, 1e-4f) << "in-out-sine is half way at half time";
        }
    }
    EXPECT_NEAR(peak, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f) << "back at the start value";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 0u) << "killed once complete";
}

TEST_F(TweenTest, RealTimeFillRunsWhileTheGameIsFrozenAndAGameTimeOneWaits) {
    auto* bar = GameObject::Create("FuelFillSlider")->AddComponent<Image>();
    bar->fillAmount = 0.0f;
    image->fillAmount = 0.0f;
    bool filled = false;
    // Game time stands still from here, so only the tween switched to real time by SetUpdate(true)
    // can move.
    Time::timeScale = 0.0f;
    DOFillAmount(bar, 1.0f, 2.0f).SetUpdate(true).SetEase(Ease::Linear).OnComplete(nullptr, [&] { filled = true; });
    DOFillAmount(image, 1.0f, 2.0f).SetEase(Ease::Linear);
    world.Seconds(1.0);
    EXPECT_NEAR(bar->fillAmount, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.0f);
    EXPECT_FALSE(filled);
    world.Seconds(1.0);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_TRUE(filled);
    Time::timeScale = 1.0f;
    world.Seconds(1.0);
    // Three seconds have passed, but this tween counted only the last one: 1 s of 2 s is 0.5. A
    // tween that caught up on the frozen time would already be full.
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-3f) << "game time tweens move once time runs";
}

struct EaseCase {
    Ease ease;
    float at25, at50, at75;
};
// Worked from the formulas: in-out-sine at 0.25 is (1 - cos(pi/4)) / 2 = 0.1464, in-quad is 0.25 *
// 0.25 = 0.0625, and out-quad is 1 - 0.75 * 0.75 = 0.4375.
const EaseCase kEases[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
};

TEST(Easing, CurvesHitTheirKnownPoints) {
    for (const auto& c : kEases) {
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at25, 1e-5f) << static_cast<int>(c.ease);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at50, 1e-5f) << static_cast<int>(c.ease);
        EXPECT_NEAR(EaseValue(c.ease, 0.75f), c.at75, 1e-5f) << static_cast<int>(c.ease);
    }
    // Goes through the enum's name list rather than the table, so an ease without a row above is
    // still held to starting at 0 and ending at 1.
    for (const auto& [e, name] : EnumNames<Ease>::List()) {
        EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-6f) << name;
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-6f) << name;
    }
}

TEST_F(TweenTest, UniformScaleTweenReachesItsSizeInGameTime) {
    auto* wings = GameObject::Create("Wings")->transform();
    wings->SetLocalScale(Vector3(0.0f));
    DOScale(wings, 1.0f, 0.75f).SetEase(Ease::Linear);
    // Three steps of 0.125 s make 0.375 s, half of 0.75 s, so the linear scale is at 0.5.
    world.Frames(3, 0.125);
    EXPECT_NEAR(wings->localScale().x, 0.5f, 1e-5f);
    EXPECT_EQ(wings->localScale().x, wings->localScale().z);
    // The total of 0.875 s runs past the duration, and the exact comparison below demands the end
    // value itself, with no overshoot.
    world.Seconds(0.5);
    EXPECT_EQ(wings->localScale(), Vector3(1.0f));
}

TEST_F(TweenTest, RestartLoopsCountCyclesAndEndAtTheEndValue) {
    std::vector<float> seen;
    int done = 0;
    DOTo(image, 0.0f, 1.0f, 0.1f, [&](float v) { seen.push_back(v); })
        .SetEase(Ease::Linear)
        .SetLoops(3)
        .OnComplete(nullptr, [&] { ++done; });
    world.Frames(40, 0.01);
    EXPECT_EQ(done, 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    int restarts = 0;
    // A drop from one value to the next marks a jump back to the start. Three cycles contain two
    // such jumps, and the last cycle must stay at 1 instead of jumping again.
    for (size_t i = 1; i < seen.size(); ++i) restarts += seen[i] < seen[i - 1];
    EXPECT_EQ(restarts, 2);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    int done = 0;
    Tween t = DOFade(image, 1.0f, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete(nullptr, [&] { ++done; });
    // Five seconds are fifty cycles of 0.1 s; a loop count of -1 never runs out, so only Kill ends
    // this tween.
    world.Seconds(5.0);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t.IsPlaying());
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RewindingATargetPutsEveryTweenOfItBackAtItsStart) {
    image->color.a = 0.2f;
    image->fillAmount = 0.3f;
    DOFade(image, 1.0f, 1.0f);
    DOFillAmount(image, 1.0f, 1.0f);
    auto* other = GameObject::Create("other")->AddComponent<Image>();
    other->color.a = 0.0f;
    DOFade(other, 1.0f, 1.0f);
    world.Seconds(0.5);
    // The return value is the number of tweens affected: the fade and the fill of this image, not
    // the fade of the other one.
    EXPECT_EQ(DORewind(image), 2);
    EXPECT_FLOAT_EQ(image->color.a, 0.2f);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.3f);
    world.Seconds(0.2);
    EXPECT_FLOAT_EQ(image->color.a, 0.2f) << "rewound tweens wait, paused";
    EXPECT_GT(other->color.a, 0.5f) << "another target's tween is untouched";
    EXPECT_EQ(DOPlay(image), 2);
    world.Seconds(0.2);
    EXPECT_GT(image->color.a, 0.2f);
    EXPECT_EQ(DOKill(image), 2);
    // Killed tweens no longer belong to the target, so there is nothing left to rewind.
    EXPECT_EQ(DORewind(image), 0);
}

// The flash: the completion callback rewinds the image's tweens, so its alpha returns.
TEST_F(TweenTest, RewindInsideTheCompletionCallbackRestoresTheStartValue) {
    int done = 0;
    // A single yoyo loop has no way back, so the fade ends at 0.85 and only the rewind in the
    // callback can return the alpha to 0.
    DOFade(image, 0.85f, 0.2f).SetLoops(1, LoopType::Yoyo).OnComplete(nullptr, [&] {
        ++done;
        image->gameObject()->SetActive(false);
        // Runs while the tween is completing and after its object was switched off, so rewinding
        // has to reach a tween in that state. The tween must still be removed afterwards, as the
        // active count of 0 checks.
        DORewind(image);
    });
    world.Seconds(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 0u);
}

TEST_F(TweenTest, TweensOfDestroyedTargetsOrOwnersStopQuietly) {
    int done = 0;
    DOFade(image, 1.0f, 0.5f).OnComplete(nullptr, [&] { ++done; });
    auto* owner = GameObject::Create("owner");
    auto* img2 = GameObject::Create("img2")->AddComponent<Image>();
    // The link ties the tween to an object other than its target: img2 stays alive, yet the tween
    // must end with owner.
    DOFillAmount(img2, 0.0f, 0.5f).SetLink(owner).OnComplete(nullptr, [&] { ++done; });
    world.Frames(3);
    Destroy(image->gameObject());
    Destroy(owner);
    world.Seconds(1.0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 0u);
    EXPECT_EQ(DORewind(img2), 0);
}

// A panel that fades a flash image it does not own and turns it off at the end: the panel
// may go first, and then its callback must not run.
class FlashPanel : public Component {
public:
    // Points at a counter in the test, which can still be read once the panel is destroyed. It
    // must be set before a fade ends, because the callback writes through it.
    int* done = nullptr;
    void Flash(Image* img) {
        // The lambda holds a bare this, so the panel is also passed as the callback's owner; that
        // is what keeps the callback from running on a destroyed panel. Other tests pass nullptr
        // because their lambdas use only the test's own variables.
        DOFade(img, 1.0f, 0.5f).OnComplete(this, [this] { ++*done; });
    }
};

TEST_F(TweenTest, ACompletionCallbackGoesWithItsOwnerNotOnlyWithTheTarget) {
    int kept = 0, gone = 0;
    auto* stays = GameObject::Create("stays")->AddComponent<FlashPanel>();
    stays->done = &kept;
    auto* goes = GameObject::Create("goes")->AddComponent<FlashPanel>();
    goes->done = &gone;
    stays->Flash(image);
    goes->Flash(image);
    world.Frames(3);
    Destroy(goes->gameObject());
    world.Seconds(1.0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(gone, 0);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);  // the fade itself belongs to the image and ran on
}

TEST_F(TweenTest, ASetterOrCallbackThatThrowsIsLoggedOnceAndTheOthersRunOn) {
    // Starts from an empty history so that the count at the end covers only this test's messages.
    Debug::ClearHistory();
    int calls = 0;
    bool later = false;
    DOTo(image, 0.0f, 1.0f, 0.5f, [&](float) {
        ++calls;
        throw std::runtime_error("bad value");
    });
    DOFade(image, 1.0f, 0.2f).OnComplete(nullptr, [] { throw std::runtime_error("bad end"); });
    // Lasts longer than the failing fade, so its completion shows that updating went on after both
    // exceptions.
    DOFillAmount(image, 1.0f, 0.3f).OnComplete(nullptr, [&] { later = true; });
    EXPECT_NO_THROW(world.Seconds(1.0));
    EXPECT_EQ(calls, 1);  // the throwing setter's tween stopped there
    EXPECT_TRUE(later);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    int lines = 0;
    for (const LogLine& l : Debug::History())
        lines += l.text == "A tween of Image on \"flashImg\" failed: bad value" ||
                 l.text == "A tween's OnComplete failed: bad end";
    EXPECT_EQ(lines, 2);
    // The total size also rules out a message repeated on each frame or any other line beside the
    // two expected.
    EXPECT_EQ(Debug::History().size(), 2u);
}

// Finished tweens go back to a pool and come out cleared: the next flash must not inherit the
// last one's loops, ease, link, delay or callback, and a tween whose handle is still held is
// never handed out again under it.
TEST_F(TweenTest, PooledTweensComeBackClearedAndAHeldOneIsNeverReused) {
    auto& tweens = world.GetSystem<TweenSystem>();
    GameObject* owner = GameObject::Create("owner");
    int firstCalls = 0;
    // Sets every option away from its default so that anything left over would show in the next
    // tween. It ends after 0.05 + 3 * 0.1 = 0.35 s, well within the 60 frames of 0.01 s.
    DOFade(image, 1.0f, 0.1f)
        .SetLoops(3, LoopType::Yoyo)
        .SetEase(Ease::InCubic)
        .SetDelay(0.05f)
        .SetLink(owner)
        .OnComplete(nullptr, [&] { ++firstCalls; });
    Tween held = DOFade(image, 0.5f, 0.1f);
    // Read after both tweens were created, so it is the pool's size while neither is in it.
    const size_t pooledWhileRunning = tweens.pooledCount();
    world.Frames(60, 0.01);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(tweens.pooledCount(), pooledWhileRunning + 1) << "only the tween nobody holds goes back";
    EXPECT_TRUE(held.IsComplete()) << "a held handle keeps reading its own tween";

    // The reused tween: one plain cycle, default ease (out-quad), no delay, no callback, and
    // not tied to the owner of the last one.
    image->color.a = 0.0f;
    Tween again = DOFade(image, 1.0f, 0.1f);
    EXPECT_EQ(tweens.pooledCount(), pooledWhileRunning) << "taken from the pool";
    // If the old link had survived in the reused tween, this would stop it before it reached its
    // end.
    Destroy(owner);
    world.Frames(5, 0.01);
    // Five frames are 0.05 s, half the duration, where out-quad gives 0.75. A leftover delay of
    // 0.05 s would still show 0, and a leftover in-cubic ease 0.125.
    EXPECT_NEAR(image->color.a, EaseValue(Ease::OutQuad, 0.5f), 1e-4f) << "no delay, default ease, no link";
    // Now 0.15 s in: a leftover yoyo would be half way through its return instead of resting at 1.
    world.Frames(10, 0.01);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "one cycle, no yoyo back";
    EXPECT_TRUE(again.IsComplete());
    EXPECT_EQ(firstCalls, 1) << "the last tween's callback is gone";
    EXPECT_FALSE(held.IsActive());
}

TEST_F(TweenTest, DelayHoldsTheTweenBackAndZeroDurationFinishesAtOnce) {
    DOFade(image, 1.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    world.Seconds(0.4);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    // 0.4 + 0.35 = 0.75 s, less the 0.5 s delay, is 0.25 s into a 0.5 s linear fade, hence about
    // 0.5.
    world.Seconds(0.35);
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    auto* g = GameObject::Create("g")->AddComponent<CanvasGroup>();
    bool done = false;
    DOFade(g, 0.0f, 0.0f).OnComplete(nullptr, [&] { done = true; });
    world.Frames(1);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(g->alpha, 0.0f);
    // The cast picks the overload, since a plain nullptr would fit both the Image and the
    // CanvasGroup version.
    Tween none = DOFade(static_cast<Image*>(nullptr), 1.0f, 1.0f);
    EXPECT_FALSE(none.IsActive());
    none.SetLoops(3).Play();  // an empty handle takes calls harmlessly
}

// Adds a scene folder on disk to the tween fixture, so that tests can load tween animations from
// JSON text through the same scene file reader.
class TweenAnimationTest : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("zk_tween_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Writes the text as the Controller scene and loads it; returns false with the reason in error
    // when the scene is refused.
    bool Load(const std::string& text, std::string& error) {
        auto path = (dir_ / "scenes" / "Controller.json").string();
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the loader opens it.
        std::ofstream(path) << text;
        SceneFiles files(dir_.string());
        return world.LoadSceneNow("Controller",
                                  [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); },
                                  LoadSceneMode::Single, &error);
    }
    std::filesystem::path dir_;
};

TEST_F(TweenAnimationTest, SetInASceneFileAndPlayedByACall) {
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [
      { "name": "Fade", "components": [
          { "type": "Image", "color": [0, 0, 0, 1] },
          { "type": "TweenAnimation", "animationType": "Fade", "endValue": 0, "duration": 1,
            "easeType": "Linear", "autoPlay": false, "isIndependentUpdate": true,
            "onComplete": ["@Fade:GameObject.SetActive(false)"] } ] }
    ] })J", error)) << error;
    GameObject* fade = GameObject::Find("Fade");
    ASSERT_NE(fade, nullptr);
    auto* img = fade->GetComponent<Image>();
    world.Seconds(0.5);
    EXPECT_FLOAT_EQ(img->color.a, 1.0f) << "waits for its call";
    Time::timeScale = 0.0f;  // real time: plays while frozen
    Json result;
    std::string why;
    // Calls the operation by its name, so this also checks that DOPlay is reachable that way.
    ASSERT_TRUE(CallOp(fade->GetComponent<TweenAnimation>(), "DOPlay", Json(), result, why)) << why;
    world.Seconds(0.5);
    EXPECT_NEAR(img->color.a, 0.5f, 0.02f);
    // Brings the play time to 1.1 s, past the duration of 1 s, so the completion binding has run.
    world.Seconds(0.6);
    EXPECT_FLOAT_EQ(img->color.a, 0.0f);
    EXPECT_FALSE(fade->activeSelf()) << "the file's completion binding ran";
}

TEST_F(TweenAnimationTest, AutoPlayStartsWithTheSceneAndNothingToAnimateIsReported) {
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [
      { "name": "Pulse", "components": [
          { "type": "TweenAnimation", "animationType": "Scale", "endValue": 2, "duration": 0.5, "easeType": "Linear" } ] },
      { "name": "Empty", "components": [ { "type": "TweenAnimation", "animationType": "Fill" } ] }
    ] })J", error)) << error;
    world.Seconds(0.25);
    // Half of the 0.5 s duration, linear from scale 1 to 2, gives 1.5.
    EXPECT_NEAR(GameObject::Find("Pulse")->transform()->localScale().x, 1.5f, 0.05f);
    // The Empty object has no Image to fill. That is only logged: the load above still succeeded
    // and Pulse still plays.
    EXPECT_TRUE(Debug::HistoryContains("nothing to animate"));
}

TEST_F(TweenAnimationTest, BadFieldValueIsRefused) {
    std::string error;
    EXPECT_FALSE(Load(R"J({ "objects": [ { "name": "F", "components": [
        { "type": "TweenAnimation", "easeType": "Wobbly" } ] } ] })J", error));
    // The message must name the field, so that whoever wrote the scene can find the bad value.
    EXPECT_NE(error.find("easeType"), std::string::npos) << error;
}

}  // namespace
}  // namespace zk
