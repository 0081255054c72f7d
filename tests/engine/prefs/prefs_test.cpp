#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#ifndef __EMSCRIPTEN__
#include <sys/mount.h>  // the full-disk test mounts a small tmpfs
#endif
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/log.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

bool LoggedError(std::string_view text) {
    for (const LogLine& l : Debug::History())
        if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos) return true;
    return false;
}

int ErrorCount() {
    int n = 0;
    for (const LogLine& l : Debug::History()) n += l.level == LogLevel::Error;
    return n;
}

std::string ReadFile(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return "<missing>";
    std::string bytes(size, '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Garbage(std::size_t size, uint32_t seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zk-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Debug::ResetForTests();
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::string File() const { return dir_ + "/prefs.sqlite3"; }
    std::unique_ptr<PrefStore> Open() const { return PrefStore::OpenInDirectory(dir_); }

    std::string dir_;
};

// ---- values ----------------------------------------------------------------------------

struct IntCase { const char* key; int32_t value; };
struct FloatCase { const char* key; float value; };
struct StringCase { const char* key; std::string value; };

const IntCase kInts[] = {
    {"Coins", 200}, {"zero", 0}, {"negative", -1},
    {"min", std::numeric_limits<int32_t>::min()}, {"max", std::numeric_limits<int32_t>::max()},
};
const FloatCase kFloats[] = {
    {"Volume", 0.1f}, {"negativeZero", -0.0f}, {"huge", 3.4e38f}, {"tiny", 1.0e-45f},
    {"infinity", std::numeric_limits<float>::infinity()}, {"nan", std::numeric_limits<float>::quiet_NaN()},
};
const StringCase kStrings[] = {
    {"PlayerName", "Ayla"}, {"empty", ""}, {"utf8", "\xC3\xA9lan \xE2\x9C\x88"},
    {"embeddedNul", std::string("a\0b", 3)}, {"quotes", "'); DROP TABLE prefs; --"},
    {"long", std::string(20000, 'x')},
};

void WriteAll(PrefStore& s) {
    for (const auto& c : kInts) s.SetInt(c.key, c.value);
    for (const auto& c : kFloats) s.SetFloat(c.key, c.value);
    for (const auto& c : kStrings) s.SetString(c.key, c.value);
    s.SetString("", "the empty key is a key too");
}

void ExpectAll(const PrefStore& s) {
    for (const auto& c : kInts) EXPECT_EQ(s.GetInt(c.key, 12345), c.value) << c.key;
    for (const auto& c : kFloats) {
        const float got = s.GetFloat(c.key, 12345.0f);
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(got)) << c.key;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.value)) << c.key << ": " << got;
    }
    for (const auto& c : kStrings) EXPECT_EQ(s.GetString(c.key, "default"), c.value) << c.key;
    EXPECT_EQ(s.GetString("", "default"), "the empty key is a key too");
}

TEST(PrefsMemoryTest, HoldsEveryTypeAndHasNoFile) {
    auto s = PrefStore::InMemory();
    WriteAll(*s);
    ExpectAll(*s);
    EXPECT_EQ(s->Path(), "");
}

TEST_F(PrefsFileTest, EveryTypeSurvivesReopening) {
    {
        auto s = Open();
        ASSERT_EQ(s->Path(), File());
        WriteAll(*s);
        ExpectAll(*s);
    }
    auto s = Open();
    ExpectAll(*s);
    EXPECT_EQ(s->MovedAsidePath(), "");
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(PrefsFileTest, OverwriteKeepsTheLastValue) {
    {
        auto s = Open();
        for (int i = 0; i <= 50; ++i) s->SetInt("Coins", i);
        s->SetString("Car", "red");
        s->SetString("Car", "blue");
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("Coins"), 50);
    EXPECT_EQ(s->GetString("Car"), "blue");
}

// New keys take entries kept from the opening, and a deleted key gives its entry back: more
// keys than are kept, long ones, and keys written again after a delete must all read as
// written, in this session and the next, and a deleted key must read as never written.
TEST_F(PrefsFileTest, ManyNewKeysAndReusedEntriesKeepTheirValues) {
    auto key = [](int i) { return (i % 3 == 0 ? std::string(70, 'k') : std::string("Level")) + std::to_string(i); };
    {
        auto s = Open();
        for (int i = 0; i < 150; ++i) s->SetInt(key(i), i);
        for (int i = 0; i < 150; i += 2) s->DeleteKey(key(i));
        for (int i = 0; i < 40; ++i) s->SetString("Best" + std::to_string(i), "time " + std::to_string(i));
        s->SetInt(key(4), -4);  // written again after its delete
        for (int i = 0; i < 150; ++i) {
            if (i == 4) continue;
            EXPECT_EQ(s->HasKey(key(i)), i % 2 == 1) << key(i);
            EXPECT_EQ(s->GetInt(key(i), -1), i % 2 == 1 ? i : -1) << key(i);
        }
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt(key(4)), -4);
    EXPECT_FALSE(s->HasKey(key(6)));
    for (int i = 1; i < 150; i += 2) EXPECT_EQ(s->GetInt(key(i)), i) << key(i);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(s->GetString("Best" + std::to_string(i)), "time " + std::to_string(i));
}

TEST_F(PrefsFileTest, AbsentKeysReadAsTheDefault) {
    auto s = Open();
    s->SetInt("Other", 3);
    EXPECT_FALSE(s->HasKey("Coins"));
    EXPECT_EQ(s->GetInt("Coins"), 0);
    EXPECT_EQ(s->GetInt("Coins", 7), 7);
    EXPECT_EQ(s->GetFloat("Coins"), 0.0f);
    EXPECT_EQ(s->GetFloat("Coins", 2.5f), 2.5f);
    EXPECT_EQ(s->GetString("Coins"), "");
    EXPECT_EQ(s->GetString("Coins", "none"), "none");
}

// A value read as another type than it was stored under is the default, before and after reopening.
TEST_F(PrefsFileTest, AnotherTypeReadsAsTheDefault) {
    const auto store = [](PrefStore& s, PrefStore::Type t) {
        if (t == PrefStore::Type::Int) s.SetInt("k", 5);
        if (t == PrefStore::Type::Float) s.SetFloat("k", 5.0f);
        if (t == PrefStore::Type::String) s.SetString("k", "5");
    };
    const auto check = [](const PrefStore& s, PrefStore::Type t) {
        EXPECT_TRUE(s.HasKey("k"));
        EXPECT_EQ(s.GetInt("k", -9), t == PrefStore::Type::Int ? 5 : -9);
        EXPECT_EQ(s.GetFloat("k", -9.0f), t == PrefStore::Type::Float ? 5.0f : -9.0f);
        EXPECT_EQ(s.GetString("k", "-9"), t == PrefStore::Type::String ? "5" : "-9");
    };
    for (PrefStore::Type t : {PrefStore::Type::Int, PrefStore::Type::Float, PrefStore::Type::String}) {
        SCOPED_TRACE(static_cast<int>(t));
        {
            auto s = Open();
            store(*s, t);  // replaces whatever type the previous round left
            check(*s, t);
        }
        check(*Open(), t);
    }
}

TEST_F(PrefsFileTest, DeleteKeyAndDeleteAllLast) {
    {
        auto s = Open();
        s->SetInt("a", 1);
        s->SetFloat("b", 2.0f);
        s->SetString("c", "3");
        s->DeleteKey("b");
        s->DeleteKey("never written");
        EXPECT_FALSE(s->HasKey("b"));
        EXPECT_EQ(s->GetFloat("b", -1.0f), -1.0f);
    }
    {
        auto s = Open();
        EXPECT_TRUE(s->HasKey("a"));
        EXPECT_FALSE(s->HasKey("b"));
        EXPECT_EQ(s->GetString("c"), "3");
        s->DeleteAll();
        EXPECT_FALSE(s->HasKey("a"));
        EXPECT_FALSE(s->HasKey("c"));
        s->SetInt("after", 4);  // the store still takes writes after being emptied
    }
    auto s = Open();
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_FALSE(s->HasKey("c"));
    EXPECT_EQ(s->GetInt("after"), 4);
}

// ---- durability -------------------------------------------------------------------------

void WriteNth(PrefStore& s, uint32_t i) {
    const std::string key = "k" + std::to_string(i);
    switch (i % 3) {
        case 0: s.SetInt(key, static_cast<int32_t>(i) * 7); break;
        case 1: s.SetFloat(key, static_cast<float>(i) * 0.5f); break;
        default: s.SetString(key, "v" + std::to_string(i)); break;
    }
    s.SetInt("last", static_cast<int32_t>(i));
}

void ExpectNth(const PrefStore& s, uint32_t i) {
    const std::string key = "k" + std::to_string(i);
    switch (i % 3) {
        case 0: EXPECT_EQ(s.GetInt(key, -1), static_cast<int32_t>(i) * 7) << key; break;
        case 1: EXPECT_EQ(s.GetFloat(key, -1.0f), static_cast<float>(i) * 0.5f) << key; break;
        default: EXPECT_EQ(s.GetString(key, "missing"), "v" + std::to_string(i)) << key; break;
    }
}

// A child writes one key after another and says so after each write; it is killed with
// SIGKILL mid-stream. Every write it reported must be there when the game starts again.
TEST_F(PrefsFileTest, WritesReportedBeforeAKillSurviveIt) {
    constexpr uint32_t kWrites = 2'000'000;  // far more than it gets through before the kill
    constexpr uint32_t kKillAfter = 2500;    // past several background checkpoints
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        auto s = PrefStore::OpenInDirectory(dir_);
        if (s->Path().empty()) _exit(3);
        for (uint32_t i = 0; i < kWrites; ++i) {
            WriteNth(*s, i);
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        }
        _exit(0);
    }
    close(fds[1]);

    uint32_t reported = 0;
    bool inOrder = true;
    std::vector<char> pending;
    const auto readSome = [&] {
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) return false;
        pending.insert(pending.end(), buf, buf + n);
        std::size_t used = 0;
        for (; used + sizeof(uint32_t) <= pending.size(); used += sizeof(uint32_t)) {
            uint32_t i;
            std::memcpy(&i, pending.data() + used, sizeof i);
            inOrder = inOrder && i == reported;
            ++reported;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
        return true;
    };
    while (reported < kKillAfter && readSome()) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (readSome()) {
    }
    close(fds[0]);

    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself, status " << status;
    ASSERT_GE(reported, kKillAfter);
    ASSERT_TRUE(inOrder);

    auto s = Open();
    EXPECT_EQ(s->MovedAsidePath(), "");
    EXPECT_EQ(ErrorCount(), 0);
    for (uint32_t i = 0; i < reported; ++i) ExpectNth(*s, i);
    // The kill may land after a write and before its report, never before the write.
    const int32_t last = s->GetInt("last", -1);
    EXPECT_GE(last, static_cast<int32_t>(reported) - 1);
    EXPECT_LE(last, static_cast<int32_t>(reported));
}

// Progress written over many sessions, each killed at a random moment: while opening the store,
// in the middle of a write, just after one, or while the store's thread folds the log back.
// Each session opens what the last one left, overwrites and deletes keys the earlier sessions
// wrote, and reports each write once it has returned. After every kill the store opens as it
// is (nothing moved aside) and holds every reported write; the one write under way at the kill
// is either wholly there or not at all.
TEST_F(PrefsFileTest, RandomKillsLoseNoReportedWrite) {
    constexpr int kSessions = 200;
    constexpr uint32_t kKeys = 48;
    using Value = std::variant<std::monostate, int32_t, float, std::string>;  // monostate: deleted
    // What write `i` of session `session` does; the same in the child and here.
    struct Write {
        std::string key;
        Value value;
    };
    const auto nth = [](int session, uint32_t i) {
        uint32_t h = static_cast<uint32_t>(session) * 2654435761u ^ (i * 40503u + 0x9e37u);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        Write w{"p" + std::to_string(h % kKeys), {}};
        switch ((h >> 8) % 7) {
            case 0: break;  // deleted
            case 1: case 2: w.value = static_cast<int32_t>(h ^ i); break;
            case 3: case 4: w.value = static_cast<float>(session) + static_cast<float>(i) / 8.0f; break;
            default: w.value = "s" + std::to_string(session) + "." + std::string(h % 300, 'x'); break;
        }
        return w;
    };
    const auto apply = [](PrefStore& s, const Write& w) {
        if (auto* n = std::get_if<int32_t>(&w.value)) s.SetInt(w.key, *n);
        else if (auto* f = std::get_if<float>(&w.value)) s.SetFloat(w.key, *f);
        else if (auto* t = std::get_if<std::string>(&w.value)) s.SetString(w.key, *t);
        else s.DeleteKey(w.key);
    };
    const auto holds = [](const PrefStore& s, const std::string& key, const Value& v) {
        if (auto* n = std::get_if<int32_t>(&v)) return s.HasKey(key) && s.GetInt(key, ~*n) == *n;
        if (auto* f = std::get_if<float>(&v)) return s.HasKey(key) && s.GetFloat(key, *f + 1.0f) == *f;
        if (auto* t = std::get_if<std::string>(&v)) return s.HasKey(key) && s.GetString(key, *t + "?") == *t;
        return !s.HasKey(key);
    };

    std::map<std::string, Value> stored;  // every reported write, the latest per key
    std::mt19937 rng(20261224);
    uint64_t reportedInAll = 0;
    int killedWhileOpening = 0;
    for (int session = 0; session < kSessions; ++session) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto s = PrefStore::OpenInDirectory(dir_);
            if (s->Path().empty() || !s->MovedAsidePath().empty()) _exit(3);
            for (uint32_t i = 0;; ++i) {
                apply(*s, nth(session, i));
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
            }
        }
        close(fds[1]);
        // Where this session dies: after some number of reported writes (none: while it opens
        // the store or makes its first write), then a random few microseconds more.
        const uint32_t killAfter = rng() % 4 == 0 ? 0 : rng() % 400;
        const auto extra = std::chrono::microseconds(rng() % 300);
        uint32_t reported = 0;
        std::vector<char> pending;
        const auto readSome = [&] {
            char buf[4096];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            pending.insert(pending.end(), buf, buf + n);
            std::size_t used = 0;
            for (; used + sizeof(uint32_t) <= pending.size(); used += sizeof(uint32_t)) ++reported;
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
            return true;
        };
        while (reported < killAfter && readSome()) {
        }
        std::this_thread::sleep_for(extra);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (readSome()) {
        }
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "session " << session << ": the writer ended by itself, status " << status;
        killedWhileOpening += reported == 0;
        reportedInAll += reported;
        for (uint32_t i = 0; i < reported; ++i) {
            Write w = nth(session, i);
            stored[w.key] = std::move(w.value);
        }

        auto s = Open();
        ASSERT_EQ(s->MovedAsidePath(), "") << "session " << session;
        ASSERT_FALSE(s->ReadOnly()) << "session " << session;
        ASSERT_EQ(ErrorCount(), 0) << "session " << session;
        const Write inFlight = nth(session, reported);
        for (uint32_t k = 0; k < kKeys; ++k) {
            const std::string key = "p" + std::to_string(k);
            auto it = stored.find(key);
            const Value before = it == stored.end() ? Value() : it->second;
            const bool ok = holds(*s, key, before) || (key == inFlight.key && holds(*s, key, inFlight.value));
            ASSERT_TRUE(ok) << "session " << session << ", key " << key << ", after " << reported << " reported writes";
        }
        // The write under way may have landed: what it wrote is then what the store holds.
        if (holds(*s, inFlight.key, inFlight.value)) stored[inFlight.key] = inFlight.value;
    }
    // The kills fell both before any write and well into the sessions' writing.
    EXPECT_GT(killedWhileOpening, 10);
    EXPECT_GT(reportedInAll, 100u * kSessions);
}

// With automatic checkpoints off, only the store's own thread moves writes from the log into
// the main file. A copy of the main file alone must come to hold them while the store is open.
TEST_F(PrefsFileTest, BackgroundCheckpointsReachTheMainFile) {
    auto s = Open();
    for (uint32_t i = 0; i < 300; ++i) WriteNth(*s, i);
    const std::string copyDir = dir_ + "/copy";
    fs::create_directory(copyDir);
    bool reached = false;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !reached && std::chrono::steady_clock::now() < deadline;) {
        std::error_code ec;
        fs::remove_all(copyDir, ec);
        fs::create_directory(copyDir, ec);
        fs::copy_file(File(), copyDir + "/prefs.sqlite3", ec);
        reached = !ec && PrefStore::OpenInDirectory(copyDir)->GetInt("last", -1) == 299;
        if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(reached);
}

// Runs `body` in a child that cannot write what its owner locked: as nobody when the tests
// run as root (root writes anywhere). Returns what the body returned, or why it could not run.
std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "no child";
    if (pid == 0) {
        close(fds[0]);
        std::string out = "cannot leave root";
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) out = body();
        if (write(fds[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return got;
}

// ---- damaged and unusable files ---------------------------------------------------------

struct DamageCase {
    const char* name;
    std::function<void(const std::string& file)> make;
    bool damaged;        // expected to be kept aside and replaced
    int32_t coinsKept;   // when not damaged: what the store still holds
};

// A store holding enough values to span many pages, so that cutting it loses some of them.
void MakeValidStore(const std::string& file, int32_t coins) {
    auto s = PrefStore::OpenInDirectory(fs::path(file).parent_path().string());
    s->SetInt("Coins", coins);
    for (int i = 0; i < 400; ++i) s->SetString("level" + std::to_string(i), std::string(200, 'a' + i % 26));
}

// Runs `sql` on the SQLite file at `f` (made when missing): another program's database, one
// shaped like ours, or a change to a store.
void RunSql(const std::string& f, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

const DamageCase kDamage[] = {
    {"GarbageBytesWithCompanions",
     [](const std::string& f) {
         WriteFile(f, Garbage(8192, 1));
         WriteFile(f + "-wal", Garbage(4096, 2));
         WriteFile(f + "-shm", Garbage(32768, 3));
     },
     true, 0},
    {"TruncatedStore",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         fs::resize_file(f, fs::file_size(f) / 3);
     },
     true, 0},
    {"HeaderThenGarbage",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         std::string bytes = ReadFile(f);
         const std::string junk = Garbage(bytes.size() - 100, 4);
         bytes.replace(100, junk.size(), junk);
         WriteFile(f, bytes);
     },
     true, 0},
    {"FreeListPointsOutsideTheFile",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         PrefStore::OpenInDirectory(fs::path(f).parent_path().string())->DeleteAll();  // pages go free
         // Every value still reads; only the list of free pages is wrong, so the next write
         // that needs a page would meet the damage mid-game.
         std::string bytes = ReadFile(f);
         const char outside[4] = {0x7f, 0x00, 0x00, 0x00};
         bytes.replace(32, 4, outside, 4);
         WriteFile(f, bytes);
     },
     true, 0},
    {"AnotherProgramsTable",
     [](const std::string& f) {
         // A sound SQLite file whose prefs table has other columns than ours.
         RunSql(f, "CREATE TABLE prefs (name TEXT, n INTEGER); INSERT INTO prefs VALUES ('Coins', 7)");
     },
     true, 0},
    {"CutToOneByte",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         fs::resize_file(f, 1);
     },
     true, 0},
    {"CutInsideItsFirstPage",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         fs::resize_file(f, 2000);  // the header whole, the first page not
     },
     true, 0},
    {"OurColumnsWithoutTheKey",
     [](const std::string& f) {
         // Readable, with our columns, but no key for the writes to update by; and in the
         // rollback-journal mode, which the store would switch away from were it ours.
         RunSql(f, "CREATE TABLE prefs (key TEXT, type INTEGER, value); INSERT INTO prefs VALUES ('Coins', 1, 7)");
     },
     true, 0},
    {"CutByOneByte",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         fs::resize_file(f, fs::file_size(f) - 1);  // SQLite reads the missing byte as a zero
     },
     true, 0},
    {"CutByTwoBytes",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         fs::resize_file(f, fs::file_size(f) - 2);
     },
     true, 0},
    {"KeysOutOfOrder",
     [](const std::string& f) {
         // One page of keys in order, then one key's first letter turned into a later one: every
         // page still reads, and the quick check passes, but a lookup of that key misses it.
         {
             auto s = PrefStore::OpenInDirectory(fs::path(f).parent_path().string());
             for (const char* k : {"Coins", "Level", "Music", "Sound"}) s->SetInt(k, 7);
         }
         std::string bytes = ReadFile(f);
         const std::size_t at = bytes.find("Coins");
         ASSERT_NE(at, std::string::npos);
         ASSERT_EQ(bytes.find("Coins", at + 1), std::string::npos);
         bytes[at] = 'T';
         WriteFile(f, bytes);
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open_v2(f.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
         sqlite3_stmt* q = nullptr;
         sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr);
         const bool stepped = sqlite3_step(q) == SQLITE_ROW;
         const std::string quick = stepped ? reinterpret_cast<const char*>(sqlite3_column_text(q, 0)) : "no row";
         sqlite3_finalize(q);
         sqlite3_close(db);
         ASSERT_EQ(quick, "ok") << "the fixture must be damage that the quick check passes";
     },
     true, 0},
    {"AnotherProgramsDatabase",
     [](const std::string& f) {
         // A sound SQLite file without the game's table: not the game's, and not taken over.
         RunSql(f, "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('Ayla', 7)");
     },
     true, 0},
    {"OurTableBesideAnotherProgramsTable",
     [](const std::string& f) {
         RunSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
               "INSERT INTO prefs VALUES ('Coins', 1, 7); CREATE TABLE scores (points INTEGER)");
     },
     true, 0},
    {"OurTableWithAnotherProgramsStamp",
     [](const std::string& f) {
         RunSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
               "INSERT INTO prefs VALUES ('Coins', 1, 7); PRAGMA application_id = 1234");
     },
     true, 0},
    {"EmptyDatabaseIsAnEmptyStore",
     [](const std::string& f) {
         RunSql(f, "PRAGMA user_version = 3");  // a header, no table
     },
     false, 0},
    {"StoreFromBeforeTheStamp",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         RunSql(f, "PRAGMA application_id = 0");
     },
     false, 7},
    {"ZeroLengthFileIsAnEmptyStore", [](const std::string& f) { WriteFile(f, ""); }, false, 0},
    {"GarbageLogBesideASoundStore",
     [](const std::string& f) {
         MakeValidStore(f, 7);
         WriteFile(f + "-wal", Garbage(8192, 5));
     },
     false, 7},
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefsDamageTest : public PrefsFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamageTest, DamagedFilesAreKeptAsideAndReplaced) {
    const DamageCase& c = GetParam();
    c.make(File());
    if (HasFatalFailure()) return;
    const std::string before = ReadFile(File());
    const bool hadLog = fs::exists(File() + "-wal");
    const std::string logBefore = hadLog ? ReadFile(File() + "-wal") : "";
    Debug::ClearHistory();

    {
        auto s = Open();
        EXPECT_EQ(s->Path(), File());
        if (!c.damaged) {
            EXPECT_EQ(s->MovedAsidePath(), "");
            EXPECT_EQ(ErrorCount(), 0);
            EXPECT_EQ(s->GetInt("Coins"), c.coinsKept);
        } else {
            const std::string aside = s->MovedAsidePath();
            ASSERT_EQ(aside.rfind(File() + ".corrupt-", 0), 0u) << aside;
            EXPECT_TRUE(ReadFile(aside) == before) << "the damaged file must be kept byte for byte as it was";
            EXPECT_TRUE(LoggedError(aside));
            if (hadLog) {
                EXPECT_TRUE(ReadFile(aside + "-wal") == logBefore) << "the log goes aside with its file";
                EXPECT_TRUE(ReadFile(File() + "-wal") != logBefore);
            }
            EXPECT_FALSE(s->HasKey("Coins"));
        }
        s->SetInt("Coins", 99);
    }
    auto s = Open();  // the fresh (or kept) store takes writes that last
    EXPECT_EQ(s->GetInt("Coins"), 99);
    EXPECT_EQ(s->MovedAsidePath(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsDamageTest, ::testing::ValuesIn(kDamage),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PrefsFileTest, ASecondDamageInTheSameSecondGetsItsOwnName) {
    WriteFile(File(), Garbage(4096, 6));
    const std::string first = Open()->MovedAsidePath();
    WriteFile(File(), Garbage(4096, 7));
    const std::string second = Open()->MovedAsidePath();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first), Garbage(4096, 6));
    EXPECT_EQ(ReadFile(second), Garbage(4096, 7));
}

struct UnusableCase {
    const char* name;
    std::function<std::string(const std::string& tmp)> makeDataDir;  // returns the data folder
    bool needsNonRoot;                                                // root writes anywhere
};

const UnusableCase kUnusable[] = {
    {"FolderPathRunsThroughAFile",
     [](const std::string& tmp) {
         WriteFile(tmp + "/plain", "x");
         return tmp + "/plain/zelkora";
     },
     false},
    {"FolderIsAFile",
     [](const std::string& tmp) {
         WriteFile(tmp + "/plain", "x");
         return tmp + "/plain";
     },
     false},
    {"ReadOnlyFolder",
     [](const std::string& tmp) {
         fs::create_directory(tmp + "/locked");
         fs::permissions(tmp + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
         return tmp + "/locked";
     },
     true},
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class PrefsUnusableTest : public PrefsFileTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(PrefsUnusableTest, FallsBackToMemoryAndSaysSo) {
    const std::string dataDir = GetParam().makeDataDir(dir_);
    const auto open = [&] {
        Debug::ClearHistory();
        auto s = PrefStore::OpenInDirectory(dataDir);
        s->SetInt("Coins", 5);
        return "path \"" + s->Path() + "\", said " + std::to_string(LoggedError(dataDir)) + ", coins " +
               std::to_string(s->GetInt("Coins"));
    };
    std::string got;
    if (GetParam().needsNonRoot && geteuid() == 0) {
        // Root writes a read-only folder: the folder goes to nobody, who may not.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_exec);
        ASSERT_EQ(chown(dataDir.c_str(), 65534, 65534), 0);
        got = AsOrdinaryUser(open);
    } else {
        got = open();
    }
    EXPECT_EQ(got, "path \"\", said 1, coins 5");
    EXPECT_FALSE(fs::exists(dataDir + "/prefs.sqlite3"));
}

INSTANTIATE_TEST_SUITE_P(Folders, PrefsUnusableTest, ::testing::ValuesIn(kUnusable),
                         [](const auto& p) { return std::string(p.param.name); });

// Where the data folder is a copy that must be saved after each write (the browser's), the
// store says when a write is in the file: once per write, with the write already readable by
// another connection, never for a write refused, and never for a store without a file.
TEST_F(PrefsFileTest, EachCommittedWriteIsAnnouncedOnceItIsInTheFile) {
    auto s = Open();
    std::vector<std::string> seen;
    s->OnCommitted([&] {
        sqlite3* db = nullptr;
        std::string state = "unreadable";
        if (sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, "SELECT count(*), (SELECT value FROM prefs WHERE key = 'Coins') FROM prefs", -1, &q,
                               nullptr);
            if (q && sqlite3_step(q) == SQLITE_ROW) {
                const unsigned char* coins = sqlite3_column_text(q, 1);
                state = std::to_string(sqlite3_column_int(q, 0)) + ":" +
                        (coins ? reinterpret_cast<const char*>(coins) : "-");
            }
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        seen.push_back(state);
    });
    s->SetInt("Coins", 5);
    s->SetFloat("Volume", 0.5f);
    s->SetString("Name", "Ayla");
    s->DeleteKey("Volume");
    s->SetInt("Coins", 7);
    s->SetString(std::string(100u * 1000u * 1000u + 1u, 'k'), "refused");
    s->DeleteAll();
    EXPECT_EQ(seen, (std::vector<std::string>{"1:5", "2:5", "3:5", "2:5", "2:7", "0:-"}));

    auto memory = PrefStore::InMemory();
    int calls = 0;
    memory->OnCommitted([&] { ++calls; });
    memory->SetInt("Coins", 5);
    memory->DeleteAll();
    EXPECT_EQ(calls, 0);
}

TEST_F(PrefsFileTest, MissingParentFoldersAreCreated) {
    const std::string deep = dir_ + "/a/b/zelkora";
    {
        auto s = PrefStore::OpenInDirectory(deep);
        EXPECT_EQ(s->Path(), deep + "/prefs.sqlite3");
        s->SetInt("Coins", 3);
    }
    EXPECT_EQ(PrefStore::OpenInDirectory(deep)->GetInt("Coins"), 3);
}

// ---- files the game may read but not write ----------------------------------------------

struct ReadOnlyCase {
    const char* name;
    PrefStoreOptions madeWith;
    bool folderLocked, fileLocked;
};

const ReadOnlyCase kReadOnly[] = {
    {"ReadOnlyFolder", {}, true, false},
    {"ReadOnlyFile", {}, false, true},
    {"ReadOnlyFolderAndFile", {}, true, true},
    {"ReadOnlyFolderWithARollbackJournal", {false, false}, true, false},
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class PrefsReadOnlyTest : public PrefsFileTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(PrefsReadOnlyTest, ValuesAreServedAndTheLogSaysChangesAreNotSaved) {
    const ReadOnlyCase& c = GetParam();
    const std::string data = dir_ + "/data", file = data + "/prefs.sqlite3";
    {
        auto s = PrefStore::OpenInDirectory(data, c.madeWith);
        s->SetInt("Coins", 200);
        s->SetString("Name", "Ayla");
    }
    const std::string before = ReadFile(file);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    if (c.fileLocked) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (c.folderLocked) fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);

    const std::string got = AsOrdinaryUser([&] {
        Debug::ClearHistory();
        auto s = PrefStore::OpenInDirectory(data);
        std::string said = "0";
        for (const LogLine& l : Debug::History())
            if (l.text.find(file) != std::string::npos && l.text.find("changes will not be saved") != std::string::npos)
                said = "1";
        std::string out = "coins " + std::to_string(s->GetInt("Coins")) + ", name " + s->GetString("Name") +
                          ", read-only " + std::to_string(s->ReadOnly()) + ", path " + std::to_string(s->Path() == file) +
                          ", said " + said;
        s->SetInt("Coins", 300);
        return out + ", this session " + std::to_string(s->GetInt("Coins"));
    });
    EXPECT_EQ(got, "coins 200, name Ayla, read-only 1, path 1, said 1, this session 300");

    fs::permissions(data, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ReadFile(file) == before) << "a store it cannot write is left as it was";
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    EXPECT_EQ(PrefStore::OpenInDirectory(data)->GetInt("Coins"), 200);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsReadOnlyTest, ::testing::ValuesIn(kReadOnly),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- journals --------------------------------------------------------------------------

int ThreadCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

struct JournalCase {
    const char* name;
    PrefStoreOptions options;
    int fileFormat;  // byte 18 of an SQLite file: 1 with a rollback journal, 2 with a write-ahead log
    int threads;     // started by the store
};

const JournalCase kJournals[] = {
    {"LogAndItsThread", {}, 2, 1},
    {"LogWithoutAThread", {true, false}, 2, 0},
    {"RollbackJournalWithoutAThread", {false, false}, 1, 0},
};

void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }

class PrefsJournalTest : public PrefsFileTest, public ::testing::WithParamInterface<JournalCase> {};

// A build without threads keeps its store without the log and without the checkpoint thread;
// a store kept the other way is switched over with its values, and every write is committed.
TEST_P(PrefsJournalTest, EveryWriteIsCommittedWhateverTheJournal) {
    const JournalCase& c = GetParam();
    const PrefStoreOptions other = c.fileFormat == 2 ? PrefStoreOptions{false, false} : PrefStoreOptions{};
    PrefStore::OpenInDirectory(dir_, other)->SetInt("Coins", 7);

    const int threadsBefore = ThreadCount();
    auto s = PrefStore::OpenInDirectory(dir_, c.options);
    EXPECT_EQ(ThreadCount() - threadsBefore, c.threads);
    EXPECT_EQ(s->GetInt("Coins"), 7);
    EXPECT_EQ(ReadFile(File()).at(18), c.fileFormat);
    EXPECT_EQ(ErrorCount(), 0);

    // Another connection sees each write as soon as the call returns.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(reader, 1000);
    int seen = 0;
    for (int i = 0; i < 50; ++i) {
        s->SetInt("Coins", 1000 + i);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(reader, "SELECT value FROM prefs WHERE key = 'Coins'", -1, &q, nullptr);
        if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_int(q, 0) == 1000 + i) ++seen;
        sqlite3_finalize(q);
    }
    sqlite3_close(reader);
    EXPECT_EQ(seen, 50);
    if (c.fileFormat == 1) {
        EXPECT_FALSE(fs::exists(File() + "-wal"));
    }
    s.reset();
    EXPECT_EQ(Open()->GetInt("Coins"), 1049);
}

INSTANTIATE_TEST_SUITE_P(Journals, PrefsJournalTest, ::testing::ValuesIn(kJournals),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- text that is not UTF-8 ------------------------------------------------------------

TEST(PrefsTextTest, QuotedTextEscapesWhatJsonWouldAndShowsBytesThatAreNotUtf8) {
    struct Case {
        const char* name;
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain", "Ayla", R"("Ayla")"},
        {"JSON's escapes", "a\"b\\c\n\t\x01\x7f", "\"a\\\"b\\\\c\\n\\t\\u0001\x7f\""},
        {"a NUL", std::string("a\0b", 3), R"("a\u0000b")"},
        {"UTF-8 of every length", "\xC3\xA9lan \xE2\x9C\x88 \xF0\x9F\x9A\x97", "\"\xC3\xA9lan \xE2\x9C\x88 \xF0\x9F\x9A\x97\""},
        {"a lone byte", "Ay\xFFla", R"("Ay\xffla")"},
        {"a continuation byte alone", "\x80", R"("\x80")"},
        {"an overlong slash", "\xC0\xAF", R"("\xc0\xaf")"},
        {"a surrogate half", "\xED\xA0\x80", R"("\xed\xa0\x80")"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
        {"a sequence cut short", "\xE2\x9C!", R"("\xe2\x9c!")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuotedText(c.text), c.shown) << c.name;
        // Where JSON's writer can write the text at all, it writes the same.
        std::string json;
        try {
            json = nlohmann::json(c.text).dump();
        } catch (const nlohmann::json::exception&) {
            continue;
        }
        EXPECT_EQ(QuotedText(c.text), json) << c.name;
    }
}

// Another program (or a damaged disk) may leave text that is not UTF-8: it is read whole, as
// text or as a blob, and a key like that shows escaped in the log.
TEST_F(PrefsFileTest, TextThatIsNotUtf8IsReadWholeAndLoggedEscaped) {
    Open()->SetInt("Coins", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                    "INSERT INTO prefs VALUES ('Name', 3, CAST(X'4179FF6C61' AS TEXT)),"
                           " ('Blob', 3, X'FE00FF')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    auto s = Open();
    EXPECT_EQ(s->GetString("Name"), "Ay\xFFla");
    EXPECT_EQ(s->GetString("Blob"), std::string("\xFE\0\xFF", 3));

    // A write that fails (its table gone from under it) names its key in the log.
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 1000);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    Debug::ClearHistory();
    s->SetString("Ay\xFFla", "x");
    EXPECT_TRUE(LoggedError(R"(could not store "Ay\xffla")"));
    for (const LogLine& l : Debug::History()) EXPECT_EQ(l.text.find('\xFF'), std::string::npos) << l.text;
}

// The deletes are prepared at their first use, long after the store opened: one whose table
// has gone by then is reported with its key, and the session goes on from memory.
TEST_F(PrefsFileTest, ADeleteWhoseTableHasGoneIsReported) {
    auto s = Open();
    s->SetInt("Coins", 1);
    s->SetInt("Gems", 2);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 1000);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    Debug::ClearHistory();
    s->DeleteKey("Coins");
    EXPECT_TRUE(LoggedError(R"(could not delete "Coins")"));
    EXPECT_FALSE(s->HasKey("Coins"));
    EXPECT_EQ(s->GetInt("Gems"), 2);
    s->DeleteAll();
    EXPECT_TRUE(LoggedError("could not delete all keys"));
    EXPECT_FALSE(s->HasKey("Gems"));
}

// ---- a disk that fills up ----------------------------------------------------------------

// SQLite's file layer as a full disk makes it: while `full` is set, no file grows (a write past
// its end fails, as does making the shared index of a log larger), and everything else works.
class FullDisk {
public:
    FullDisk() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "zk-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
        Self() = this;
    }
    ~FullDisk() {
        sqlite3_vfs_register(base_, 1);
        sqlite3_vfs_unregister(&vfs_);
        Self() = nullptr;
    }
    std::atomic<bool> full{false};
    std::atomic<int> refused{0};

private:
    struct File {
        sqlite3_file head;  // first: SQLite sees this
        std::string path;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static FullDisk*& Self() {
        static FullDisk* self = nullptr;
        return self;
    }
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        auto* disk = static_cast<FullDisk*>(vfs->pAppData);
        auto* file = new (f) File{};
        file->path = name ? name : "";
        const int rc = disk->base_->xOpen(disk->base_, name, file->real(), flags, outFlags);
        if (rc != SQLITE_OK || !file->real()->pMethods) {
            file->~File();
            f->pMethods = nullptr;
            return rc;
        }
        // One table of methods per kind of file the real layer gives (a version of its own).
        static sqlite3_io_methods methods;
        methods = *file->real()->pMethods;
        methods.xClose = [](sqlite3_file* g) {
            File* h = Of(g);
            const int r = h->real()->pMethods->xClose(h->real());
            h->~File();
            return r;
        };
        methods.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) {
            return Of(g)->real()->pMethods->xRead(Of(g)->real(), b, n, o);
        };
        methods.xWrite = [](sqlite3_file* g, const void* b, int n, sqlite3_int64 o) {
            sqlite3_file* r = Of(g)->real();
            sqlite3_int64 size = 0;
            if (Self()->full && r->pMethods->xFileSize(r, &size) == SQLITE_OK && o + n > size) {
                ++Self()->refused;
                return SQLITE_FULL;
            }
            return r->pMethods->xWrite(r, b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) { return Of(g)->real()->pMethods->xTruncate(Of(g)->real(), n); };
        methods.xSync = [](sqlite3_file* g, int fl) { return Of(g)->real()->pMethods->xSync(Of(g)->real(), fl); };
        methods.xFileSize = [](sqlite3_file* g, sqlite3_int64* n) { return Of(g)->real()->pMethods->xFileSize(Of(g)->real(), n); };
        methods.xLock = [](sqlite3_file* g, int l) { return Of(g)->real()->pMethods->xLock(Of(g)->real(), l); };
        methods.xUnlock = [](sqlite3_file* g, int l) { return Of(g)->real()->pMethods->xUnlock(Of(g)->real(), l); };
        methods.xCheckReservedLock = [](sqlite3_file* g, int* o) {
            return Of(g)->real()->pMethods->xCheckReservedLock(Of(g)->real(), o);
        };
        methods.xFileControl = [](sqlite3_file* g, int op, void* a) {
            return Of(g)->real()->pMethods->xFileControl(Of(g)->real(), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* g) { return Of(g)->real()->pMethods->xSectorSize(Of(g)->real()); };
        methods.xDeviceCharacteristics = [](sqlite3_file* g) {
            return Of(g)->real()->pMethods->xDeviceCharacteristics(Of(g)->real());
        };
        if (methods.iVersion >= 2) {
            methods.xShmMap = [](sqlite3_file* g, int region, int size, int extend, void volatile** p) {
                File* h = Of(g);
                std::error_code ec;
                const auto have = fs::file_size(h->path + "-shm", ec);
                const auto need = static_cast<std::uintmax_t>(region + 1) * static_cast<std::uintmax_t>(size);
                if (Self()->full && extend && (ec || have < need)) {
                    ++Self()->refused;
                    return SQLITE_IOERR_SHMSIZE;
                }
                return h->real()->pMethods->xShmMap(h->real(), region, size, extend, p);
            };
            methods.xShmLock = [](sqlite3_file* g, int o, int n, int fl) {
                return Of(g)->real()->pMethods->xShmLock(Of(g)->real(), o, n, fl);
            };
            methods.xShmBarrier = [](sqlite3_file* g) { Of(g)->real()->pMethods->xShmBarrier(Of(g)->real()); };
            methods.xShmUnmap = [](sqlite3_file* g, int del) { return Of(g)->real()->pMethods->xShmUnmap(Of(g)->real(), del); };
        }
        if (methods.iVersion >= 3) {
            methods.xFetch = [](sqlite3_file* g, sqlite3_int64 o, int n, void** p) {
                return Of(g)->real()->pMethods->xFetch(Of(g)->real(), o, n, p);
            };
            methods.xUnfetch = [](sqlite3_file* g, sqlite3_int64 o, void* p) {
                return Of(g)->real()->pMethods->xUnfetch(Of(g)->real(), o, p);
            };
        }
        f->pMethods = &methods;
        return SQLITE_OK;
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
};

int LinesSaying(std::string_view text) {
    int n = 0;
    for (const LogLine& l : Debug::History()) n += l.text.find(text) != std::string::npos;
    return n;
}

bool NothingSetAside(const std::string& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("corrupt") != std::string::npos) return false;
    return true;
}

// Copies the store's files as they are while it is open: what a game killed mid-run leaves.
void CopyLiveStore(const std::string& from, const std::string& to, bool withIndex) {
    fs::create_directories(to);
    for (const char* part : {"", "-wal", "-shm"}) {
        if (!withIndex && std::string_view(part) == "-shm") continue;
        if (fs::exists(from + "/prefs.sqlite3" + part))
            fs::copy_file(from + "/prefs.sqlite3" + part, to + "/prefs.sqlite3" + part, fs::copy_options::overwrite_existing);
    }
}

struct FullDiskCase {
    const char* name;
    // Leaves a store holding Coins 4321 in `dir`, as the disk fills.
    std::function<void(const std::string& dir, const std::string& scratch)> make;
};

const FullDiskCase kFullDisk[] = {
    {"ClosedStore",
     [](const std::string& dir, const std::string&) { PrefStore::OpenInDirectory(dir)->SetInt("Coins", 4321); }},
    {"KilledWithItsLogAndIndex",
     [](const std::string& dir, const std::string& scratch) {
         auto s = PrefStore::OpenInDirectory(scratch, {true, false});
         s->SetInt("Coins", 4321);
         CopyLiveStore(scratch, dir, true);
     }},
    {"KilledWithItsLogAlone",
     [](const std::string& dir, const std::string& scratch) {
         auto s = PrefStore::OpenInDirectory(scratch, {true, false});
         s->SetInt("Coins", 4321);
         CopyLiveStore(scratch, dir, false);
     }},
    {"RollbackJournal",
     [](const std::string& dir, const std::string&) {
         PrefStore::OpenInDirectory(dir, {false, false})->SetInt("Coins", 4321);
     }},
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class PrefsFullDiskTest : public PrefsFileTest, public ::testing::WithParamInterface<FullDiskCase> {};

// A sound store on a disk that filled after it was written is no damage: it stays where it is,
// its values are served, the player's changes wait in memory, the log says so once, and the
// first write after space comes back saves them all.
TEST_P(PrefsFullDiskTest, ASoundStoreOnAFullDiskKeepsItsValuesAndSavesThemWhenSpaceReturns) {
    const std::string data = dir_ + "/data";
    fs::create_directories(data);
    GetParam().make(data, dir_ + "/scratch");
    const std::string before = ReadFile(data + "/prefs.sqlite3");

    FullDisk disk;
    disk.full = true;
    Debug::ClearHistory();
    PrefStoreOptions options;
    options.retryEvery = std::chrono::milliseconds(0);
    std::vector<std::string> notices;
    {
        auto s = PrefStore::OpenInDirectory(data, options);
        s->OnNotKept([&](const std::string& what) { notices.push_back(what); });
        EXPECT_EQ(s->Path(), data + "/prefs.sqlite3");
        EXPECT_EQ(s->MovedAsidePath(), "");
        EXPECT_EQ(s->GetInt("Coins"), 4321);
        s->SetInt("Coins", 4521);
        s->SetInt("Level_3", 1);
        s->SetString("Name", "Ayla");
        s->DeleteKey("Name");
        EXPECT_EQ(s->GetInt("Coins"), 4521);
        EXPECT_EQ(s->GetInt("Level_3"), 1);
        EXPECT_GT(disk.refused.load(), 0) << "the fixture must refuse to grow a file";
        EXPECT_EQ(LinesSaying("may not be kept"), 1) << "said once, not once per write";
        EXPECT_EQ(notices.size(), 1u);
        EXPECT_EQ(LinesSaying("damaged"), 0);
        EXPECT_TRUE(NothingSetAside(data));
        EXPECT_GE(s->UnsavedChanges(), 2u);

        disk.full = false;  // space is freed while the game runs
        s->SetInt("Coins", 4600);
        EXPECT_EQ(s->UnsavedChanges(), 0u);
        EXPECT_EQ(LinesSaying("takes writes again"), 1);
    }
    auto s = PrefStore::OpenInDirectory(data);
    EXPECT_EQ(s->GetInt("Coins"), 4600);
    EXPECT_EQ(s->GetInt("Level_3"), 1);
    EXPECT_FALSE(s->HasKey("Name"));
    EXPECT_TRUE(NothingSetAside(data));
    EXPECT_NE(ReadFile(data + "/prefs.sqlite3"), before);
}

// The next start on a disk that is still full serves the store again; one after space came
// back finds what the store held (a run that could not save loses only its own changes).
TEST_P(PrefsFullDiskTest, EachStartOnAFullDiskServesTheStoreAgain) {
    const std::string data = dir_ + "/data";
    fs::create_directories(data);
    GetParam().make(data, dir_ + "/scratch");
    FullDisk disk;
    disk.full = true;
    for (int start = 0; start < 3; ++start) {
        auto s = PrefStore::OpenInDirectory(data);
        EXPECT_EQ(s->GetInt("Coins"), 4321) << "start " << start;
        s->SetInt("Coins", 1);
    }
    disk.full = false;
    EXPECT_EQ(PrefStore::OpenInDirectory(data)->GetInt("Coins"), 4321);
    EXPECT_TRUE(NothingSetAside(data));
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsFullDiskTest, ::testing::ValuesIn(kFullDisk),
                         [](const auto& p) { return std::string(p.param.name); });

// The disk fills while the game runs: writes fail, the values stay in memory, and the first
// write after space returns brings every change of the run, deletions and a clear included.
TEST_F(PrefsFileTest, WritesRefusedByAFullDiskAreBroughtByTheNextWriteThatCan) {
    FullDisk disk;  // before the store opens its files through it
    auto s = Open();
    s->SetInt("Coins", 1);
    s->SetInt("Gems", 2);
    Debug::ClearHistory();
    std::vector<std::string> seen;
    s->OnCommitted([&] { seen.push_back("committed"); });
    disk.full = true;
    // Enough that the log must grow.
    for (int i = 0; i < 40; ++i) s->SetString("Note" + std::to_string(i), std::string(300, 'n'));
    s->DeleteAll();
    s->SetInt("Coins", 9);
    s->DeleteKey("Gems");
    EXPECT_GT(disk.refused.load(), 0);
    EXPECT_EQ(LinesSaying("may not be kept"), 1);
    EXPECT_EQ(s->GetInt("Coins"), 9);
    disk.full = false;
    seen.clear();
    s->SetInt("Level_1", 1);
    EXPECT_EQ(seen, std::vector<std::string>{"committed"});
    EXPECT_EQ(s->UnsavedChanges(), 0u);
    s.reset();
    auto again = Open();
    EXPECT_EQ(again->GetInt("Coins"), 9);
    EXPECT_EQ(again->GetInt("Level_1"), 1);
    EXPECT_FALSE(again->HasKey("Gems"));
    EXPECT_FALSE(again->HasKey("Note0"));
}

// The same on a real full disk: a small tmpfs, filled after the store was written (only where
// the tests may mount one, as root).
TEST_F(PrefsFileTest, ASoundStoreOnAFullTmpfsIsLeftWhereItIs) {
    const std::string mnt = dir_ + "/tmpfs";
    fs::create_directories(mnt);
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no tmpfs can be mounted in the browser build";
#else
    if (geteuid() != 0 || mount("zk-prefs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mnt};
#endif
    const std::string data = mnt + "/data";
    PrefStore::OpenInDirectory(data)->SetInt("Coins", 4321);
    {
        std::ofstream fill(mnt + "/fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill.write(block.data(), block.size())) {
        }
    }
    Debug::ClearHistory();
    {
        auto s = PrefStore::OpenInDirectory(data);
        EXPECT_EQ(s->GetInt("Coins"), 4321);
        EXPECT_EQ(s->MovedAsidePath(), "");
        s->SetInt("Coins", 4521);
        s->SetInt("Level_3", 1);
        EXPECT_EQ(LinesSaying("may not be kept"), 1);
    }
    EXPECT_TRUE(NothingSetAside(data));
    EXPECT_EQ(PrefStore::OpenInDirectory(data)->GetInt("Coins"), 4321) << "the next start on the full disk";
    fs::remove(mnt + "/fill");
    PrefStoreOptions options;
    options.retryEvery = std::chrono::milliseconds(0);
    {
        auto s = PrefStore::OpenInDirectory(data, options);
        EXPECT_EQ(s->GetInt("Coins"), 4321);
        s->SetInt("Coins", 4600);
    }
    EXPECT_EQ(PrefStore::OpenInDirectory(data)->GetInt("Coins"), 4600);
    EXPECT_TRUE(NothingSetAside(data));
}

// ---- files that are not the store's ---------------------------------------------------------

// A live write-ahead log of another database, with its writes not yet folded in.
std::string ForeignLog(const std::string& scratch, bool withIndex, const std::string& to) {
    fs::create_directories(scratch);
    const std::string other = scratch + "/other.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                 "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('Bo', 99);"
                 "CREATE TABLE prefs2 (k, v)",
                 nullptr, nullptr, nullptr);
    fs::copy_file(other + "-wal", to + "-wal", fs::copy_options::overwrite_existing);
    if (withIndex) fs::copy_file(other + "-shm", to + "-shm", fs::copy_options::overwrite_existing);
    sqlite3_close(db);
    return ReadFile(to + "-wal");
}

struct ForeignLogCase {
    const char* name;
    bool withIndex;      // the other database's -shm comes too
    PrefStoreOptions madeWith;
};

const ForeignLogCase kForeignLogs[] = {
    {"LogAlone", false, {}},
    {"LogWithItsIndex", true, {}},
    {"LogBesideAStoreThatKeepsARollbackJournal", false, {false, false}},
};

void PrintTo(const ForeignLogCase& c, std::ostream* os) { *os << c.name; }

class PrefsForeignLogTest : public PrefsFileTest, public ::testing::WithParamInterface<ForeignLogCase> {};

// Another database's log beside a sound store is never replayed into it: the store and the log
// go aside together as they were found, the log says so, and the store's own values go on.
TEST_P(PrefsForeignLogTest, IsSetAsideWithTheStoreAndTheStoresValuesGoOn) {
    const ForeignLogCase& c = GetParam();
    {
        auto s = PrefStore::OpenInDirectory(dir_, c.madeWith);
        s->SetInt("Coins", 4321);
        s->SetString("Name", "Ayla");
    }
    const std::string store = ReadFile(File());
    const std::string log = ForeignLog(dir_ + "/scratch", c.withIndex, File());
    Debug::ClearHistory();
    {
        auto s = Open();
        const std::string aside = s->MovedAsidePath();
        ASSERT_EQ(aside.rfind(File() + ".corrupt-", 0), 0u) << aside;
        EXPECT_TRUE(ReadFile(aside) == store) << "the store goes aside byte for byte";
        EXPECT_TRUE(ReadFile(aside + "-wal") == log) << "and the log with it";
        EXPECT_TRUE(LoggedError("does not belong"));
        EXPECT_TRUE(LoggedError(aside));
        EXPECT_EQ(s->GetInt("Coins"), 4321);
        EXPECT_EQ(s->GetString("Name"), "Ayla");
        s->SetInt("Level_1", 1);
    }
    auto s = Open();
    EXPECT_EQ(s->MovedAsidePath(), "");
    EXPECT_EQ(s->GetInt("Coins"), 4321);
    EXPECT_EQ(s->GetInt("Level_1"), 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_schema", -1, &q, nullptr);
    std::string names = "none";
    if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_text(q, 0))
        names = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    sqlite3_close(db);
    EXPECT_EQ(names, "prefs") << "none of the other database's tables reach the store";
}

INSTANTIATE_TEST_SUITE_P(Logs, PrefsForeignLogTest, ::testing::ValuesIn(kForeignLogs),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the game-facing facade ---------------------------------------------------------------

// Run in a child so that no earlier test has already handed the facade a store.
TEST(PrefsFacadeTest, AnInMemoryStoreServesBeforeAnyIsChosen) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Prefs::SetInt("Coins", 200);
        const bool ok = Prefs::Store().Path().empty() && Prefs::GetInt("Coins") == 200 && Prefs::HasKey("Coins");
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(PrefsFileTest, FacadeWritesToTheStoreInUse) {
    Prefs::Use(Open());
    Prefs::SetInt("Coins", 200);
    Prefs::SetFloat("Volume", 0.5f);
    Prefs::SetString("Name", "Ayla");
    Prefs::DeleteKey("Volume");
    EXPECT_EQ(Prefs::Store().Path(), File());
    Prefs::Use(nullptr);  // closes the file store; an in-memory one takes over
    EXPECT_EQ(Prefs::Store().Path(), "");
    EXPECT_FALSE(Prefs::HasKey("Coins"));

    auto s = Open();
    EXPECT_EQ(s->GetInt("Coins"), 200);
    EXPECT_FALSE(s->HasKey("Volume"));
    EXPECT_EQ(s->GetString("Name"), "Ayla");
    Prefs::Use(std::move(s));
    EXPECT_EQ(Prefs::GetInt("Coins"), 200);
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("Name"));
    Prefs::Use(PrefStore::InMemory());
    EXPECT_FALSE(Open()->HasKey("Coins"));
}

}  // namespace
}  // namespace zk
