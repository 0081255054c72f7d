#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/log.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";

// Checkpoints fold the write-ahead log back into the main file. SQLite's own automatic
// checkpoint would run inside whichever write crosses the threshold and stall that frame for
// milliseconds, so it is off and this store's own thread does the work instead.
constexpr auto kCheckpointEvery = std::chrono::seconds(2);
constexpr int kCheckpointAfterWrites = 256;

// A save that another copy of the game holds briefly may make a write wait this long at most.
constexpr int kBusyTimeoutMs = 250;

// Failed writes are reported, but a broken disk must not flood the log once per frame.
constexpr int kReportedWriteFailures = 8;

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM prefs";

// Keys and values beyond this are refused rather than handed to SQLite's length limit.
constexpr std::size_t kMaxBytes = 100u * 1000u * 1000u;

using Value = std::variant<int32_t, float, std::string>;

PrefStore::Type TypeOf(const Value& v) {
    switch (v.index()) {
        case 0: return PrefStore::Type::Int;
        case 1: return PrefStore::Type::Float;
        default: return PrefStore::Type::String;
    }
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string SqliteError(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(" (") + detail + ")";
    }
    return text;
}

// Logging can itself run out of memory; the game must go on regardless.
void LogErrorQuietly(std::string_view text) noexcept {
    try {
        Debug::LogError(text);
    } catch (...) {
    }
}
void LogWarningQuietly(std::string_view text) noexcept {
    try {
        Debug::LogWarning(text);
    } catch (...) {
    }
}

template <class R, class F>
R Guarded(const char* what, R fallback, F&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        LogErrorQuietly(std::string("Prefs: ") + what + " failed: " + e.what());
    } catch (...) {
        LogErrorQuietly(std::string("Prefs: ") + what + " failed");
    }
    return fallback;
}

template <class F>
void GuardedVoid(const char* what, F&& body) noexcept {
    Guarded(what, 0, [&] {
        body();
        return 0;
    });
}

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

struct DbDeleter {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbDeleter>;

int Prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    out.reset(s);
    return rc;
}

// SQLite reads a null pointer as SQL NULL, even with a length of zero.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text(s, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

// Runs one statement that may return a single text row (a pragma), keeping that row.
int RunForText(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    Stmt s;
    int rc = Prepare(db, sql, s);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (firstRow && firstRow->empty()) {
            const unsigned char* t = sqlite3_column_text(s.get(), 0);
            *firstRow = t ? reinterpret_cast<const char*>(t) : "";
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &parts) == 0) return "unknown";
    return buf;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Moves a damaged file and its write-ahead companions aside under one name, so that the
// kept copy still opens with its log. Returns the new name, or empty when it could not move.
std::string MoveAside(const std::string& path, std::string& why) {
    const std::string base = path + ".corrupt-" + TimeStamp();
    std::string target = base;
    for (int n = 2; Exists(target); ++n) {
        if (n > 1000) {
            why = "no free name beside it";
            return {};
        }
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        why = ec.message();
        return {};
    }
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        if (!Exists(path + companion)) continue;
        fs::rename(path + companion, target + companion, ec);
        if (ec) {
            // A stale log left at the old name would be replayed into the fresh store.
            fs::remove(path + companion, ec);
        }
    }
    return target;
}

// The thread that checkpoints, with its own connection. The frame thread only bumps a counter.
class Checkpointer {
public:
    explicit Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}

    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    void NoteWrite() noexcept {
        // A wake-up lost to a race only delays the checkpoint until the next tick.
        if (writes_.fetch_add(1, std::memory_order_relaxed) + 1 == kCheckpointAfterWrites) wake_.notify_one();
    }

    // What went wrong on the thread, for the frame thread to log (the log is not shared).
    std::string TakeError() {
        if (!hasError_.load(std::memory_order_acquire)) return {};
        std::lock_guard lock(errorMutex_);
        hasError_.store(false, std::memory_order_relaxed);
        return std::exchange(error_, {});
    }

private:
    void Run() noexcept {
        try {
            sqlite3* raw = nullptr;
            const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            Db db(raw);
            if (rc != SQLITE_OK) {
                Report("Prefs: the checkpoint connection to " + path_ + " failed: " + SqliteError(raw, rc));
                return;
            }
            sqlite3_extended_result_codes(db.get(), 1);
            // A connection only finds the write-ahead log once it has read something; until
            // then a checkpoint quietly does nothing.
            const int rrc = RunForText(db.get(), "SELECT count(*) FROM sqlite_schema");
            if (rrc != SQLITE_OK) {
                Report("Prefs: the checkpoint connection cannot read " + path_ + ": " + SqliteError(db.get(), rrc));
                return;
            }
            std::unique_lock lock(mutex_);
            while (!stop_) {
                wake_.wait_for(lock, kCheckpointEvery, [this] {
                    return stop_ || writes_.load(std::memory_order_relaxed) >= kCheckpointAfterWrites;
                });
                if (stop_) break;
                if (writes_.exchange(0, std::memory_order_relaxed) == 0) continue;
                lock.unlock();
                const int crc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                if (crc != SQLITE_OK && (crc & 0xff) != SQLITE_BUSY)
                    Report("Prefs: checkpoint of " + path_ + " failed: " + SqliteError(db.get(), crc));
                lock.lock();
            }
        } catch (...) {
            // Only allocation can fail here; the main file still gets the log at close.
        }
    }

    void Report(std::string text) {
        std::lock_guard lock(errorMutex_);
        if (!error_.empty()) return;  // the first failure says it; the rest would repeat it
        error_ = std::move(text);
        hasError_.store(true, std::memory_order_release);
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<int> writes_{0};
    std::mutex errorMutex_;
    std::atomic<bool> hasError_{false};
    std::string error_;
    std::thread thread_;  // last: it starts running in the constructor
};

// Damaged: shown to be damaged. Foreign: sound, but not the game's store (another program's
// database, or one holding what the game never writes). ForeignLog: the store alone is sound
// and the game's, but the write-ahead log beside it does not belong to it. Unavailable: the
// file could not be reached (a full disk, a file the user may not read, another copy holding
// it), which says nothing about the file itself.
enum class Outcome { Ok, Damaged, Foreign, ForeignLog, Unavailable };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string why;
    int rc = SQLITE_OK;  // SQLite's code, when it said no
};

// SQLite takes a file shorter than its first page for an empty database and writes over it:
// a store cut that short would be lost unseen. So the header is read first; an empty file is
// a new store (a fresh one may hold everything in its log yet). SQLite also reads a last page
// cut short as if its missing bytes were zeros, and a value there gains NULs unseen: with no
// log or journal that may still complete the file, a store is whole pages, as many as its
// header counts.
std::string CheckHeader(const std::string& path, bool settled) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0) return {};  // unreadable: SQLite says why
    unsigned char h[100] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const auto cut = [&] { return "cut to " + std::to_string(size) + " bytes"; };
    if (size < sizeof h) return cut();
    if (std::memcmp(h, "SQLite format 3", 16) != 0) return "not a store (its header is not SQLite's)";
    const unsigned field = (unsigned{h[16]} << 8) | h[17];
    const unsigned long page = field == 1 ? 65536ul : field;
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return "damaged header";
    if (size < page) return cut();
    if (!settled) return {};
    if (size % page != 0) return cut() + ", not a whole number of pages";
    // The page count of the header holds while its change counter matches the one it was
    // written with (offsets 24 and 92); an older SQLite left it stale.
    const auto word = [&](int at) {
        return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) | h[at + 3];
    };
    const uint32_t pages = word(28);
    if (pages != 0 && word(24) == word(92) && size / page < pages)
        return cut() + ", " + std::to_string(pages) + " pages were written";
    return {};
}

// A name SQLite opens with its URI parameters, here to read a file as it stands.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    return uri + "?immutable=1";
}

bool HasLiveLog(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path + "-wal", ec);
    return !ec && size > 0;
}

bool HasHotJournal(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path + "-journal", ec);
    return !ec && size > 0;
}

// What says the disk or the system refused, not that the file is damaged: a full disk, an I/O
// error, a file that cannot be opened or locked, no memory. Such a file is left where it is.
bool IsOutOfReach(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_PROTOCOL: return true;
        default: return false;
    }
}

// Stamped in the header of every store the game writes (bytes 68-71, "ZkPr"): a file with
// another stamp is another program's. Stores written before the stamp carry 0.
constexpr int32_t kApplicationId = 0x5A6B5072;

}  // namespace

struct PrefStore::Impl {
    using Cache = std::map<std::string, Value, std::less<>>;
    // Keys the game may write for the first time in play (a level's first completion, a new
    // best time) before a new key costs an allocation, and the key length each one has room for.
    static constexpr size_t kSpareKeys = 64;
    static constexpr size_t kSpareKeyRoom = 48;

    Cache cache;
    // Entries made at opening and kept for keys not written yet: a new key takes one, and a
    // removed key gives its entry back.
    std::vector<Cache::node_type> spare;

    Impl() {
        spare.reserve(kSpareKeys);
        Cache made;
        for (size_t i = 0; i < kSpareKeys; ++i) {
            std::string key;
            key.reserve(kSpareKeyRoom);
            key = std::to_string(i);
            made.emplace(std::move(key), Value{});
        }
        while (!made.empty()) spare.push_back(made.extract(made.begin()));
    }
    Cache::iterator NewEntry(std::string_view key) {
        if (spare.empty()) return cache.emplace(std::string(key), Value{}).first;
        Cache::node_type node = std::move(spare.back());
        spare.pop_back();
        node.key().assign(key.data(), key.size());
        node.mapped() = Value{};
        return cache.insert(std::move(node)).position;
    }
    void DropEntry(Cache::iterator it) {
        Cache::node_type node = cache.extract(it);
        if (spare.size() < kSpareKeys) spare.push_back(std::move(node));
    }
    std::string path;
    std::string movedAside;
    Db db;
    Stmt upsert, erase, eraseAll;
    std::unique_ptr<Checkpointer> checkpointer;
    std::function<void()> committed;
    int writeFailures = 0;
    PrefStoreOptions options;
    bool readOnly = false;

    // Changes of this run that have not reached the file (a full disk, a file that cannot be
    // written): their keys, whose values the cache holds (a key it lacks was removed), and
    // whether all keys were removed first. They go to the file with the next write that can.
    std::set<std::string, std::less<>> unsaved;
    bool unsavedClear = false;
    // Said once while writes do not reach the file; said again when they do.
    bool troubled = false;
    std::string troubleWhat;
    std::function<void(const std::string&)> notKept;
    // Set when opening could not read the file at all: its values are read before the next
    // attempt to write it, and this run's changes laid over them.
    bool unread = false;
    std::chrono::steady_clock::time_point nextReopen{};

    ~Impl() {
        checkpointer.reset();  // joins before its connection's file goes away
        upsert.reset();
        erase.reset();
        eraseAll.reset();
        db.reset();  // the last connection's close folds the log into the main file
    }

    const Value* Find(std::string_view key) const {
        const auto it = cache.find(key);
        return it == cache.end() ? nullptr : &it->second;
    }

    void Put(std::string_view key, Value value) {
        if (key.size() > kMaxBytes) {
            LogErrorQuietly("Prefs: a key of " + std::to_string(key.size()) + " bytes is too long to keep");
            return;
        }
        if (const auto* s = std::get_if<std::string>(&value); s && s->size() > kMaxBytes) {
            LogErrorQuietly("Prefs: the value for " + QuotedText(key) + " is too long to keep");
            return;
        }
        auto it = cache.find(key);
        if (it == cache.end()) it = NewEntry(key);
        it->second = std::move(value);
        Persist(key, it->second);
    }

    void Persist(std::string_view key, const Value& value) {
        if (!db && path.empty()) return;  // a store in memory
        if (!db || !unsaved.empty() || unsavedClear) {
            MarkUnsaved(key);
            SaveUnsaved();
            return;
        }
        ReportBackground();
        sqlite3_stmt* s = upsert.get();
        sqlite3_reset(s);
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, static_cast<int>(TypeOf(value)));
        switch (value.index()) {
            case 0: sqlite3_bind_int(s, 3, std::get<0>(value)); break;
            case 1: sqlite3_bind_double(s, 3, static_cast<double>(std::get<1>(value))); break;
            default: BindText(s, 3, std::get<2>(value)); break;
        }
        Finish(s, "store", &key, key);
    }

    void Remove(std::string_view key) {
        const auto it = cache.find(key);
        if (it != cache.end()) DropEntry(it);
        if (!db && path.empty()) return;
        if (!db || !unsaved.empty() || unsavedClear) {
            MarkUnsaved(key);
            SaveUnsaved();
            return;
        }
        ReportBackground();
        sqlite3_stmt* s = Ready(erase, kErase, "delete", &key);
        if (!s) return;
        sqlite3_reset(s);
        BindText(s, 1, key);
        Finish(s, "delete", &key, key);
    }

    void RemoveAll() {
        cache.clear();
        if (!db && path.empty()) return;
        if (!db || !unsaved.empty() || unsavedClear) {
            unsaved.clear();
            unsavedClear = true;
            SaveUnsaved();
            return;
        }
        ReportBackground();
        sqlite3_stmt* s = Ready(eraseAll, kEraseAll, "delete all keys", nullptr);
        if (!s) return;
        sqlite3_reset(s);
        Finish(s, "delete all keys", nullptr, std::nullopt);
    }

    // The deletes are prepared when first wanted, not at open: most sessions delete nothing,
    // and in the page preparing them ran SQLite's delete code for the first time before the
    // first frame. The table is ours by then (made at open, or checked by Examine).
    sqlite3_stmt* Ready(Stmt& stmt, const char* sql, const char* what, const std::string_view* key) {
        if (stmt) return stmt.get();
        const int rc = Prepare(db.get(), sql, stmt);
        if (rc == SQLITE_OK) return stmt.get();
        if (++writeFailures > kReportedWriteFailures) return nullptr;
        std::string text = std::string("Prefs: could not ") + what;
        if (key) text += " " + QuotedText(*key);
        text += " in " + path + ": " + SqliteError(db.get(), rc);
        if (IsDamage(rc)) text += "; the file is damaged, this session's values stay in memory";
        LogErrorQuietly(text);
        return nullptr;
    }

    // Runs a bound write (its own transaction, committed on return) and reports a failure.
    // A write the disk refused (full, unreadable, held) is kept for the next write to bring;
    // `unsavedKey` is the key it changed, or none for the removal of every key.
    void Finish(sqlite3_stmt* s, const char* what, const std::string_view* key,
                std::optional<std::string_view> unsavedKey) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);  // the bound key points into the caller's memory
        if (rc == SQLITE_DONE) {
            if (checkpointer) checkpointer->NoteWrite();
            if (committed) committed();
            return;
        }
        if (IsOutOfReach(rc)) {
            if (unsavedKey) {
                MarkUnsaved(*unsavedKey);
            } else {
                unsaved.clear();
                unsavedClear = true;
            }
            Trouble(path + " cannot be written (" + SqliteError(db.get(), rc) + ")");
            return;
        }
        if (++writeFailures > kReportedWriteFailures) return;
        std::string text = std::string("Prefs: could not ") + what;
        if (key) text += " " + QuotedText(*key);
        text += " in " + path + ": " + SqliteError(db.get(), rc);
        if (IsDamage(rc)) text += "; the file is damaged, this session's values stay in memory";
        if (writeFailures == kReportedWriteFailures) text += " (further write failures are not reported)";
        LogErrorQuietly(text);
    }

    void ReportBackground() {
        if (!checkpointer) return;
        const std::string error = checkpointer->TakeError();
        if (!error.empty()) LogErrorQuietly(error);
    }

    void MarkUnsaved(std::string_view key) {
        if (unsaved.find(key) == unsaved.end()) unsaved.emplace(key);
    }

    // Says once, until writes reach the file again, that this run's changes may not be kept.
    void Trouble(const std::string& what) {
        if (troubled) return;
        troubled = true;
        troubleWhat = what;
        LogErrorQuietly("Prefs: " + what +
                        "; this run's changes are kept in memory but may not be kept after it: each later write, "
                        "and the next start, tries the file again");
        if (notKept) {
            try {
                notKept(what);
            } catch (...) {
            }
        }
    }

    // Brings the changes the file has not taken to it, in one transaction: after a write that
    // the disk refused, with each later write; when the file could not be opened for writing,
    // once it can be (tried at most once per retry interval, so that a full disk costs a frame
    // nothing more than a failed open now and then).
    void SaveUnsaved() {
        if (!db) {
            const auto now = std::chrono::steady_clock::now();
            if (now < nextReopen) return;
            nextReopen = now + options.retryEvery;
            if (!Reopen()) return;
        }
        ReportBackground();
        const auto fail = [&](const char* step, int rc) {
            RunForText(db.get(), "ROLLBACK");
            if (IsOutOfReach(rc)) {
                Trouble(path + " cannot be written (" + std::string(step) + ": " + SqliteError(db.get(), rc) + ")");
            } else if (++writeFailures <= kReportedWriteFailures) {
                LogErrorQuietly("Prefs: could not save this run's changes in " + path + " (" + step + ": " +
                                SqliteError(db.get(), rc) + ")");
            }
        };
        int rc = RunForText(db.get(), "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return fail("starting the write", rc);
        if (unsavedClear && (rc = RunForText(db.get(), kEraseAll)) != SQLITE_OK) return fail("delete all keys", rc);
        for (const std::string& key : unsaved) {
            const Value* v = Find(key);
            sqlite3_stmt* s = v ? upsert.get() : Ready(erase, kErase, "delete", nullptr);
            if (!s) return fail("delete", SQLITE_ERROR);
            sqlite3_reset(s);
            BindText(s, 1, key);
            if (v) {
                sqlite3_bind_int(s, 2, static_cast<int>(TypeOf(*v)));
                switch (v->index()) {
                    case 0: sqlite3_bind_int(s, 3, std::get<0>(*v)); break;
                    case 1: sqlite3_bind_double(s, 3, static_cast<double>(std::get<1>(*v))); break;
                    default: BindText(s, 3, std::get<2>(*v)); break;
                }
            }
            rc = sqlite3_step(s);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (rc != SQLITE_DONE) return fail(v ? "store" : "delete", rc);
        }
        if ((rc = RunForText(db.get(), "COMMIT")) != SQLITE_OK) return fail("committing", rc);
        const std::size_t saved = unsaved.size();
        unsaved.clear();
        unsavedClear = false;
        if (troubled) {
            troubled = false;
            LogWarningQuietly("Prefs: " + path + " takes writes again; this run's " + std::to_string(saved) +
                              " unsaved changes are in it");
        }
        if (checkpointer) checkpointer->NoteWrite();
        if (committed) committed();
    }

    // Opens the file for writing again after opening could not. When it could not be read
    // either, it is read first (and kept aside if it proves damaged or not the game's), and
    // this run's changes are laid over what it holds.
    bool Reopen();
    // Moves a file refused at opening aside and says why; false (said too) when it cannot move.
    bool SetAside(const Attempt& a);
    // Every value in memory is to be written, over a file that is to hold nothing else.
    void MarkAllUnsaved();

    Attempt Examine();
    Attempt Read(bool logBeside);
    Attempt ExamineWith(sqlite3* h, int& skipped, bool heapIndex);
    Attempt OpenForWriting(bool fileExisted);
    int Load(sqlite3* handle, int& skipped);
};

namespace {

Attempt Classify(sqlite3* db, int rc, bool fileExisted, const char* step) {
    Attempt a;
    a.rc = rc;
    a.why = std::string(step) + ": " + SqliteError(db, rc);
    if (IsDamage(rc)) {
        a.outcome = Outcome::Damaged;
    } else if (IsOutOfReach(rc) || !fileExisted) {
        // The file may be fine: in use, on a full or read-only disk, or unreadable to this
        // user. It is left as it is.
        a.outcome = Outcome::Unavailable;
    } else {
        // An existing file that cannot be read as a store of ours is kept aside like a damaged one.
        a.outcome = Outcome::Damaged;
    }
    return a;
}

}  // namespace

int PrefStore::Impl::Load(sqlite3* handle, int& skipped) {
    Stmt s;
    int rc = Prepare(handle, "SELECT key, type, value FROM prefs", s);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = s.get();
        const unsigned char* k = sqlite3_column_text(row, 0);
        if (!k) {
            ++skipped;
            continue;
        }
        std::string key(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const int column = sqlite3_column_type(row, 2);
        Value value;
        switch (static_cast<Type>(sqlite3_column_int(row, 1))) {
            case Type::Int: {
                const sqlite3_int64 v = sqlite3_column_int64(row, 2);
                if (column != SQLITE_INTEGER || v < std::numeric_limits<int32_t>::min() ||
                    v > std::numeric_limits<int32_t>::max()) {
                    ++skipped;
                    continue;
                }
                value = static_cast<int32_t>(v);
                break;
            }
            case Type::Float:
                // SQLite keeps a NaN as NULL.
                if (column == SQLITE_NULL) {
                    value = std::numeric_limits<float>::quiet_NaN();
                } else if (column == SQLITE_FLOAT || column == SQLITE_INTEGER) {
                    value = static_cast<float>(sqlite3_column_double(row, 2));
                } else {
                    ++skipped;
                    continue;
                }
                break;
            case Type::String: {
                if (column != SQLITE_TEXT && column != SQLITE_BLOB) {
                    ++skipped;
                    continue;
                }
                const unsigned char* t = sqlite3_column_text(row, 2);
                value = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
                break;
            }
            default: ++skipped; continue;
        }
        cache.insert_or_assign(std::move(key), std::move(value));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads an existing file without writing to it, so that a file refused is kept aside byte for
// byte as it was found: its soundness, whether it is the game's, and its values. A log beside
// it that turns the sound store into something else (another database's log) is told apart
// by reading the store alone: then the values are the store's own.
Attempt PrefStore::Impl::Examine() {
    const bool logBeside = HasLiveLog(path);
    if (std::string bad = CheckHeader(path, !logBeside && !HasHotJournal(path)); !bad.empty())
        return {Outcome::Damaged, bad};
    Attempt a = Read(logBeside);
    if (!logBeside || (a.outcome != Outcome::Damaged && a.outcome != Outcome::Foreign)) return a;
    int skipped = 0;
    Attempt alone;
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        Db handle(raw);
        cache.clear();
        alone = rc == SQLITE_OK ? ExamineWith(handle.get(), skipped, false) : Classify(raw, rc, true, "open");
    }
    if (alone.outcome != Outcome::Ok) {
        cache.clear();
        return a;
    }
    return {Outcome::ForeignLog, "its log " + a.why};
}

// The file as SQLite reads it with its log. Each way of reading that the disk refuses gives
// way to the next: the usual shared index of the log; the index in this connection's memory
// (a full disk cannot grow the shared one, and a log with no index beside it is never given
// one); the file alone, when no log holds writes.
Attempt PrefStore::Impl::Read(bool logBeside) {
    enum class Way { Shared, Heap, Immutable };
    std::vector<Way> ways = logBeside && !Exists(path + "-shm") ? std::vector<Way>{Way::Heap, Way::Shared}
                                                                 : std::vector<Way>{Way::Shared, Way::Heap};
    ways.push_back(Way::Immutable);
    Attempt first;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        const Way way = ways[i];
        if (way == Way::Immutable && HasLiveLog(path)) break;  // the file alone would miss writes
        int flags = SQLITE_OPEN_READONLY;
        std::string name = path;
        // The private index needs the lock that read and write access gives; nothing is
        // written (no checkpoint at close).
        if (way == Way::Heap) flags = SQLITE_OPEN_READWRITE;
        if (way == Way::Immutable) {
            flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = ImmutableUri(path);
        }
        Attempt a;
        for (bool again = true; again;) {
            again = false;
            cache.clear();
            sqlite3* raw = nullptr;
            const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
            Db handle(raw);
            int skipped = 0;
            a = rc == SQLITE_OK ? ExamineWith(handle.get(), skipped, way == Way::Heap) : Classify(raw, rc, true, "open");
            if ((a.rc == SQLITE_READONLY_ROLLBACK || a.rc == SQLITE_READONLY_RECOVERY) && (flags & SQLITE_OPEN_READONLY) &&
                way == Way::Shared) {
                // A write was cut short (the game was killed): SQLite restores the last committed
                // state first, and that needs write access.
                flags = SQLITE_OPEN_READWRITE;
                again = true;
            } else if (a.outcome == Outcome::Ok && skipped > 0) {
                LogWarningQuietly("Prefs: " + std::to_string(skipped) + " unreadable entries in " + path +
                                  " were ignored");
            }
        }
        if (a.outcome != Outcome::Unavailable) return a;
        if (i == 0) first = a;
        // Another copy of the game holds the file: another way of reading would not help.
        if ((a.rc & 0xff) == SQLITE_BUSY || (a.rc & 0xff) == SQLITE_LOCKED) break;
    }
    cache.clear();
    return first;
}

Attempt PrefStore::Impl::ExamineWith(sqlite3* h, int& skipped, bool heapIndex) {
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    // Closing must not fold a log into a file that has not proved sound.
    sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int rc = SQLITE_OK;
    if (heapIndex && (rc = RunForText(h, "PRAGMA locking_mode = EXCLUSIVE")) != SQLITE_OK)
        return Classify(h, rc, true, "locking");

    // The whole check, not the quick one: the quick one passes keys out of order, which make
    // later reads and writes miss them. On a store of a long-played game it costs well under
    // a millisecond (bench/prefs_bench.cpp).
    std::string check;
    rc = RunForText(h, "PRAGMA integrity_check", &check);
    if (rc != SQLITE_OK) return Classify(h, rc, true, "integrity check");
    if (check != "ok") return {Outcome::Damaged, "integrity check: " + check};

    std::string id;
    rc = RunForText(h, "PRAGMA application_id", &id);
    if (rc != SQLITE_OK) return Classify(h, rc, true, "reading the header");
    if (id != "0" && id != std::to_string(kApplicationId))
        return {Outcome::Foreign, "another program's database (application id " + id + ")"};

    // The game's store holds its table and nothing else; an empty database is a store that was
    // never written. Anything more is another program's, and is not taken over.
    Stmt schema;
    if ((rc = Prepare(h, "SELECT type, name FROM sqlite_schema ORDER BY rowid", schema)) != SQLITE_OK)
        return Classify(h, rc, true, "reading the schema");
    bool hasTable = false;
    std::string others;
    int otherCount = 0;
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
        const auto text = [&](int column) {
            const unsigned char* t = sqlite3_column_text(schema.get(), column);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        const std::string type = text(0), name = text(1);
        if (type == "table" && name == "prefs") {
            hasTable = true;
        } else if (++otherCount <= 3) {
            others += (others.empty() ? "" : ", ") + type + " " + QuotedText(name);
        }
    }
    if (rc != SQLITE_DONE) return Classify(h, rc, true, "reading the schema");
    schema.reset();
    if (otherCount > 0)
        return {Outcome::Foreign, "another program's database: it holds " + others + (otherCount > 3 ? " and more" : "")};
    if (!hasTable) return {};
    // A table of that name that the writes do not fit is another program's, not ours.
    for (const char* sql : {kUpsert, kErase, kEraseAll}) {
        Stmt probe;
        if ((rc = Prepare(h, sql, probe)) != SQLITE_OK) {
            Attempt a = Classify(h, rc, true, "reading the table");
            if (a.outcome == Outcome::Damaged && !IsDamage(rc)) a.outcome = Outcome::Foreign;
            return a;
        }
    }
    rc = Load(h, skipped);
    if (rc != SQLITE_OK) return Classify(h, rc, true, "reading the values");
    return {};
}

Attempt PrefStore::Impl::OpenForWriting(bool fileExisted) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    Db handle(raw);
    if (rc != SQLITE_OK) return Classify(raw, rc, fileExisted, "open");
    sqlite3* h = handle.get();
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    // SQLite opens a file it may not write for reading alone, and says so only at the first write.
    if (sqlite3_db_readonly(h, "main") == 1) return {Outcome::Unavailable, "the file is read-only", SQLITE_READONLY};

    const bool wantLog = options.writeAheadLog;
    std::string mode;
    rc = RunForText(h, wantLog ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE", &mode);
    if (rc != SQLITE_OK) return Classify(h, rc, fileExisted, "choosing the journal");
    const bool wal = mode == "wal";
    if (wantLog && !wal)
        LogWarningQuietly("Prefs: " + path + " cannot use a write-ahead log here (" + mode + "); writes will be slower");
    if (!wantLog && mode != "delete")
        return Classify(h, SQLITE_ERROR, fileExisted, ("keeping a rollback journal (the file stays in " + mode + ")").c_str());
    const bool ownCheckpoints = wal && options.checkpointThread;
    // A rollback journal is only safe against a power cut with a full sync per write.
    for (const char* pragma : {wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL",
                               ownCheckpoints ? "PRAGMA wal_autocheckpoint = 0" : "PRAGMA wal_autocheckpoint = 1000",
                               "PRAGMA journal_size_limit = 1048576"}) {
        rc = RunForText(h, pragma);
        if (rc != SQLITE_OK) return Classify(h, rc, fileExisted, pragma);
    }
    // No column type on value: each row keeps exactly what was stored (no affinity conversion).
    rc = RunForText(h,
                    "CREATE TABLE IF NOT EXISTS prefs ("
                    " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return Classify(h, rc, fileExisted, "creating the table");
    // The stamp that tells the game's store from other programs' files (once per file: stores
    // from before it carry none).
    std::string id;
    rc = RunForText(h, "PRAGMA application_id", &id);
    if (rc == SQLITE_OK && id != std::to_string(kApplicationId))
        rc = RunForText(h, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    if (rc != SQLITE_OK) return Classify(h, rc, fileExisted, "stamping the file");

    Stmt up;
    if ((rc = Prepare(h, kUpsert, up)) != SQLITE_OK) return Classify(h, rc, fileExisted, "preparing the writes");

    if (ownCheckpoints) {
        try {
            checkpointer = std::make_unique<Checkpointer>(path);
        } catch (const std::exception& e) {
            // No thread here: SQLite's own checkpoint keeps the log from growing without end.
            RunForText(h, "PRAGMA wal_autocheckpoint = 1000");
            LogWarningQuietly(std::string("Prefs: no checkpoint thread (") + e.what() +
                              "); SQLite checkpoints inside the writes");
        }
    }
    db = std::move(handle);
    upsert = std::move(up);
    return {};
}

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::InMemory() {
    return Guarded("creating an in-memory store", std::unique_ptr<PrefStore>(),
                   [] { return std::unique_ptr<PrefStore>(new PrefStore(std::make_unique<Impl>())); });
}

bool PrefStore::Impl::SetAside(const Attempt& a) {
    std::string why;
    movedAside = MoveAside(path, why);
    if (movedAside.empty()) {
        LogErrorQuietly("Prefs: " + path + (a.outcome == Outcome::Damaged ? " is damaged (" : " is not the game's store (") +
                        a.why + ") and could not be moved aside (" + why + "); preferences will not be saved");
        return false;
    }
    switch (a.outcome) {
        case Outcome::Damaged:
            LogErrorQuietly("Prefs: " + path + " is damaged (" + a.why + "); kept aside as " + movedAside +
                            ", starting with fresh preferences");
            break;
        case Outcome::Foreign:
            LogErrorQuietly("Prefs: " + path + " is not the game's store (" + a.why + "); kept aside as " + movedAside +
                            ", starting with fresh preferences");
            break;
        default:
            LogErrorQuietly("Prefs: the log beside " + path + " does not belong to it (with it the store reads as " +
                            a.why + "); the store and its log are kept aside as " + movedAside +
                            ", and the store's own values go on in a fresh file");
            break;
    }
    return true;
}

void PrefStore::Impl::MarkAllUnsaved() {
    unsaved.clear();
    unsavedClear = true;
    for (const auto& [key, value] : cache) unsaved.insert(key);
}

bool PrefStore::Impl::Reopen() {
    if (unread) {
        Cache mine;
        mine.swap(cache);
        // This run's changes laid over what the file holds.
        const auto overlay = [&] {
            if (unsavedClear) cache.clear();
            for (const std::string& key : unsaved) {
                const auto it = mine.find(key);
                if (it != mine.end())
                    cache.insert_or_assign(key, it->second);
                else
                    cache.erase(key);
            }
        };
        const Attempt a = Examine();
        if (a.outcome == Outcome::Unavailable) {
            cache.clear();
            cache.swap(mine);
            return false;
        }
        if (a.outcome == Outcome::Ok) {
            overlay();
        } else {
            if (a.outcome != Outcome::ForeignLog) cache.clear();
            if (!SetAside(a)) {
                cache.clear();
                cache.swap(mine);
                return false;
            }
            overlay();
            MarkAllUnsaved();
        }
        unread = false;
    }
    if (OpenForWriting(Exists(path)).outcome != Outcome::Ok) return false;
    readOnly = false;
    return true;
}

std::unique_ptr<PrefStore> PrefStore::OpenInDirectory(const std::string& dir, const PrefStoreOptions& options) {
    auto store = Guarded("opening the store", std::unique_ptr<PrefStore>(), [&] {
        auto impl = std::make_unique<Impl>();
        impl->options = options;
        // Whatever could be read stays readable for the session; nothing more reaches the file.
        const auto inMemory = [&](std::unique_ptr<Impl> kept) {
            kept->path.clear();
            kept->unsaved.clear();
            kept->unsavedClear = false;
            return std::unique_ptr<PrefStore>(new PrefStore(std::move(kept)));
        };
        // The file stays where it is and is tried again at the next write and the next start.
        const auto later = [&](std::unique_ptr<Impl> kept, std::string what) {
            kept->readOnly = true;
            kept->troubled = true;  // said just now
            kept->troubleWhat = std::move(what);
            kept->nextReopen = std::chrono::steady_clock::now() + kept->options.retryEvery;
            return std::unique_ptr<PrefStore>(new PrefStore(std::move(kept)));
        };

        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir, ec)) {
            LogErrorQuietly("Prefs: cannot create the data folder " + dir + ": " +
                            (ec ? ec.message() : std::string("not a folder")) + "; preferences will not be saved");
            return inMemory(std::move(impl));
        }
        impl->path = (fs::path(dir) / kFileName).string();
        const std::string path = impl->path;

        bool existed = Exists(path);
        Attempt a = existed ? impl->Examine() : Attempt{};
        if (a.outcome == Outcome::Damaged || a.outcome == Outcome::Foreign || a.outcome == Outcome::ForeignLog) {
            // Only the store's own values (read without the log that is not its) go on.
            if (a.outcome != Outcome::ForeignLog) impl->cache.clear();
            if (!impl->SetAside(a)) return inMemory(std::move(impl));
            impl->MarkAllUnsaved();
            existed = false;
            a = {};
        }
        if (a.outcome != Outcome::Ok) {
            impl->unread = true;
            LogErrorQuietly("Prefs: cannot read " + path + " (" + a.why +
                            "); it is left as it is and this run starts from the default values. Changes are kept "
                            "in memory but may not be kept after the run: each later write, and the next start, "
                            "tries the file again");
            return later(std::move(impl), path + " cannot be read (" + a.why + ")");
        }
        a = impl->OpenForWriting(existed);
        if (a.outcome != Outcome::Ok && existed) {
            // The file is sound and was read; only writing it fails.
            LogWarningQuietly("Prefs: " + path + " cannot be written (" + a.why +
                              "); its values are read, but changes will not be saved unless it can be written "
                              "again: this run's changes are kept in memory but may not be kept after it; each "
                              "later write, and the next start, tries the file again");
            return later(std::move(impl), path + " cannot be written (" + a.why + ")");
        }
        if (a.outcome != Outcome::Ok) {
            LogErrorQuietly("Prefs: cannot use " + path + " (" + a.why + "); preferences will not be saved");
            return inMemory(std::move(impl));
        }
        if (impl->cache.empty()) {
            impl->unsaved.clear();
            impl->unsavedClear = false;
        } else if (!impl->unsaved.empty()) {
            impl->SaveUnsaved();  // the values of a store whose log was not its own, into the fresh file
        }
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    });
    return store ? std::move(store) : InMemory();
}

void PrefStore::SetInt(std::string_view key, int32_t value) {
    GuardedVoid("SetInt", [&] { impl_->Put(key, value); });
}
void PrefStore::SetFloat(std::string_view key, float value) {
    GuardedVoid("SetFloat", [&] { impl_->Put(key, value); });
}
void PrefStore::SetString(std::string_view key, std::string_view value) {
    GuardedVoid("SetString", [&] { impl_->Put(key, std::string(value)); });
}

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* v = impl_->Find(key);
    const auto* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : defaultValue;
}
float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = impl_->Find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}
std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return Guarded("GetString", std::string(), [&] {
        const Value* v = impl_->Find(key);
        const auto* s = v ? std::get_if<std::string>(v) : nullptr;
        return s ? *s : std::string(defaultValue);
    });
}
bool PrefStore::HasKey(std::string_view key) const { return impl_->Find(key) != nullptr; }

void PrefStore::DeleteKey(std::string_view key) {
    GuardedVoid("DeleteKey", [&] { impl_->Remove(key); });
}
void PrefStore::DeleteAll() {
    GuardedVoid("DeleteAll", [&] { impl_->RemoveAll(); });
}

void PrefStore::OnCommitted(std::function<void()> fn) { impl_->committed = std::move(fn); }

const std::string& PrefStore::Path() const { return impl_->path; }
const std::string& PrefStore::MovedAsidePath() const { return impl_->movedAside; }
bool PrefStore::ReadOnly() const { return impl_->readOnly; }
std::size_t PrefStore::UnsavedChanges() const {
    return impl_->unsaved.size() + (impl_->unsavedClear && impl_->unsaved.empty() ? 1 : 0);
}
void PrefStore::OnNotKept(std::function<void(const std::string& what)> fn) {
    impl_->notKept = std::move(fn);
    // Opening may have found the file out of reach already.
    if (impl_->troubled && impl_->notKept) impl_->notKept(impl_->troubleWhat);
}

namespace {

struct Facade {
    std::unique_ptr<PrefStore> store;
};

Facade& TheFacade() {
    // The log is touched first so that it is destroyed after the facade's store at exit, and a
    // store closing then can still report.
    static const bool logFirst = Debug::Enabled() || true;
    (void)logFirst;
    static Facade facade;
    return facade;
}

}  // namespace

void Prefs::Use(std::unique_ptr<PrefStore> store) {
    GuardedVoid("Use", [&] { TheFacade().store = store ? std::move(store) : PrefStore::InMemory(); });
}

PrefStore& Prefs::Store() {
    Facade& f = TheFacade();
    if (!f.store) f.store = PrefStore::InMemory();
    return *f.store;
}

namespace {

// The length of the valid UTF-8 sequence starting at s[i], or 0 when it is none: no overlong
// forms, no surrogate halves, nothing past U+10FFFF (as JSON's writer checks).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() - i < n || at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string QuotedText(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = Utf8Length(text, i);
        char buf[8];
        if (n == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

void Prefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }

}  // namespace zk
