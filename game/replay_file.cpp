/*
 * Turns a recorded run into one compact byte string and back, writes and reads it as a file, and
 * decides whether it belongs to the content at hand. Each step's input is stored as the difference
 * from the step before, so steps can only be decoded in order from the first, and encoder and
 * decoder must walk the same fields in the same sequence. The decoder checks the format, then the
 * checksum, then counts and ranges as it goes, and hands back a run only when the bytes are used
 * up exactly. Content is compared through one hash over scene and template files.
 */
#include "game/replay_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/data_dir.h"

namespace zk {

namespace {

constexpr char kMagic[8] = {'Z', 'K', 'R', 'E', 'P', 'L', 'A', 'Y'};
// What changed in a step's input since the step before.
enum Change : uint8_t {
    kKeys = 1,
    kAxes = 2,
    kPointer = 4,
    kPadAxes = 8,
    kPadButtons = 16,
    kEvents = 32,
    kActions = 64,
    // The seven bits above added up. ReadFrame refuses a step whose byte has any other bit, so a
    // further kind of change needs this value raised too; one bit is left.
    kAllChanges = 127
};
constexpr size_t kMaxEvents = 1024;  // the input system's own backlog bound
// EncodeReplay cuts longer names to this and DecodeReplay refuses them. It has to stay at 255 or
// below, as Writer::Str stores the length in one byte.
constexpr size_t kMaxSceneName = 64;

// FNV-1a, 64 bits: xor a byte in, then multiply, with the product wrapping. It takes the running
// value as `h`, so several calls can be chained into one hash; a chain starts from kFnvStart, and
// an empty range leaves `h` as it was.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;

class Writer {
public:
    std::string out;
    void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { Raw(v); }
    void U32(uint32_t v) { Raw(v); }
    void U64(uint64_t v) { Raw(v); }
    void I32(int32_t v) { Raw(v); }
    void F32(float v) { Raw(v); }
    void Str(const std::string& s) {
        U8(static_cast<uint8_t>(s.size()));
        out += s;
    }

private:
    // Little-endian hosts only write these files (the x86 and WebAssembly builds).
    template <class T> void Raw(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.append(b, sizeof(T));
    }
};

// Failure sticks: after the first bad read the numeric reads return zero without moving and Str
// returns an empty string, so a caller can read a group of fields and test ok() once. `at_` stays
// within the bytes, which keeps left() from wrapping below zero. The view is not a copy: the bytes
// must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view b) : bytes_(b) {}
    bool ok() const { return ok_; }
    size_t at() const { return at_; }
    size_t left() const { return bytes_.size() - at_; }
    uint8_t U8() { return Raw<uint8_t>(); }
    uint16_t U16() { return Raw<uint16_t>(); }
    uint32_t U32() { return Raw<uint32_t>(); }
    uint64_t U64() { return Raw<uint64_t>(); }
    int32_t I32() { return Raw<int32_t>(); }
    // A float the game could have written: finite.
    float F32() {
        float v = Raw<float>();
        if (!std::isfinite(v)) ok_ = false;
        return ok_ ? v : 0.0f;
    }
    std::string Str(size_t most) {
        size_t n = U8();
        if (!ok_ || n > most || n > left()) {
            ok_ = false;
            return {};
        }
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }
    void Fail() { ok_ = false; }

private:
    template <class T> T Raw() {
        T v{};
        if (!ok_ || left() < sizeof(T)) {
            ok_ = false;
            return v;
        }
        std::memcpy(&v, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return v;
    }
    std::string_view bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Writes a byte of change bits, then only the blocks those bits name. Everything but the pointer
// events is compared with `before`; events belong to a single step and are written in full, up to
// kMaxEvents. Actions come ahead of events although their bit is the higher one, and ReadFrame
// relies on that order.
void WriteFrame(Writer& w, const InputFrame& f, const InputFrame& before) {
    uint8_t changes = 0;
    if (f.keys != before.keys) changes |= kKeys;
    if (f.axis != before.axis || f.axisRaw != before.axisRaw) changes |= kAxes;
    if (f.pointer != before.pointer || f.touchCount != before.touchCount || f.padCount != before.padCount)
        changes |= kPointer;
    if (f.padAxes != before.padAxes) changes |= kPadAxes;
    if (f.padButtons != before.padButtons) changes |= kPadButtons;
    if (!f.pointerEvents.empty()) changes |= kEvents;
    if (f.actions != before.actions) changes |= kActions;
    w.U8(changes);
    if (changes & kKeys) {
        uint8_t n = 0;
        for (size_t i = 0; i < InputFrame::kKeys; ++i) n += f.keys[i] != before.keys[i];
        w.U8(n);
        for (size_t i = 0; i < InputFrame::kKeys; ++i)
            if (f.keys[i] != before.keys[i]) {
                w.U8(static_cast<uint8_t>(i));
                w.U8(f.keys[i]);
            }
    }
    if (changes & kAxes) {
        // One bit per value: a steered car changes one or two of them a step.
        uint8_t mask = 0;
        // Bit i stands for axis[i] and bit i + kAxes for axisRaw[i]. Both halves must fit in the
        // one mask byte, which limits kAxes to four.
        for (size_t i = 0; i < InputFrame::kAxes; ++i) {
            if (f.axis[i] != before.axis[i]) mask |= static_cast<uint8_t>(1u << i);
            if (f.axisRaw[i] != before.axisRaw[i]) mask |= static_cast<uint8_t>(1u << (i + InputFrame::kAxes));
        }
        w.U8(mask);
        for (size_t i = 0; i < InputFrame::kAxes; ++i)
            if (mask & (1u << i)) w.F32(f.axis[i]);
        for (size_t i = 0; i < InputFrame::kAxes; ++i)
            if (mask & (1u << (i + InputFrame::kAxes))) w.F32(f.axisRaw[i]);
    }
    if (changes & kPointer) {
        w.F32(f.pointer.x);
        w.F32(f.pointer.y);
        w.U8(static_cast<uint8_t>(std::clamp(f.touchCount, 0, 255)));
        w.U8(static_cast<uint8_t>(std::clamp(f.padCount, 0, 255)));
    }
    if (changes & kPadAxes)
        for (float v : f.padAxes) w.F32(v);
    if (changes & kPadButtons)
        for (uint8_t b : f.padButtons) w.U8(b);
    if (changes & kActions) {
        uint8_t n = 0;
        for (size_t i = 0; i < InputFrame::kActions; ++i) n += f.actions[i] != before.actions[i];
        w.U8(n);
        for (size_t i = 0; i < InputFrame::kActions; ++i)
            if (f.actions[i] != before.actions[i]) {
                w.U8(static_cast<uint8_t>(i));
                w.U8(f.actions[i]);
            }
    }
    if (changes & kEvents) {
        // The count is capped exactly as the loop is, or the reader would look for events that
        // were not written. An event takes 21 bytes (1 for the kind, 4 each for five values), so a
        // full step's events come to 21,504 bytes.
        w.U16(static_cast<uint16_t>(std::min(f.pointerEvents.size(), kMaxEvents)));
        for (size_t i = 0; i < f.pointerEvents.size() && i < kMaxEvents; ++i) {
            const PointerEvent& e = f.pointerEvents[i];
            w.U8(static_cast<uint8_t>(e.kind));
            w.F32(e.position.x);
            w.F32(e.position.y);
            w.I32(e.pointerId);
            w.F32(e.scroll.x);
            w.F32(e.scroll.y);
        }
    }
}

// `f` comes in holding the previous step and is changed in place, so the caller must pass the same
// frame from step to step. On false it may be half updated and is of no use.
bool ReadFrame(Reader& r, InputFrame& f) {
    // What did not change stays as it was; the pointer changes are this step's own.
    f.pointerEvents.clear();
    const uint8_t changes = r.U8();
    if (!r.ok() || (changes & ~kAllChanges)) return false;
    if (changes & kKeys) {
        const uint8_t n = r.U8();
        for (uint8_t k = 0; k < n && r.ok(); ++k) {
            const uint8_t i = r.U8(), flags = r.U8();
            if (i >= InputFrame::kKeys || flags > 15) return false;
            f.keys[i] = flags;
        }
    }
    if (changes & kAxes) {
        const uint8_t mask = r.U8();
        for (size_t i = 0; i < InputFrame::kAxes; ++i)
            if (mask & (1u << i)) f.axis[i] = r.F32();
        for (size_t i = 0; i < InputFrame::kAxes; ++i)
            if (mask & (1u << (i + InputFrame::kAxes))) f.axisRaw[i] = r.F32();
    }
    if (changes & kPointer) {
        f.pointer.x = r.F32();
        f.pointer.y = r.F32();
        f.touchCount = r.U8();
        f.padCount = r.U8();
    }
    if (changes & kPadAxes)
        for (float& v : f.padAxes) v = r.F32();
    if (changes & kPadButtons)
        for (uint8_t& b : f.padButtons) {
            b = r.U8();
            if (b > 7) return false;
        }
    if (changes & kActions) {
        const uint8_t n = r.U8();
        for (uint8_t k = 0; k < n && r.ok(); ++k) {
            const uint8_t i = r.U8(), flags = r.U8();
            if (i >= InputFrame::kActions || flags > 7) return false;
            f.actions[i] = flags;
        }
    }
    if (changes & kEvents) {
        const uint16_t n = r.U16();
        if (n > kMaxEvents) return false;
        for (uint16_t k = 0; k < n && r.ok(); ++k) {
            PointerEvent e;
            const uint8_t kind = r.U8();
            // Tested before the cast, so no value above the enumeration gets in. Scroll is taken
            // as the last kind: one added after it would be refused here.
            if (kind > static_cast<uint8_t>(PointerEvent::Kind::Scroll)) return false;
            e.kind = static_cast<PointerEvent::Kind>(kind);
            e.position.x = r.F32();
            e.position.y = r.F32();
            e.pointerId = r.I32();
            e.scroll.x = r.F32();
            e.scroll.y = r.F32();
            f.pointerEvents.push_back(e);
        }
    }
    return r.ok();
}

}  // namespace

std::optional<ReplayPose> ReplayRun::PoseAt(double played) const {
    // Written as a negation so that NaN ends here too: NaN >= 0.0 is false.
    if (poses.empty() || !(played >= 0.0)) return std::nullopt;
    // Poses lie kPoseEvery steps apart. For `played` of 2.5 times kPoseEvery, `at` is 2.5, `i` is
    // 2 and `t` is 0.5: halfway from pose 2 to pose 3. From the last pose on, that pose is
    // returned as it is.
    const double at = played / kPoseEvery;
    const size_t i = static_cast<size_t>(at);
    if (i + 1 >= poses.size()) return poses.back();
    const float t = static_cast<float>(at - static_cast<double>(i));
    return ReplayPose{Vec3Lerp(poses[i].position, poses[i + 1].position, t),
                      SlerpRotation(poses[i].rotation, poses[i + 1].rotation, t)};
}

uint64_t ReplayChecksum(std::string_view bytes) { return Fnv(kFnvStart, bytes.data(), bytes.size()); }

std::string EncodeReplay(const ReplayRun& run) {
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.U32(run.format);
    w.U64(run.contentHash);
    w.Str(run.scene.substr(0, kMaxSceneName));
    w.I32(run.level);
    w.U8(static_cast<uint8_t>(run.tutorial1 != 0));
    w.U8(static_cast<uint8_t>(run.tutorial2 != 0));
    w.I32(run.coinsAtStart);
    w.F32(run.fixedDeltaTime);
    w.U16(static_cast<uint16_t>(std::clamp(run.screenWidth, 1, 65535)));
    w.U16(static_cast<uint16_t>(std::clamp(run.screenHeight, 1, 65535)));
    w.U8(static_cast<uint8_t>(run.completed));
    w.I32(run.objective);
    w.I32(run.coinsAtEnd);
    w.F32(run.seconds);
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(run.steps.size(), ReplayRun::kMaxSteps));
    w.U32(n);
    // The first step is written against a default frame. DecodeReplay starts from the same
    // default, so the first difference resolves alike on both sides.
    InputFrame before;
    for (uint32_t i = 0; i < n; ++i) {
        WriteFrame(w, run.steps[i], before);
        before = run.steps[i];
        before.pointerEvents.clear();
    }
    const uint32_t checks = static_cast<uint32_t>(std::min<size_t>(run.checks.size(), n + 1));
    w.U32(checks);
    for (uint32_t i = 0; i < checks; ++i) w.U32(run.checks[i]);
    // Room for a pose at the start and one for each full stretch: 3 * kPoseEvery steps allow 4.
    // DecodeReplay holds the file to the same bound.
    const uint32_t poses = static_cast<uint32_t>(std::min<size_t>(run.poses.size(), n / ReplayRun::kPoseEvery + 1));
    w.U32(poses);
    for (uint32_t i = 0; i < poses; ++i) {
        const ReplayPose& p = run.poses[i];
        for (float v : {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x, p.rotation.y,
                        p.rotation.z})
            w.F32(v);
    }
    // The sum covers all bytes so far, the magic included, and is worked out before U64 appends
    // it, so it does not cover itself.
    w.U64(ReplayChecksum(w.out));
    // A member of a local is not moved by a plain return, so without std::move the whole buffer
    // would be copied.
    return std::move(w.out);
}

std::optional<ReplayRun> DecodeReplay(std::string_view bytes, std::string& error) {
    if (bytes.size() < sizeof kMagic + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    Reader r(bytes.substr(sizeof kMagic));
    ReplayRun run;
    run.format = r.U32();
    // The format is judged before the checksum, because another format may lay out the rest
    // differently, its checksum included.
    if (run.format != ReplayRun::kFormat) {
        error = "a replay of format " + std::to_string(run.format) + "; this game plays format " +
                std::to_string(ReplayRun::kFormat) + " only";
        return std::nullopt;
    }
    // Magic, format and checksum come to 8 + 4 + 8 = 20 bytes; with fewer, the last eight bytes
    // would overlap the fields in front of them.
    if (bytes.size() < sizeof kMagic + 12) {
        error = "damaged or cut short (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    // The checksum first: a damaged file is named as such, not as whatever its bytes now say.
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + bytes.size() - 8, 8);
    if (ReplayChecksum(bytes.substr(0, bytes.size() - 8)) != sum) {
        error = "damaged or cut short (its checksum does not match)";
        return std::nullopt;
    }
    auto bad = [&](const char* what) {
        error = std::string("damaged: ") + what + " at byte " + std::to_string(sizeof kMagic + r.at());
        return std::nullopt;
    };
    run.contentHash = r.U64();
    run.scene = r.Str(kMaxSceneName);
    if (!r.ok() || run.scene.empty()) return bad("the scene's name");
    run.level = r.I32();
    run.tutorial1 = r.U8();
    run.tutorial2 = r.U8();
    run.coinsAtStart = r.I32();
    run.fixedDeltaTime = r.F32();
    run.screenWidth = r.U16();
    run.screenHeight = r.U16();
    const uint8_t completed = r.U8();
    run.objective = r.I32();
    run.coinsAtEnd = r.I32();
    run.seconds = r.F32();
    if (!r.ok() || run.tutorial1 > 1 || run.tutorial2 > 1 || completed > 1 || run.level < -1 || run.level > 1000 ||
        !(run.fixedDeltaTime > 0.0f && run.fixedDeltaTime <= 1.0f) || run.screenWidth == 0 || run.screenHeight == 0)
        return bad("the header");
    run.completed = completed != 0;
    const uint32_t n = r.U32();
    // Every step takes at least a byte: a count beyond the bytes left is a lie, not a long run.
    if (!r.ok() || n > ReplayRun::kMaxSteps || n > r.left()) return bad("the step count");
    // Reserved only after the count is bounded, so a damaged number cannot ask for a huge block.
    run.steps.reserve(n);
    InputFrame f;
    for (uint32_t i = 0; i < n; ++i) {
        if (!ReadFrame(r, f)) return bad("a step");
        run.steps.push_back(f);
    }
    const uint32_t checks = r.U32();
    if (!r.ok() || checks > n + 1 || static_cast<size_t>(checks) * 4 > r.left()) return bad("the checks");
    run.checks.resize(checks);
    for (uint32_t& c : run.checks) c = r.U32();
    const uint32_t poses = r.U32();
    if (!r.ok() || poses > n / ReplayRun::kPoseEvery + 1 || static_cast<size_t>(poses) * 28 > r.left())
        return bad("the path");
    run.poses.resize(poses);
    for (ReplayPose& p : run.poses) {
        // One read a statement: the order of a call's arguments is the compiler's to choose.
        const float px = r.F32(), py = r.F32(), pz = r.F32();
        p.position = Vector3(px, py, pz);
        const float qw = r.F32(), qx = r.F32(), qy = r.F32(), qz = r.F32();
        p.rotation = Quaternion(qw, qx, qy, qz);
    }
    if (!r.ok()) return bad("the path");
    // The reader's view still includes the checksum, so exactly its 8 bytes must remain: fewer
    // means the fields ran into it, more means bytes no field accounts for.
    if (r.left() != 8) return bad("bytes after the path");
    return run;
}

std::optional<ReplayRun> ReadReplayFile(const std::string& path, std::string& error) {
    // Far more than an hour's run: a bigger file is not one of ours.
    constexpr size_t kMostBytes = 64u << 20;
    const std::optional<std::string> bytes = ReadDataFile(path, kMostBytes);
    if (!bytes) {
        error = "cannot be read";
        return std::nullopt;
    }
    return DecodeReplay(*bytes, error);
}

bool WriteReplayFile(const std::string& path, const ReplayRun& run, std::string& error) {
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const std::string bytes = EncodeReplay(run);
    // Beside the target and renamed over it, and kept past a reload in the browser.
    if (WriteDataFileAtomically(path, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &error))
        return true;
    error = "cannot be written: " + error;
    return false;
}

// Scenes come first, in the caller's order, which counts towards the hash; templates follow,
// sorted. A scene that cannot be opened gives 0, the value ReplayFitsContent refuses, while a
// template that cannot be opened is passed over.
uint64_t ReplayContentHash(const std::string& contentDir, const std::vector<std::string>& scenes) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const std::string& s : scenes) files.push_back(fs::path(contentDir) / "scenes" / (s + ".json"));
    std::vector<fs::path> templates;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(contentDir) / "templates", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") templates.push_back(it->path());
    // By name: the order a directory lists its files in differs between machines.
    std::sort(templates.begin(), templates.end());
    files.insert(files.end(), templates.begin(), templates.end());
    uint64_t h = kFnvStart;
    for (size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        if (!in) {
            if (i < scenes.size()) return 0;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        const std::string name = files[i].filename().string(), bytes = text.str();
        // The extra byte is the string's closing zero, which parts the name from what follows.
        // With the size hashed ahead of the content, bytes moved from one file's end to the next
        // one's start change the hash.
        h = Fnv(h, name.data(), name.size() + 1);
        const uint64_t size = bytes.size();
        h = Fnv(h, &size, sizeof size);
        h = Fnv(h, bytes.data(), bytes.size());
    }
    return h;
}

bool ReplayFitsContent(const ReplayRun& run, uint64_t contentHash, std::string& error) {
    // Two hashes of 0 do not count as a match, since 0 says a scene could not be read.
    if (run.contentHash == contentHash && contentHash != 0) return true;
    char made[17], here[17];
    std::snprintf(made, sizeof made, "%016llx", static_cast<unsigned long long>(run.contentHash));
    std::snprintf(here, sizeof here, "%016llx", static_cast<unsigned long long>(contentHash));
    error = std::string("recorded with other level content (") + made + ", this game's is " + here +
            "): it would not play the same run";
    return false;
}

}  // namespace zk
