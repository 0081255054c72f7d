// The preference store's values. The first byte chooses what the rest is:
//  - even: the bytes of a prefs.sqlite3 found in the data folder (a damaged disk, another
//    program's file). The store opens, serves what it can read and is written to; a file it
//    cannot use is moved aside byte for byte, never lost.
//  - odd: writes, deletes and reads of typed values (any bytes as keys and texts), checked
//    against a plain map of what was written: every read gives what was stored last.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "fuzz/fuzz_files.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Takes bytes off the front of an input.
struct Reader {
    std::string_view rest;
    bool Empty() const { return rest.empty(); }
    uint8_t Byte() {
        if (rest.empty()) return 0;
        uint8_t b = static_cast<uint8_t>(rest.front());
        rest.remove_prefix(1);
        return b;
    }
    std::string Text() {
        size_t n = std::min<size_t>(Byte() % 24, rest.size());
        std::string s(rest.substr(0, n));
        rest.remove_prefix(n);
        return s;
    }
    uint32_t Word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
        return w;
    }
};

void StoredFile(std::string_view bytes) {
    const std::string dir = zk::fuzz::ScratchDir() + "/data";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string file = dir + "/prefs.sqlite3";
    zk::fuzz::WriteBytes(file, bytes);
    // Without the store's thread: the process runs one input after another for a long time.
    zk::PrefStoreOptions options;
    options.checkpointThread = false;
    {
        auto store = zk::PrefStore::OpenInDirectory(dir, options);
        if (!store->MovedAsidePath().empty() && ReadAll(store->MovedAsidePath()) != bytes) std::abort();
        for (const char* key : {"Coins", "Level", "Name", "Sound", "k", ""}) {
            (void)zk::QuotedText(store->GetString(key));
            (void)store->GetInt(key);
            (void)store->GetFloat(key);
        }
        store->SetString("Name", "after");
        if (!store->ReadOnly() && store->GetString("Name") != "after") std::abort();
    }
    fs::remove_all(dir, ec);
}

using Value = std::variant<int32_t, float, std::string>;

void Operations(Reader in) {
    auto store = zk::PrefStore::InMemory();
    std::map<std::string, Value> model;
    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        const uint8_t op = in.Byte() % 6;
        const std::string key = in.Text();
        switch (op) {
            case 0: {
                const auto v = static_cast<int32_t>(in.Word());
                store->SetInt(key, v);
                model[key] = v;
                break;
            }
            case 1: {
                const uint32_t bits = in.Word();
                float v;
                std::memcpy(&v, &bits, sizeof v);
                store->SetFloat(key, v);
                model[key] = v;
                break;
            }
            case 2: {
                const std::string v = in.Text();
                store->SetString(key, v);
                model[key] = v;
                break;
            }
            case 3:
                store->DeleteKey(key);
                model.erase(key);
                break;
            case 4:
                if (in.Byte() == 0) {
                    store->DeleteAll();
                    model.clear();
                }
                break;
            default: (void)zk::QuotedText(key); break;
        }
        for (const auto& [k, v] : model) {
            if (!store->HasKey(k)) std::abort();
            if (auto* i = std::get_if<int32_t>(&v)) {
                if (store->GetInt(k, *i ^ 1) != *i) std::abort();
            } else if (auto* f = std::get_if<float>(&v)) {
                const float got = store->GetFloat(k, 1.5f);
                if (std::isnan(*f) ? !std::isnan(got) && got != 1.5f : std::memcmp(&got, f, sizeof got) != 0) std::abort();
            } else {
                const auto& s = std::get<std::string>(v);
                if (store->GetString(k, s + "x") != s) std::abort();
            }
        }
        if (op == 3 && store->HasKey(key)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    zk::Debug::SetEcho(false);
    const std::string_view rest = zk::fuzz::AsText(data + 1, size - 1);
    if (data[0] % 2 == 0) StoredFile(rest);
    else Operations(Reader{rest});
    zk::Debug::ClearHistory();
    return 0;
}
