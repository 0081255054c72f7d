// Facts about the device the game runs on, behind an interface so tests can set them.
#pragma once
#include <memory>
#include <string>

namespace zk {

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual int SystemMemoryMB() const = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual float Dpi() const = 0;
    virtual std::string Platform() const = 0;  // "Linux", "Android", "WebGL" (a web page), ...
    // Screen pixels per point of the window (the browser's CSS pixel): 2 or 3 on a phone, so a
    // control that must fit a finger is sized in points, not in pixels.
    virtual float PixelRatio() const = 0;
    // The game runs in a web page: the browser build in a browser (under node, where the same
    // build runs headless as a command-line program, there is no page and it can quit).
    virtual bool InPage() const { return Platform() == "WebGL"; }
};

// What the tests set: every fact is a plain field.
class FakeDeviceInfo final : public DeviceInfo {
public:
    int systemMemoryMB = 4096;
    int screenWidth = 1280;
    int screenHeight = 720;
    float dpi = 96.0f;
    std::string platform = "Linux";
    float pixelRatio = 1.0f;

    int SystemMemoryMB() const override { return systemMemoryMB; }
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    float Dpi() const override { return dpi; }
    std::string Platform() const override { return platform; }
    float PixelRatio() const override { return pixelRatio; }
};

class Device {
public:
    // The facts in force: the desktop's own unless a test (or the window) replaced them.
    static const DeviceInfo& Info();
    static void Use(std::unique_ptr<DeviceInfo> info);
    static void UseDesktop();
    // The desktop window reports its size and density here once it is open, and its pixels per
    // point (0 keeps the last).
    static void SetScreen(int width, int height, float dpi, float pixelRatio = 0.0f);
    // The game runs in a web page: there is no app to quit (the player closes the tab).
    static bool InPage();
    // A step of the start is done: in a page its time joins the steps the page keeps
    // (Module.zkTimes, in ms from the navigation) for its tests and benchmark; else nothing.
    static void MarkStartStep(const char* step);
};

// The desktop facts: memory from /proc/meminfo, screen from what the window reported.
std::unique_ptr<DeviceInfo> MakeDesktopDeviceInfo();

}  // namespace zk
