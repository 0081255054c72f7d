/*
 * Answers what the device is through one replaceable DeviceInfo, created as the desktop's on first
 * use. Memory is read once, when that object is built. The screen figures live apart from it in
 * ReportedScreen, where SetScreen puts them, so they outlast a swap of the object and a desktop
 * one made later still sees the last reported window.
 */
#include "engine/platform/device.h"

#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <charconv>
#include <cmath>
#include <climits>
#include <fstream>
#include <string_view>

namespace zk {
namespace {

// What the window last reported; a desktop before its window opens looks like the usual
// 720p window on a 96 dpi screen.
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
    float pixelRatio = 1.0f;
};

Screen& ReportedScreen() {
    static Screen s;
    return s;
}

// Caps the figure at INT_MAX instead of letting the narrowing wrap.
int ClampToInt(long long mb) { return mb > INT_MAX ? INT_MAX : static_cast<int>(mb); }

// MemTotal is what the kernel can hand out, the figure a quality setting should go by.
int ReadSystemMemoryMB() {
    // Tries the kernel's text first and falls back to sysconf when the file, the line or its unit
    // is not as expected. For "MemTotal: 16384256 kB" the result is 16384256 / 1024 = 16000.
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::string_view rest(line);
        constexpr std::string_view kKey = "MemTotal:";
        if (!rest.starts_with(kKey)) continue;
        rest.remove_prefix(kKey.size());
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        long long kb = 0;
        const char* last = rest.data() + rest.size();
        const auto [end, ec] = std::from_chars(rest.data(), last, kb);
        // `end` is the first character after the digits, so this is the rest of the line, where
        // the unit must appear.
        const std::string_view unit(end, static_cast<std::size_t>(last - end));
        if (ec == std::errc() && kb > 0 && unit.find("kB") != std::string_view::npos) return ClampToInt(kb / 1024);
        // The line was found but could not be used, so reading further is pointless.
        break;
    }
    // sysconf gives -1 for a figure it does not know. The product is made in long long because a
    // 32-bit long would overflow: 2000000 pages of 4096 bytes are 8192000000 bytes, or 7812 MB.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return ClampToInt(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
    // Zero means the memory size is unknown.
    return 0;
}

class DesktopDeviceInfo final : public DeviceInfo {
public:
    DesktopDeviceInfo() : memoryMB_(ReadSystemMemoryMB()) {}
    int SystemMemoryMB() const override { return memoryMB_; }
    int ScreenWidth() const override { return ReportedScreen().width; }
    int ScreenHeight() const override { return ReportedScreen().height; }
    float Dpi() const override { return ReportedScreen().dpi; }
    float PixelRatio() const override { return ReportedScreen().pixelRatio; }
    // Chosen when compiling. Android is tested before Linux because its compilers define __linux__
    // as well.
    std::string Platform() const override {
#if defined(__ANDROID__)
        return "Android";
#elif defined(__EMSCRIPTEN__)
        return "WebGL";
#elif defined(__linux__)
        return "Linux";
#elif defined(_WIN32)
        return "Windows";
#elif defined(__APPLE__)
        return "macOS";
#else
        return "Unknown";
#endif
    }
#if defined(__EMSCRIPTEN__)
    // The inherited test would say yes under node too, since Platform() is "WebGL" for the whole
    // browser build, so this looks for a window and a document.
    bool InPage() const override {
        return EM_ASM_INT({ return typeof window !== 'undefined' && typeof document !== 'undefined' ? 1 : 0; }) != 0;
    }
#endif

private:
    int memoryMB_;
};

std::unique_ptr<DeviceInfo>& Current() {
    static std::unique_ptr<DeviceInfo> current;
    return current;
}

}  // namespace

std::unique_ptr<DeviceInfo> MakeDesktopDeviceInfo() { return std::make_unique<DesktopDeviceInfo>(); }

const DeviceInfo& Device::Info() {
    auto& current = Current();
    if (!current) current = MakeDesktopDeviceInfo();
    return *current;
}

// Null brings the desktop facts back, so Info() has an object to return. The old object is
// destroyed here: a reference kept from an earlier Info() is no longer valid.
void Device::Use(std::unique_ptr<DeviceInfo> info) { Current() = info ? std::move(info) : MakeDesktopDeviceInfo(); }

void Device::UseDesktop() { Current() = MakeDesktopDeviceInfo(); }

void Device::SetScreen(int width, int height, float dpi, float pixelRatio) {
    // A minimised window reports zero; the last real size is the better answer.
    if (width <= 0 || height <= 0) return;
    // Width and height are taken together or not at all: a report of 1920 by 0 has already
    // returned and changes nothing.
    Screen& s = ReportedScreen();
    s.width = width;
    s.height = height;
    // Density and pixel ratio are judged separately, so a report without one of them still updates
    // the rest.
    if (dpi > 0.0f) s.dpi = dpi;
    if (pixelRatio > 0.0f && std::isfinite(pixelRatio)) s.pixelRatio = pixelRatio;
}

bool Device::InPage() { return Info().InPage(); }

#if defined(__EMSCRIPTEN__)
// Only the first time of each step is kept; marking it again changes nothing. Without a zkTimes
// table in the module the call does nothing.
EM_JS(void, PageMarkStartStep, (const char* step), {
    var times = Module['zkTimes'];
    var name = UTF8ToString(step);
    if (times && !(name in times)) times[name] = performance.now();
});
void Device::MarkStartStep(const char* step) { PageMarkStartStep(step); }
#else
void Device::MarkStartStep(const char*) {}
#endif

}  // namespace zk
