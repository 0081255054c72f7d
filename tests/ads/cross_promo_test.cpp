// The cross-promotion placement without a network: reading descriptors, the picture
// operations, showing and rotating apps (in real time, also while the game is frozen), the
// buttons, the in-house switch and the cached opening.
#include "tests/ads/ads_test_util.h"
#include "tests/ads/promo_test_util.h"
#include "ads/promo_starter.h"

namespace zk::adstest {
namespace {

using Kind = CrossPromoController::InHouse;

// Reduces a list of apps to its ids in list order, so one vector comparison checks both which
// entries were kept and how they are ordered.
std::vector<std::string> Ids(const std::vector<AppItem>& items) {
    std::vector<std::string> v;
    for (const auto& i : items) v.push_back(i.Id);
    return v;
}

// One row of the parser table: json goes to Parse as it stands, ids holds what must be left in
// order, and name labels a failure. An empty ids list means the text holds nothing usable.
struct DescriptorCase {
    const char* name;
    const char* json;
    std::vector<std::string> ids;
};

// The rows fix what Parse accepts. The apps come from the AppsList-Android array; the iOS list in
// the first row adds nothing. An entry needs text in both Id and IconUrl, while the title may be
// of the wrong type, which is why com.c is kept with AppTitle 7. Dots, capitals, digits and
// underscores pass in an id, as in com.vorlin.C_2; a slash, an ampersand, a space or an empty id
// drops the entry without harming its neighbours.
TEST(CrossPromoDescriptorTest, OnlyUsableEntriesAreKeptInOrder) {
    const DescriptorCase cases[] = {
        {"three apps",
         R"({"Version": 3, "AppsList-iOS": [{"Id": "ios.only", "IconUrl": "https://x/i.png"}],
             "AppsList-Android": [{"AppTitle": "A", "IconUrl": "https://x/a.png", "Id": "com.vorlin.A"},
                                  {"AppTitle": "B", "IconUrl": "https://x/b.png", "Id": "com.vorlin.B"},
                                  {"AppTitle": "C", "IconUrl": "https://x/c.png", "Id": "com.vorlin.C_2"}]})",
         {"com.vorlin.A", "com.vorlin.B", "com.vorlin.C_2"}},
        {"no list", R"({"AppsList": []})", {}},
        {"list not an array", R"({"AppsList-Android": {"Id": "com.a", "IconUrl": "https://x"}})", {}},
        {"not JSON", "<html>", {}},
        {"top level array", R"([{"Id": "com.a", "IconUrl": "https://x"}])", {}},
        {"entries that are not objects", R"({"AppsList-Android": [1, "com.a", null, [], {"Id": "com.b", "IconUrl": "https://x"}]})",
         {"com.b"}},
        {"missing or non-text Id and IconUrl",
         R"({"AppsList-Android": [{"IconUrl": "https://x"}, {"Id": "com.a"}, {"Id": 5, "IconUrl": "https://x"},
                                  {"Id": "com.b", "IconUrl": null}, {"Id": "com.c", "IconUrl": "https://x", "AppTitle": 7}]})",
         {"com.c"}},
        {"ids that would name other files or break the store address",
         R"({"AppsList-Android": [{"Id": "../../prefs", "IconUrl": "https://x"}, {"Id": "com.a/b", "IconUrl": "https://x"},
                                  {"Id": "com.a&x=1", "IconUrl": "https://x"}, {"Id": "", "IconUrl": "https://x"},
                                  {"Id": "com.a b", "IconUrl": "https://x"}, {"Id": "com.ok", "IconUrl": "https://x"}]})",
         {"com.ok"}},
    };
    for (const auto& c : cases) {
        CrossPromoDescriptor d = CrossPromoController::Parse(c.json);
        EXPECT_EQ(Ids(d.Items), c.ids) << c.name;
        // AppsCount is the number of entries kept, not the number in the text: the last row lists
        // six entries and expects 1.
        EXPECT_EQ(d.AppsCount, static_cast<int>(c.ids.size())) << c.name;
    }
    // The loop compares ids alone, so the first row is parsed again to check that title and
    // address stay with their own entry; index 1 is B.
    CrossPromoDescriptor d = CrossPromoController::Parse(cases[0].json);
    EXPECT_EQ(d.Items[1].AppTitle, "B");
    EXPECT_EQ(d.Items[1].IconUrl, "https://x/b.png");
}

// Runs each test on the full ad object, with a scratch data directory for the cached descriptors
// and pictures. The directory is a member, so it exists before the constructor's body calls Build,
// and it is gone before the base class tears the world down. The helper Ready hides the base
// fixture's Ready for network slots.
class CrossPromoTest : public AdsTest {
protected:
    CrossPromoTest() {
        Build();
        world.Frames(1);
    }
    // A placement with these apps eligible and their pictures cached (a missing picture for
    // the ids in `noPicture`).
    Placement Ready(Kind kind, const std::vector<std::string>& ids, const std::vector<std::string>& noPicture = {}) {
        Placement p = MakePlacement(kind);
        world.Frames(1);  // its opening: no descriptor address, so nothing downloads
        // Fills Apps directly instead of going through a descriptor. An id in noPicture still
        // becomes an eligible app but gets no file. The files carry the names the placement looks
        // for: for Big and com.vorlin.A that is BigImagecom.vorlin.A.png.
        for (const auto& id : ids) {
            p.controller->Apps.push_back(AppItem{"Title " + id, "https://promo.example/" + id + ".png", id});
            if (std::find(noPicture.begin(), noPicture.end(), id) == noPicture.end())
                data.Write(CrossPromoController::KindName(kind) + "Image" + id + ".png", MakePng(8, 4));
        }
        return p;
    }

    ScratchDataDir data;
};

TEST_F(CrossPromoTest, PictureOperationsNameFilesAndMakeSprites) {
    // Both kinds of file name begin with the placement's kind, so placements of different kinds
    // keep separate descriptors and pictures even for the same app. The descriptor has an
    // underscore after the kind, the picture has none.
    EXPECT_EQ(CrossPromoController::GetSettingsFilePath(Kind::Icon), data.Path("Icon_MoreApps.json"));
    EXPECT_EQ(CrossPromoController::GetSettingsFilePath(Kind::InhouseAd), data.Path("InhouseAd_MoreApps.json"));
    EXPECT_EQ(CrossPromoController::GetImagePath(Kind::Big, "com.vorlin.A"), data.Path("BigImagecom.vorlin.A.png"));

    EXPECT_EQ(CrossPromoController::LoadPNG(data.Path("absent.png")), nullptr);
    data.Write("html.png", "<html>not found</html>");
    EXPECT_EQ(CrossPromoController::LoadPNG(data.Path("html.png")), nullptr);
    // In a PNG the width is the big-endian number at bytes 16 to 19 and the height the one at
    // bytes 20 to 23. Overwriting the two high bytes of each turns 8 into 0x7f7f0008, about 2.1
    // billion, while the file itself stays tiny. LoadPNG has to refuse it without making room for
    // such a picture.
    std::string huge = MakePng(8, 8);
    huge[16] = huge[17] = huge[20] = huge[21] = '\x7f';  // declares a size of billions a side
    data.Write("huge.png", huge);
    EXPECT_EQ(CrossPromoController::LoadPNG(data.Path("huge.png")), nullptr);
    EXPECT_EQ(CrossPromoController::SpriteFromTex2d(nullptr), nullptr);

    data.Write("ok.png", MakePng(8, 4));
    auto tex = CrossPromoController::LoadPNG(data.Path("ok.png"));
    ASSERT_NE(tex, nullptr);
    auto sprite = CrossPromoController::SpriteFromTex2d(tex);
    ASSERT_NE(sprite, nullptr);
    // The sprite owns a copy: a different texture object with the same pixels. Its size is in the
    // picture's pixels and its pivot is the centre.
    EXPECT_NE(sprite->texture.get(), tex.get());
    EXPECT_EQ(sprite->texture->pixels, tex->pixels);
    EXPECT_EQ(sprite->width, 8);
    EXPECT_EQ(sprite->height, 4);
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 40.0f);
    EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->pivot.y, 0.5f);
}

// With RefreshTime 5 the showings fall due at 0, 5 and 10 seconds. The test looks at 4.5 seconds
// (no rotation yet), at 5.5 (one) and at 10.6 (a second). Because the time scale is 0 throughout,
// a rotation that counted game time would never come due.
TEST_F(CrossPromoTest, ShownAppsRotateInRealTimeEvenWhileTheGameIsFrozen) {
    Placement p = Ready(Kind::Big, {"com.vorlin.A", "com.vorlin.B"});
    p.controller->RefreshTime = 5.0f;
    Time::timeScale = 0.0f;
    p.controller->ShowAd();
    EXPECT_TRUE(p.window->activeSelf());
    ASSERT_NE(p.image->sprite, nullptr);
    EXPECT_TRUE(p.controller->rotating());
    // Taken after the first showing, so the checks below count rotations and don't depend on where
    // the counter starts.
    const int first = p.controller->shows();
    world.Seconds(4.5);
    EXPECT_EQ(p.controller->shows(), first) << "rotated before its time";
    world.Seconds(1.0);
    EXPECT_EQ(p.controller->shows(), first + 1) << "no rotation after 5 real seconds at time scale 0";
    // Hidden by other means, the next rotation shows it again.
    p.window->SetActive(false);
    // Brings the total to 10.6 seconds, just past the rotation due at 10, which has to activate
    // the window again.
    world.Seconds(5.1);
    EXPECT_TRUE(p.window->activeSelf());
    // HideInhouseAd ends the rotation.
    p.controller->HideInhouseAd();
    // Whatever picture hiding leaves in place must still be there after 12 seconds, more than two
    // refresh periods, with the window still hidden.
    auto last = p.image->sprite;
    world.Seconds(12.0);
    EXPECT_FALSE(p.window->activeSelf());
    EXPECT_EQ(p.image->sprite, last);
    EXPECT_FALSE(p.controller->rotating());
    // The scale is a static of Time and not part of the fixture, so the test puts it back itself.
    Time::timeScale = 1.0f;
}

// A rotation shows the app's picture as it was read, once: the file is not read again, and a
// picture missing when looked for is looked for again at the next showing.
TEST_F(CrossPromoTest, AnAppsPictureIsReadOnceAndAMissingOneIsLookedForAgain) {
    // The id is in both lists: the app is eligible, but its file does not exist yet.
    Placement p = Ready(Kind::Big, {"com.vorlin.A"}, {"com.vorlin.A"});
    const std::string file = CrossPromoController::KindName(Kind::Big) + "Imagecom.vorlin.A.png";
    p.controller->ShowAd();
    EXPECT_FALSE(p.window->activeSelf()) << "shown without its picture";
    // A showing that finds no picture does not count, so the counter reads 1 after the next ShowAd
    // and 2 after the rotation.
    EXPECT_EQ(p.controller->shows(), 0);
    data.Write(file, MakePng(8, 4));
    p.controller->ShowAd();
    EXPECT_TRUE(p.window->activeSelf()) << "the picture that arrived was not looked for";
    auto shown = p.image->sprite;
    ASSERT_NE(shown, nullptr);
    // With the file gone, the rotation can succeed only from the picture already in memory.
    // RefreshTime keeps its default here, and exactly one rotation falls within the 5.5 seconds
    // that follow.
    std::filesystem::remove(data.Path(file));
    world.Seconds(5.5);
    EXPECT_EQ(p.controller->shows(), 2) << "the rotation needs the file again";
    EXPECT_EQ(p.image->sprite, shown);
}

// A showing between rotations (a click) moves the next rotation to RefreshTime after it.
TEST_F(CrossPromoTest, AShowingInBetweenMovesTheNextRotationOn) {
    // The showings come at 0 and 3 seconds, which moves the next rotation from 5 to 8. At 5.5 the
    // count is still 2, at 8.5 it is 3, and at 13.5 it is 4 from the rotation due at 13. A second
    // rotation left running from the first ShowAd would push the count higher.
    Placement p = Ready(Kind::Big, {"com.vorlin.A", "com.vorlin.B"});
    p.controller->RefreshTime = 5.0f;
    p.controller->ShowAd();
    world.Seconds(3.0);
    p.controller->ShowAd();
    EXPECT_EQ(p.controller->shows(), 2);
    world.Seconds(2.5);
    EXPECT_EQ(p.controller->shows(), 2) << "rotated on the first showing's time";
    world.Seconds(3.0);
    EXPECT_EQ(p.controller->shows(), 3);
    world.Seconds(5.0);
    EXPECT_EQ(p.controller->shows(), 4) << "one rotation, every RefreshTime";
    EXPECT_TRUE(p.controller->rotating());
}

TEST_F(CrossPromoTest, TheButtonsOpenTheShownAppsStorePageAndShowTheNext) {
    Placement p = Ready(Kind::InhouseAd, {"com.vorlin.A"});
    p.controller->ShowAd();
    // The placement has a single app, so the next app after a click is the same one and the
    // picture cannot tell that it was shown again; the counter can.
    const int shown = p.controller->shows();
    // The click is handled within Invoke: the address has reached the fixture's openUrl hook and
    // the next showing has happened before another frame runs.
    p.play->onClick.Invoke();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.vorlin.A");
    EXPECT_EQ(p.controller->shows(), shown + 1) << "the click did not show an app again";
    p.ok->onClick.Invoke();
    EXPECT_EQ(opened.size(), 2u);
    // One listener each, however often the app changed.
    EXPECT_EQ(p.play->onClick.ListenerCount(), 1u);
    EXPECT_EQ(p.ok->onClick.ListenerCount(), 1u);
}

// Covers both ways to have no picture: first no file at all, then a file that holds an error page
// instead of a PNG. The file is written after the placement opened but before its first ShowAd, so
// that call is the first to look for it. Since nothing is shown, no rotation may start either.
TEST_F(CrossPromoTest, AnAppWhosePictureCannotBeLoadedIsNotShown) {
    for (bool garbage : {false, true}) {
        Placement p = Ready(Kind::Native, {"com.vorlin.A"}, {"com.vorlin.A"});
        if (garbage) data.Write("NativeImagecom.vorlin.A.png", "<html>error page</html>");
        p.controller->ShowAd();
        EXPECT_FALSE(p.window->activeSelf()) << garbage;
        EXPECT_EQ(p.image->sprite, nullptr) << garbage;
        EXPECT_FALSE(p.controller->rotating()) << garbage;
    }
}

// Both apps carry the title "Title com.vorlin.A", and neither kind prints it: AppOpen writes the
// game's name into the label, and Big leaves the label empty.
TEST_F(CrossPromoTest, TheAppOpenKindShowsTheGamesOwnName) {
    Placement p = Ready(Kind::AppOpen, {"com.vorlin.A"});
    p.controller->ShowAd();
    EXPECT_EQ(p.name->text, "Zelkora");
    Placement q = Ready(Kind::Big, {"com.vorlin.A"});
    q.controller->ShowAd();
    EXPECT_EQ(q.name->text, "");
}

TEST_F(CrossPromoTest, NothingShowsWithoutAppsOrWithInHouseAdsOff) {
    Placement empty = Ready(Kind::Big, {});
    empty.controller->ShowAd();
    EXPECT_FALSE(empty.window->activeSelf());
    Placement p = Ready(Kind::Big, {"com.vorlin.A"});
    // Set after the placement has opened with an app and a picture, so the refusal must come from
    // ShowAd asking for the switch at the time of the call.
    adds->DisableInhouse = Adds::InhouseStatus::Yes;
    EXPECT_TRUE(p.controller->Inhouse_Diabled());
    p.controller->ShowAd();
    EXPECT_FALSE(p.window->activeSelf());
}

// The fields are set between MakePlacement and the first frame, because the placement reads them
// when it starts. With in-house ads off, a placement that would show on start is removed if its
// GAString is "Scroll" and otherwise has its whole object deactivated. One without ShowAdOnStart
// keeps its object active and just has its window hidden.
TEST_F(CrossPromoTest, WithInHouseAdsOffAStartingPlacementGoesAway) {
    adds->DisableInhouse = Adds::InhouseStatus::Yes;
    Placement scroll = MakePlacement(Kind::Icon, "Scroller");
    scroll.controller->ShowAdOnStart = true;
    scroll.controller->GAString = "Scroll";
    Placement other = MakePlacement(Kind::Icon, "Other");
    other.controller->ShowAdOnStart = true;
    Placement quiet = MakePlacement(Kind::Icon, "Quiet");
    world.Frames(2);
    // Looked up by name and not through scroll.root, a pointer that must not be followed once its
    // object is destroyed.
    EXPECT_EQ(GameObject::Find("Scroller"), nullptr);
    EXPECT_FALSE(other.root->activeSelf());
    EXPECT_TRUE(quiet.root->activeSelf());
    EXPECT_FALSE(quiet.window->activeSelf());
}

TEST_F(CrossPromoTest, TheCachedOpeningLeavesInstalledAppsOut) {
    data.Write("Icon_MoreApps.json", R"({"AppsList-Android": [
        {"AppTitle": "A", "IconUrl": "https://x/a.png", "Id": "com.vorlin.A"},
        {"AppTitle": "B", "IconUrl": "https://x/b.png", "Id": "com.vorlin.B"},
        {"AppTitle": "C", "IconUrl": "https://x/c.png", "Id": "com.vorlin.C"}]})");
    data.Write("IconImagecom.vorlin.A.png", MakePng(4, 4));
    data.Write("IconImagecom.vorlin.C.png", MakePng(4, 4));
    // B is reported as installed and also has no stored picture. A missing picture alone doesn't
    // take an app off the list, so the logged query for B at the end shows that the installed
    // check is what removed it.
    InstalledApps::Use([](const std::string& id) { return id == "com.vorlin.B"; });
    Placement p = MakePlacement(Kind::Icon);
    p.controller->UseOldFile = true;
    p.controller->ShowAdOnStart = true;
    world.Frames(2);
    EXPECT_EQ(Ids(p.controller->Apps), (std::vector<std::string>{"com.vorlin.A", "com.vorlin.C"}));
    EXPECT_TRUE(p.window->activeSelf());
    EXPECT_TRUE(Debug::HistoryContains(" ********LaunchOtherApp com.vorlin.B"));
}

// The page's decoder (the browser) answers frames later: the cached opening waits for each
// stored picture and shows an app only once the pictures are in; an app whose picture the
// browser refuses has none (showing it shows nothing), and nothing decodes it otherwise.
TEST_F(CrossPromoTest, TheCachedOpeningWaitsForADecoderThatAnswersLater) {
    // One request the placement made to the decoder. Keeping done lets the test choose the frame
    // in which the answer arrives, and keeping the bytes lets it decode them then.
    struct Asked {
        std::vector<uint8_t> bytes;
        std::string name;
        PictureLimits limits;
        std::function<void(PictureResult)> done;
    };
    std::vector<Asked> asked;
    UseLaterPictureDecoderForTests([&](std::vector<uint8_t> bytes, const std::string& name, const PictureLimits& limits,
                                       std::function<void(PictureResult)> done) {
        asked.push_back({std::move(bytes), name, limits, std::move(done)});
    });
    // Takes the decoder away on every way out, including an ASSERT that returns early. It is
    // declared after asked, so it is destroyed first and the decoder never outlives the vector it
    // refers to.
    struct Restore {
        ~Restore() { UseLaterPictureDecoderForTests(nullptr); }
    } restore;
    data.Write("Icon_MoreApps.json", R"({"AppsList-Android": [
        {"AppTitle": "A", "IconUrl": "https://x/a.png", "Id": "com.vorlin.A"},
        {"AppTitle": "B", "IconUrl": "https://x/b.png", "Id": "com.vorlin.B"}]})");
    // The two pictures differ in size, 4 by 4 and 6 by 2, so the sprite's width and height later
    // tell which app is on screen.
    data.Write("IconImagecom.vorlin.A.png", MakePng(4, 4));
    data.Write("IconImagecom.vorlin.B.png", MakePng(6, 2));
    Placement p = MakePlacement(Kind::Icon);
    p.controller->UseOldFile = true;
    p.controller->ShowAdOnStart = true;
    world.Frames(3);
    // One at a time, A first, with the limits of a promoted app's picture.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, data.Path("IconImagecom.vorlin.A.png"));
    EXPECT_EQ(asked[0].limits.maxSide, kMaxPromoPictureSide);
    EXPECT_EQ(asked[0].limits.maxBytes, kMaxPromoPictureBytes);
    EXPECT_FALSE(p.window->activeSelf());
    // A refusal is an answer too: the opening must move on to B's picture instead of waiting for
    // A's.
    asked[0].done(PictureError{"the browser says no"});
    world.Frames(3);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(std::string(asked[1].bytes.begin(), asked[1].bytes.end()), MakePng(6, 2));
    EXPECT_FALSE(p.window->activeSelf()) << "shown before its pictures are in";
    // Answers with the real decoder's result for the recorded bytes and limits, just as a late but
    // successful decode would.
    asked[1].done(DecodePicture(asked[1].bytes, asked[1].name, asked[1].limits));
    world.Frames(2);
    // A stays in the list although its picture was refused; being listed and having a picture are
    // separate matters.
    EXPECT_EQ(Ids(p.controller->Apps), (std::vector<std::string>{"com.vorlin.A", "com.vorlin.B"}));
    EXPECT_EQ(asked.size(), 2u) << "a picture is decoded once";
    // The opening showed one of the two at random; B shows within a few showings, and every
    // showing that happens is B's.
    Json result;
    std::string why;
    // A showing that picks A changes nothing, so ShowAd is repeated until one picks B. If both are
    // equally likely, 64 misses in a row have a chance of 1 in 2 to the 64th. When the opening
    // already showed B, the loop does not run.
    for (int i = 0; i < 64 && !p.window->activeSelf(); ++i) ASSERT_TRUE(CallOp(p.controller, "ShowAd", Json(), result, why)) << why;
    ASSERT_TRUE(p.window->activeSelf());
    // A's file is a valid PNG, so the null comes from the decoder being one that answers later:
    // LoadPNG has to return at once and cannot wait for it.
    EXPECT_EQ(CrossPromoController::LoadPNG(data.Path("IconImagecom.vorlin.A.png")), nullptr)
        << "the page decodes no picture from outside at once";
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(CallOp(p.controller, "ShowAd", Json(), result, why)) << why;
        ASSERT_NE(p.image->sprite, nullptr);
        EXPECT_EQ(p.image->sprite->width, 6) << "B, the app whose picture decoded";
        EXPECT_EQ(p.image->sprite->height, 2);
    }
}

// The stored descriptor belongs to Icon, so the Big placement must act as if it had no cache and
// ask its address. That address is plain http and is refused, so the logged refusal proves the
// attempt without any server.
TEST_F(CrossPromoTest, WithoutItsCachedFileAPlacementDownloads) {
    data.Write("Icon_MoreApps.json", R"({"AppsList-Android": [{"Id": "com.vorlin.A", "IconUrl": "https://x"}]})");
    Placement p = MakePlacement(Kind::Big);  // another kind's file is not its own
    p.controller->UseOldFile = true;
    p.controller->DescriptorUrl = "http://promo.example.com/apps.json";
    world.Frames(2);
    EXPECT_TRUE(p.controller->Apps.empty());
    EXPECT_TRUE(Debug::HistoryContains("CrossPromo: WWW error: refused: only https addresses are fetched (http://promo.example.com/apps.json)"));
}

TEST_F(CrossPromoTest, AFailedInstalledQueryCountsAsNotInstalled) {
    // The exception must stay inside isAppInstalled, which logs it and answers false. A broken
    // query therefore leaves apps eligible for showing. The logged text joins "exception" and the
    // message with nothing between them.
    InstalledApps::Use([](const std::string&) -> bool { throw std::runtime_error("no package manager"); });
    Placement p = MakePlacement(Kind::Big);
    EXPECT_FALSE(p.controller->isAppInstalled("com.vorlin.A"));
    EXPECT_TRUE(Debug::HistoryContains(" ********LaunchOtherApp com.vorlin.A"));
    EXPECT_TRUE(Debug::HistoryContains("exceptionno package manager"));
}

TEST_F(CrossPromoTest, ScriptsReachThePlacementUnderItsOwnNames) {
    Placement p = Ready(Kind::Big, {"com.vorlin.A"});
    Json result;
    std::string why;
    ASSERT_TRUE(CallOp(p.controller, "ShowAd", Json(), result, why)) << why;
    EXPECT_TRUE(p.window->activeSelf());
    // Called by name, GetImagePath takes just the id and uses the placement's own kind, unlike the
    // static C++ function, which is given the kind.
    ASSERT_TRUE(CallOp(p.controller, "GetImagePath", Json("com.vorlin.A"), result, why)) << why;
    EXPECT_EQ(result, data.Path("BigImagecom.vorlin.A.png"));
    // A sprite has no JSON form, so by name the call answers true when there is a picture.
    ASSERT_TRUE(CallOp(p.controller, "GetPromoSprite", Json("com.vorlin.A"), result, why)) << why;
    EXPECT_EQ(result, true);
    ASSERT_TRUE(GetField(p.controller, "Apps", result, why)) << why;
    EXPECT_EQ(result[0]["Id"], "com.vorlin.A");
    ASSERT_TRUE(SetField(p.controller, "RefreshTime", Json(2.5), why)) << why;
    EXPECT_FLOAT_EQ(p.controller->RefreshTime, 2.5f);
    ASSERT_TRUE(CallOp(p.controller, "HideInhouseAd", Json(), result, why)) << why;
    EXPECT_FALSE(p.window->activeSelf());
    // These are checked for being readable, not for their values: renaming one breaks the scripts
    // that use it.
    for (const char* f : {"ShowAdOnStart", "DescriptorUrl", "LogOn", "PromoWindow", "PlayBtn", "OkBtn", "PromoImage",
                          "AppName", "inHouse", "UseOldFile", "GAString", "parsedjson", "descriptor"})
        EXPECT_TRUE(GetField(p.controller, f, result, why)) << f << ": " << why;
}

TEST_F(CrossPromoTest, AFirstRunWithoutNetworkOpensTheShippedStarterCache) {
    // Reads the shipped content itself, so adding or removing a promoted app there changes the
    // file counts, the expected ids and the three apps per kind below.
    const std::string promo = std::string(ZK_SOURCE_DIR) + "/content/promo";
    data.Write("IconImagecom.vorlin.SkyRally.png", "already downloaded");
    // Icon: the descriptor and two of three pictures; the five other kinds: a descriptor and
    // three pictures each.
    EXPECT_EQ(SeedPromoStarterCache(promo), 3 + 5 * 4);
    EXPECT_EQ(data.Read("IconImagecom.vorlin.SkyRally.png"), "already downloaded") << "a stored file was replaced";
    // The first run wrote 23 files, 3 for Icon and 20 for the other kinds. The second finds them
    // all in place and writes none.
    EXPECT_EQ(SeedPromoStarterCache(promo), 0);
    // The text written earlier showed that seeding leaves a stored file alone whatever it holds.
    // It is no picture, though, so a real PNG takes its place before the apps are opened.
    data.Write("IconImagecom.vorlin.SkyRally.png", MakePng(4, 4));

    Placement p = MakePlacement(Kind::Icon);
    p.controller->UseOldFile = true;
    p.controller->ShowAdOnStart = true;
    world.Frames(2);
    EXPECT_EQ(Ids(p.controller->Apps),
              (std::vector<std::string>{"com.vorlin.SkyRally", "com.vorlin.HarbourHauler", "com.vorlin.CanyonGlider"}));
    EXPECT_TRUE(p.window->activeSelf());
    for (const auto& app : p.controller->Apps)
        EXPECT_NE(CrossPromoController::GetPromoSprite(Kind::Icon, app.Id), nullptr) << app.Id;

    // The stand-ins for the networks' ads open from it too, each with its own pictures.
    for (Kind kind : {Kind::TopBanner, Kind::SmartBanner, Kind::Big, Kind::Native, Kind::InhouseAd}) {
        Placement stand_in = MakePlacement(kind, "StandIn" + CrossPromoController::KindName(kind));
        stand_in.controller->UseOldFile = true;
        stand_in.controller->ShowAdOnStart = true;
        world.Frames(2);
        EXPECT_EQ(stand_in.controller->Apps.size(), 3u) << CrossPromoController::KindName(kind);
        EXPECT_TRUE(stand_in.window->activeSelf()) << CrossPromoController::KindName(kind);
        ASSERT_NE(stand_in.image->sprite, nullptr) << CrossPromoController::KindName(kind);
    }
}

}  // namespace
}  // namespace zk::adstest
