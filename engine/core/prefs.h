// The stored preferences: typed int, float and string values by key, kept in SQLite in the
// data directory. Every write is committed when it is made; a key never written reads as the
// stated default (0, 0.0 or ""). Nothing here throws: failures are logged and the game goes on.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

class PrefStore;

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

    // Opens (or creates) DIR/prefs.sqlite3. A corrupt or unreadable file is reported, moved
    // aside as prefs.sqlite3.corrupt-<time> and replaced by a fresh store.
    static std::unique_ptr<PrefStore> OpenInDirectory(const std::string& dir);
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

    struct Impl;
private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zk
