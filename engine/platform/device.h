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
    virtual std::string Platform() const = 0;  // "Linux", "Android", ...
};

// What the tests set: every fact is a plain field.
class FakeDeviceInfo final : public DeviceInfo {
public:
    int systemMemoryMB = 4096;
    int screenWidth = 1280;
    int screenHeight = 720;
    float dpi = 96.0f;
    std::string platform = "Linux";

    int SystemMemoryMB() const override { return systemMemoryMB; }
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    float Dpi() const override { return dpi; }
    std::string Platform() const override { return platform; }
};

class Device {
public:
    // The facts in force: the desktop's own unless a test (or the window) replaced them.
    static const DeviceInfo& Info();
    static void Use(std::unique_ptr<DeviceInfo> info);
    static void UseDesktop();
    // The desktop window reports its size and density here once it is open.
    static void SetScreen(int width, int height, float dpi);
};

// The desktop facts: memory from /proc/meminfo, screen from what the window reported.
std::unique_ptr<DeviceInfo> MakeDesktopDeviceInfo();

}  // namespace zk
