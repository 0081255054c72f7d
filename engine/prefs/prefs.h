// The stored preferences: typed int, float and string values by key, kept in SQLite in the
// data directory. Every write is committed when it is made; a key never written reads as the
// stated default (0, 0.0 or ""). Nothing here throws: failures are logged and the game goes on.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

class PrefStore;

// How a store keeps its file. The desktop keeps the defaults; a build that cannot start
// threads (the browser) turns both off. Either way every write is committed when it is made.
// The browser build has no threads (they would need cross-origin isolation from every server
// of the page) and its files are memory that IndexedDB keeps: there the store starts with a
// rollback journal and no thread. Every write is committed when it is made either way.
#ifdef __EMSCRIPTEN__
inline constexpr bool kPrefsLogByDefault = false;
#else
inline constexpr bool kPrefsLogByDefault = true;
#endif

struct PrefStoreOptions {
    // A write-ahead log: a committed write costs tens of microseconds. Off, the store keeps a
    // rollback journal and syncs each write in full, which costs milliseconds on a disk (and
    // nothing in a browser's in-memory file system).
    bool writeAheadLog = kPrefsLogByDefault;
    // With the log: the store's own thread folds the log back into the file, so that no frame
    // waits on SQLite's automatic checkpoint. Off (or when no thread can start), SQLite's
    // automatic checkpoint does it inside the write that fills the log.
    bool checkpointThread = kPrefsLogByDefault;
    // While the file cannot be opened for writing (a full disk, a file that cannot be written),
    // a write tries it again at most this often; the changes wait in memory meanwhile.
    std::chrono::milliseconds retryEvery{1000};
};

// The game-facing face of the store, as the game code reads: Prefs::SetInt("Coins", 200).
class Prefs {
public:
    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Which store the calls above use. Until one is opened, an in-memory store serves.
    static void Use(std::unique_ptr<PrefStore> store);
    static PrefStore& Store();
};

class PrefStore {
public:
    enum class Type { Int = 1, Float = 2, String = 3 };

    // Opens (or creates) DIR/prefs.sqlite3. A file shown to be damaged, or one that is not the
    // game's store (another program's database), is reported, moved aside as
    // prefs.sqlite3.corrupt-<time> with its -wal and -shm, byte for byte as it was found, and
    // replaced by a fresh store. A log beside a sound store that is not the store's own is never
    // replayed into it: both go aside, and the store's own values go on in the fresh file.
    // A file the disk keeps from the game (a full disk, a file that cannot be written or read)
    // is no damage: it stays where it is, what can be read is served, the log says once that
    // changes may not be kept, and this run's changes wait in memory for a later write (or the
    // next start) that reaches the file.
    static std::unique_ptr<PrefStore> OpenInDirectory(const std::string& dir, const PrefStoreOptions& options = {});
    // A store that lives only in memory (tests; or the fallback when no file can be made).
    static std::unique_ptr<PrefStore> InMemory();

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // A value stored under another type reads as the default, as if absent.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Called after each write that reached the file (not for an in-memory store): where the
    // data folder is itself a copy (the browser's), this is the moment to save it.
    void OnCommitted(std::function<void()> fn);

    // The file behind the store; empty for an in-memory store.
    const std::string& Path() const;
    // Set when opening found a damaged file and moved it aside: where it went.
    const std::string& MovedAsidePath() const;
    // Set while the file cannot be opened for writing: changes wait in memory (see above).
    bool ReadOnly() const;
    // How many keys this run changed that the file does not hold yet (0 while writes reach it).
    std::size_t UnsavedChanges() const;
    // Called once when writes stop reaching the file, with what happened; once more only after
    // they reached it again. For the player's notice that progress may not be kept.
    void OnNotKept(std::function<void(const std::string& what)> fn);

    struct Impl;
private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A stored text as the log and scripts show it: in double quotes, escaped as JSON escapes it,
// and each byte that is not part of valid UTF-8 (a store another program wrote, a damaged
// file) as \xNN, where JSON's own writer would throw.
std::string QuotedText(std::string_view text);

}  // namespace zk
