// Widgets as scene files and scripts see them: fields by name, the slider's value running its
// listeners, and a small screen loaded from a file with a bound button.
#include "ui_test_util.h"

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/sprite_source.h"

namespace zk::uitest {
namespace {

TEST_F(UiTest, SettingASlidersValueByNameRunsItsListenersAsADragDoes) {
    GameObject* canvas = MakeCanvas();
    auto* s = MakeRect(canvas, "fillSlider", {0, 0}, {300, 30})->AddComponent<Slider>();
    std::vector<float> seen;
    s->onValueChanged.AddListener(nullptr, [&](float v) { seen.push_back(v); });
    std::string why;
    ASSERT_TRUE(SetField(s, "value", Json(0.4), why)) << why;
    ASSERT_TRUE(SetField(s, "value", Json(0.4), why)) << why;  // no change: no call
    ASSERT_TRUE(SetField(s, "value", Json(7.0), why)) << why;  // kept in range
    s->SetValueWithoutNotify(0.1f);
    EXPECT_EQ(seen, (std::vector<float>{0.4f, 1.0f}));
    Json v;
    ASSERT_TRUE(GetField(s, "value", v, why));
    EXPECT_FLOAT_EQ(v.get<float>(), 0.1f);
    // Text where a number belongs is turned down through the return value, not by an exception.
    EXPECT_FALSE(SetField(s, "value", Json("full"), why));

    // Widening the range first matters: 3.6 would otherwise be cut to 1. With whole numbers on it
    // rounds to 4, and the normalized value is (4 - 0) / (10 - 0) = 0.4.
    s->maxValue = 10.0f;
    s->wholeNumbers = true;
    s->SetValue(3.6f);
    EXPECT_FLOAT_EQ(s->value(), 4.0f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.4f);
    // NaN compares false with everything, so a plain range check could let it through and leave
    // the slider with no usable position.
    s->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value(), 0.0f) << "a nonsense value falls back to the minimum";
}

// Enums travel as their names and a color as an array in r, g, b, a order, so the 0.5 in the last
// place is the alpha. The name a scene uses can differ from the member: "imageType" writes
// img->type.
TEST_F(UiTest, ImageAndTextFieldsReadAndWriteByName) {
    GameObject* canvas = MakeCanvas();
    GameObject* g = MakeRect(canvas, "Fuel", {0, 0}, {100, 20});
    auto* img = g->AddComponent<Image>();
    auto* txt = MakeRect(canvas, "objectiveTxt", {0, 0}, {400, 40})->AddComponent<Text>();
    std::string why;
    ASSERT_TRUE(SetField(img, "fillAmount", Json(0.25), why)) << why;
    ASSERT_TRUE(SetField(img, "color", Json::array({1, 0, 0, 0.5}), why)) << why;
    ASSERT_TRUE(SetField(img, "imageType", Json("Filled"), why)) << why;
    ASSERT_TRUE(SetField(txt, "text", Json("Reach the checkpoint"), why)) << why;
    ASSERT_TRUE(SetField(txt, "alignment", Json("MiddleCenter"), why)) << why;
    EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(img->color.a, 0.5f);
    EXPECT_EQ(img->type, ImageType::Filled);
    EXPECT_EQ(txt->text, "Reach the checkpoint");
    EXPECT_EQ(txt->alignment, TextAnchor::MiddleCenter);
    // A direct write goes round SetField, so the range has to be applied on reading: clampedFill
    // turns 3.0 into 1.0.
    img->fillAmount = 3.0f;
    EXPECT_FLOAT_EQ(img->clampedFill(), 1.0f);
    // An enum name that is not known is refused rather than mapped to some default.
    EXPECT_FALSE(SetField(img, "imageType", Json("Sparkly"), why));
}

// The tint follows the button's present state. The press is released before interactable is
// cleared, so the disabled color is checked without a press still held.
TEST_F(UiTest, ButtonTintShowsPressedAndDisabled) {
    GameObject* canvas = MakeCanvas();
    Button* b = MakeButton(canvas, "B", {0, 0}, {100, 100}, nullptr);
    EXPECT_EQ(b->tint(), b->normalColor);
    ui::Press(b->gameObject());
    EXPECT_EQ(b->tint(), b->pressedColor);
    ui::Release(b->gameObject());
    b->interactable = false;
    EXPECT_EQ(b->tint(), b->disabledColor);
}

// Gives each test a content folder of its own and loads scene text through a real file, so the
// path from disk to live objects is covered, not just the parsing.
class UiSceneTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id and the test's name keep test processes running side by side from writing
        // to, or deleting, each other's folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("zk_ui_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "scenes");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        UiTest::TearDown();
    }
    // Writes the text as the scene "Menu" and loads it at once. Returns whether the load
    // succeeded, with the reason for a refusal in `error`.
    bool Load(const std::string& text, std::string& error) {
        auto path = (dir_ / "scenes" / "Menu.json").string();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the loader opens it.
        std::ofstream(path) << text;
        SceneFiles files(dir_.string());
        return world.LoadSceneNow("Menu", [&](Scene& s, std::string& e) { return files.BuildSceneFile(path, s, e); },
                                  LoadSceneMode::Single, &error);
    }
    std::filesystem::path dir_;
};

TEST_F(UiSceneTest, AScreenFromAFileLaysOutAndItsButtonRunsItsBindings) {
    std::string error;
    ASSERT_TRUE(Load(R"J({ "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "PausePanel", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [0, 0] }, { "type": "Image", "color": [0, 0, 0, 0.5] } ] },
        { "name": "PauseBtn", "components": [
            { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "anchoredPosition": [-10, -10], "sizeDelta": [80, 80] },
            { "type": "Image" },
            { "type": "Button", "onClick": ["@Canvas/PausePanel:GameObject.SetActive(false)"] } ] },
        { "name": "Label", "components": [ { "type": "Text", "text": "Paused", "fontSize": 40 } ] },
        { "name": "Bar", "components": [ { "type": "Slider", "minValue": 0, "maxValue": 2, "value": 1.5 } ] }
      ] }
    ] })J", error)) << error;
    // The button hangs from the top right corner of a 1280x720 screen with y pointing up. Its
    // right edge is at 1280 - 10 = 1270 and its left edge 80 further in, at 1190; its bottom is at
    // 720 - 10 - 80 = 630.
    GameObject* btn = GameObject::Find("Canvas/PauseBtn");
    ASSERT_NE(btn, nullptr);
    Rect r = ui::ScreenRect(btn);
    EXPECT_FLOAT_EQ(r.x, 1280 - 90);
    EXPECT_FLOAT_EQ(r.y, 720 - 90);
    EXPECT_EQ(GameObject::Find("Canvas/Label")->GetComponent<Text>()->fontSize, 40);
    // 1.5 lies outside the default range of 0 to 1, so it survives only if the file's maxValue
    // counts when the value is applied.
    EXPECT_FLOAT_EQ(GameObject::Find("Canvas/Bar")->GetComponent<Slider>()->value(), 1.5f);

    // Tapped where it is drawn: the bound call hides the panel.
    Input::SetPointerPosition({1230, 670});
    // The point is the button's middle, (1190 + 40, 630 + 40). Press and release each get a frame
    // of their own, because a key set and cleared between two frames would never be seen as down.
    Input::SetKeyState(KeyCode::Mouse0, true);
    world.Frames(1);
    Input::SetKeyState(KeyCode::Mouse0, false);
    world.Frames(1);
    EXPECT_FALSE(world.activeScene()->FindPath("Canvas/PausePanel")->activeSelf());
}

// A value of the wrong type fails the whole load. The message has to carry both the object's path
// and the field's name, so that a scene's author can find the spot.
TEST_F(UiSceneTest, ABadWidgetValueIsRefusedWithItsPlace) {
    std::string error;
    EXPECT_FALSE(Load(R"J({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Fuel", "components": [ { "type": "Image", "fillAmount": "half" } ] } ] } ] })J", error));
    EXPECT_NE(error.find("Canvas/Fuel"), std::string::npos) << error;
    EXPECT_NE(error.find("fillAmount"), std::string::npos) << error;
}

TEST_F(UiSceneTest, ASceneNamesImageSpritesByFileOrGeneratedPicture) {
    std::filesystem::create_directories(dir_ / "pictures");
    std::filesystem::copy_file(std::string(ZK_SOURCE_DIR) + "/tests/engine/picture/fixtures/progressive_source.png",
                               dir_ / "pictures" / "lock.png", std::filesystem::copy_options::overwrite_existing);
    // The content folder is a process-wide setting, so the old one is kept here and put back once
    // the last lookup is done.
    const std::string oldContent = ContentDir();
    SetContentDir(dir_.string());
    // Emptied first, so that the messages looked for below can only come from this load.
    Debug::ClearHistory();
    std::string error;
    // The load succeeds even though two of the sprites cannot be had. Unlike a mistyped
    // fillAmount, a picture that is refused or not found leaves its image without a sprite and is
    // reported in the log.
    ASSERT_TRUE(Load(R"J({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Lock", "components": [ { "type": "Image", "sprite": "pictures/lock.png" } ] },
        { "name": "Lock2", "components": [ { "type": "Image", "sprite": "pictures/lock.png" } ] },
        { "name": "Dot", "components": [ { "type": "Image", "sprite": "generated:circle" } ] },
        { "name": "Plain", "components": [ { "type": "Image", "sprite": "" } ] },
        { "name": "Escape", "components": [ { "type": "Image", "sprite": "../../etc/passwd" } ] },
        { "name": "Gone", "components": [ { "type": "Image", "sprite": "pictures/none.png" } ] } ] } ] })J", error))
        << error;
    auto img = [&](const char* name) { return world.activeScene()->FindPath(std::string("Canvas/") + name)->GetComponent<Image>(); };
    ASSERT_TRUE(img("Lock")->sprite);
    EXPECT_GT(img("Lock")->sprite->width, 0);
    EXPECT_EQ(img("Lock")->sprite, img("Lock2")->sprite) << "one picture, read once";
    EXPECT_EQ(SpriteName(img("Lock")->sprite), "pictures/lock.png") << "read back as it was set";
    const Sprite& dot = *img("Dot")->sprite;
    ASSERT_EQ(dot.width, 64);
    const auto& px = dot.texture->pixels;
    // Four bytes a pixel with alpha last: row 32, column 32 of a 64-wide picture starts at (32 *
    // 64 + 32) * 4 = 8320, so its alpha is byte 8323. Byte 3 is the alpha of the first pixel, a
    // corner.
    EXPECT_EQ(px[(32 * 64 + 32) * 4 + 3], 255) << "the disc is solid in the middle";
    EXPECT_EQ(px[3], 0) << "and clear in the corners";
    EXPECT_FALSE(img("Plain")->sprite);
    EXPECT_FALSE(img("Escape")->sprite) << "no path out of the content folder";
    EXPECT_FALSE(img("Gone")->sprite);
    EXPECT_TRUE(Debug::HistoryContains("is not a path inside the content folder"));
    EXPECT_TRUE(Debug::HistoryContains("none.png"));
    std::string why;
    // Asked directly, the lookup gives its reason in `why` instead: an unknown generated name is
    // quoted back, and an absolute path is turned down like one that climbs out with "..".
    EXPECT_FALSE(SpriteFromName("generated:star", why));
    EXPECT_NE(why.find("star"), std::string::npos);
    EXPECT_FALSE(SpriteFromName("/etc/passwd", why));
    SetContentDir(oldContent);
}

}  // namespace
}  // namespace zk::uitest
