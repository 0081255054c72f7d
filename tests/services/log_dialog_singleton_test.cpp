// The screen-name log, native dialogs and the single-instance base.
#include <string>
#include <vector>

#include "engine/platform/native_dialog_host.h"
#include "services/analytics_logger.h"
#include "services/native_dialog.h"
#include "services/singleton.h"
#include "tests/services/services_test_util.h"

namespace zk {

// A component that must exist once; outside any unnamed namespace, so that its full name reads
// the same from every compiler.
class Jukebox : public Singleton<Jukebox> {
public:
    static void Describe(Schema<Jukebox>& s) { s.Inherit<Singleton<Jukebox>>(); }
};

namespace {

using servicestest::ServicesTest;

struct FilterCase {
    const char* in;
    const char* out;
};
const FilterCase kFilterCases[] = {
    {"3. Main Menu!", "Main_Menu_"},
    {"..42 high score", "high_score"},
    {"%%%", "_"},
    {"", ""},
    {"1234. ", ""},                   // nothing but leading characters
    {"Level 2", "Level_2"},           // digits after the start stay
    {"  a  b", "a__b"},               // each space is its own underscore, never collapsed
    {"a-!-b", "a_b"},                 // a run of others is one underscore
    {"a - b", "a___b"},               // spaces are underscores before runs are collapsed
    {"_x", "_x"},                     // an underscore is not a leading character
    {"-5 Shop", "_5_Shop"},           // only full stops, digits and spaces are trimmed
    {"Caf\xc3\xa9 Menu", "Caf__Menu"},  // a non-ASCII letter is one run of others
    {"Garage\n", "Garage_"},
};

TEST_F(ServicesTest, ScreenNameFilterTable) {
    for (const FilterCase& c : kFilterCases) EXPECT_EQ(AnalyticsLogger::Filter(c.in), c.out) << "'" << c.in << "'";
}

TEST_F(ServicesTest, LogScreenWritesOneFilteredLineAndTheFirstLoggerRegisters) {
    GameObject* a = GameObject::Create("Analytics");
    auto* first = a->AddComponent<AnalyticsLogger>();
    auto* second = GameObject::Create("Other")->AddComponent<AnalyticsLogger>();
    world.Frames(1);
    EXPECT_EQ(AnalyticsLogger::Instance.get(), first);
    Debug::ClearHistory();
    second->LogScreen("3. Main Menu!");
    ASSERT_EQ(Debug::History().size(), 1u);
    EXPECT_EQ(Debug::History()[0].level, LogLevel::Info);
    EXPECT_EQ(Debug::History()[0].text, "Main_Menu_");
    // A reloaded scene registers afresh: the slot empties with the registered one.
    world.Destroy(a);
    world.Frames(1);
    EXPECT_EQ(AnalyticsLogger::Instance.get(), nullptr);
}

TEST_F(ServicesTest, DialogLabelsDefaultToYesAndNoAndReachThePlatform) {
    NativeDialogHost& host = NativeDialogHost::Of();
    NativeDialog two("Rate us", "Do you like the game?");
    two.SetUrlString("https://example.org/store");
    two.init();
    ASSERT_EQ(host.open.size(), 1u);
    EXPECT_EQ(host.open[0].title, "Rate us");
    EXPECT_EQ(host.open[0].message, "Do you like the game?");
    EXPECT_EQ(host.open[0].yesButton, "Yes");
    EXPECT_EQ(host.open[0].noButton, "No");
    EXPECT_EQ(host.open[0].urlString, "https://example.org/store");

    NativeDialog four("Quit", "Leave the game?", "Leave", "Stay");
    four.init();
    ASSERT_EQ(host.open.size(), 2u);
    EXPECT_EQ(host.open[1].yesButton, "Leave");
    EXPECT_EQ(host.open[1].noButton, "Stay");
    EXPECT_EQ(host.open[1].urlString, "");
    EXPECT_EQ(host.shownCount, 2);
}

TEST_F(ServicesTest, DialogPressesAnswerTheOldestAndYesOpensItsAddress) {
    NativeDialogHost& host = NativeDialogHost::Of();
    std::vector<std::string> opened;
    host.openUrl = [&](const std::string& url) { opened.push_back(url); };
    NativeDialog rate("Rate", "Rate the game?");
    rate.SetUrlString("https://example.org/a");
    rate.init();
    NativeDialog more("More", "More games?");
    more.SetUrlString("https://example.org/b");
    more.init();

    EXPECT_TRUE(host.Press(DialogAnswer::No));  // the first one, which opens nothing
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(host.lastAnswer, "No");
    EXPECT_TRUE(host.Press(DialogAnswer::Yes));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/b"});
    EXPECT_FALSE(host.Press(DialogAnswer::Yes));  // nothing open any more
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ServicesTest, DialogWithAScreenIsAnsweredByItsBackend) {
    NativeDialogHost& host = NativeDialogHost::Of();
    std::vector<std::string> opened;
    host.openUrl = [&](const std::string& url) { opened.push_back(url); };
    std::string seen;
    host.backend = [&](const DialogRequest& r, DialogAnswer* answer) {
        seen = r.title + "|" + r.yesButton + "|" + r.noButton;
        *answer = DialogAnswer::Yes;
        return true;
    };
    NativeDialog d("T", "M");
    d.SetUrlString("https://example.org/c");
    d.init();
    EXPECT_EQ(seen, "T|Yes|No");
    EXPECT_TRUE(host.open.empty());
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/c"});
    // A backend that cannot show leaves the dialog open for a press.
    host.backend = [](const DialogRequest&, DialogAnswer*) { return false; };
    d.init();
    EXPECT_EQ(host.open.size(), 1u);
}

class SingletonTest : public ServicesTest {
protected:
    SingletonTest() { Jukebox::ResetForNewWorld(); }
    ~SingletonTest() override { Jukebox::ResetForNewWorld(); }
};

TEST_F(SingletonTest, MadeOnFirstAccessOnAPersistentObjectAndKept) {
    Jukebox* j = Jukebox::Instance();
    ASSERT_NE(j, nullptr);
    const std::string type = Jukebox::FullTypeName();
    EXPECT_EQ(type, "zk::Jukebox");
    EXPECT_EQ(j->gameObject()->name, "~" + type);
    EXPECT_EQ(j->gameObject()->scene(), &world.persistentScene());
    EXPECT_TRUE(Debug::HistoryContains("[Singleton] An instance of " + type + " is needed in the scene, so '~" +
                                       type + " (GameObject)' was created with DontDestroyOnLoad."));
    Debug::ClearHistory();
    EXPECT_EQ(Jukebox::Instance(), j);
    EXPECT_TRUE(Debug::History().empty());  // nothing is looked up once there is one
}

TEST_F(SingletonTest, FoundInTheSceneOrReportedWhenThereAreTwo) {
    auto* placed = GameObject::Create("Music")->AddComponent<Jukebox>();
    world.Frames(1);
    EXPECT_EQ(Jukebox::Instance(), placed);
    EXPECT_EQ(Lines(LogLevel::Info).back(), "[Singleton] Using instance already created: Music");

    Jukebox::ResetForNewWorld();
    GameObject::Create("Music2")->AddComponent<Jukebox>();
    world.Frames(1);
    Debug::ClearHistory();
    EXPECT_EQ(Jukebox::Instance(), placed);  // the first one found
    EXPECT_EQ(Lines(LogLevel::Error),
              std::vector<std::string>{"[Singleton] Something went really wrong  - there should never be more than 1 "
                                       "singleton! Reopenning the scene might fix it."});
    EXPECT_TRUE(Lines(LogLevel::Info).empty());
}

TEST_F(SingletonTest, NoneAfterAnInstanceIsDestroyed) {
    Jukebox* j = Jukebox::Instance();
    ASSERT_NE(j, nullptr);
    world.Destroy(j->gameObject());
    world.Frames(1);
    Debug::ClearHistory();
    EXPECT_EQ(Jukebox::Instance(), nullptr);
    EXPECT_EQ(Lines(LogLevel::Warning),
              std::vector<std::string>{"[Singleton] Instance '" + Jukebox::FullTypeName() +
                                       "' already destroyed on application quit. Won't create again - returning "
                                       "null."});
    EXPECT_EQ(FindLiveComponents<Jukebox>().size(), 0u);  // and none was made
}

// Scripts read a singleton's instance and quitting flag by name; reading `Instance` makes the
// instance as any access does.
TEST_F(SingletonTest, ScriptsReadTheInstanceAndTheQuittingFlag) {
    TypeRegistry::Get().Register<Jukebox>("Jukebox");
    auto* placed = GameObject::Create("Music")->AddComponent<Jukebox>();
    world.Frames(1);
    Json value;
    std::string why;
    ASSERT_TRUE(GetField(placed, "_instance", value, why)) << why;
    EXPECT_TRUE(value.is_null()) << value.dump();  // nothing asked for it yet, and reading makes none
    ASSERT_TRUE(GetField(placed, "Instance", value, why)) << why;
    EXPECT_NE(value.dump().find("Music"), std::string::npos) << value.dump();
    ASSERT_TRUE(GetField(placed, "_instance", value, why)) << why;
    EXPECT_NE(value.dump().find("Music"), std::string::npos) << value.dump();
    EXPECT_FALSE(SetField(placed, "_instance", Json(nullptr), why));  // read-only
    ASSERT_TRUE(GetField(placed, "applicationIsQuitting", value, why)) << why;
    EXPECT_EQ(value, Json(false));
    EXPECT_FALSE(SetField(placed, "applicationIsQuitting", Json(true), why));  // read-only
    Jukebox* other = GameObject::Create("Other")->AddComponent<Jukebox>();
    world.Destroy(placed->gameObject());
    world.Frames(1);
    ASSERT_TRUE(GetField(other, "applicationIsQuitting", value, why)) << why;
    EXPECT_EQ(value, Json(true));
}

}  // namespace
}  // namespace zk
