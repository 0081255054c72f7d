/*
 * Checks that the process-wide device answers come from whichever source is installed, a fake or
 * the desktop, and that the desktop's own figures hold up. A test installs a source with
 * Device::Use and reads it back through Device::Info, while screen figures arrive separately
 * through Device::SetScreen. Both outlive a test, so the fixture puts them back after each one.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

#include <cstdlib>

namespace zk {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        Device::UseDesktop();
        Device::SetScreen(1280, 720, 96.0f);
    }
};

TEST_F(DeviceTest, AFakeIsWhatTheGameSees) {
    auto fake = std::make_unique<FakeDeviceInfo>();
    fake->systemMemoryMB = 1536;
    fake->screenWidth = 2400;
    fake->screenHeight = 1080;
    fake->dpi = 420.0f;
    fake->platform = "Android";
    Device::Use(std::move(fake));
    const DeviceInfo& d = Device::Info();
    EXPECT_EQ(d.SystemMemoryMB(), 1536);
    EXPECT_EQ(d.ScreenWidth(), 2400);
    EXPECT_EQ(d.ScreenHeight(), 1080);
    EXPECT_EQ(d.Dpi(), 420.0f);
    EXPECT_EQ(d.Platform(), "Android");
    EXPECT_FALSE(Device::InPage());
    // Only the platform is set here, so the platform alone turns InPage from false to true.
    auto page = std::make_unique<FakeDeviceInfo>();
    page->platform = "WebGL";
    Device::Use(std::move(page));
    EXPECT_TRUE(Device::InPage()) << "the browser build reports itself as a page";

    Device::UseDesktop();
    EXPECT_EQ(Device::Info().Platform(), "Linux");
    EXPECT_FALSE(Device::InPage());
    EXPECT_NE(Device::Info().SystemMemoryMB(), 1536);
}

// The kernel's page count is an independent reading of the same total; it catches a unit slip.
TEST_F(DeviceTest, DesktopMemoryIsTheMachines) {
    const long long pages = sysconf(_SC_PHYS_PAGES);
    const long long pageSize = sysconf(_SC_PAGESIZE);
    ASSERT_GT(pages * pageSize, 0);
    // Worked in long long because the byte total passes 32 bits: 4194304 pages of 4096 bytes are
    // 17179869184 bytes, or 16384 MB.
    const long long expectedMB = pages * pageSize / (1024 * 1024);
    const int mb = MakeDesktopDeviceInfo()->SystemMemoryMB();
    EXPECT_GT(mb, 0);
    // One MB of slack allows for rounding in the two readings.
    EXPECT_LE(std::llabs(mb - expectedMB), 1) << mb << " MB against " << expectedMB << " MB";
    EXPECT_EQ(Device::Info().SystemMemoryMB(), mb);
}

TEST_F(DeviceTest, DesktopScreenIsWhatTheWindowReported) {
    // Made before the reports below, yet expected to show each of them.
    const auto desktop = MakeDesktopDeviceInfo();
    EXPECT_EQ(desktop->ScreenWidth(), 1280);
    EXPECT_EQ(desktop->ScreenHeight(), 720);
    EXPECT_EQ(desktop->Dpi(), 96.0f);

    EXPECT_EQ(desktop->PixelRatio(), 1.0f);

    struct Report { int width, height; float dpi, ratio; int wantWidth, wantHeight; float wantDpi, wantRatio; };
    // The order matters, as a refused value falls back on earlier rows. The second row's zero size
    // drops its ratio of 2 as well, so 3 stands until the last row gives 1.
    const Report kReports[] = {
        {1920, 1080, 144.0f, 3.0f, 1920, 1080, 144.0f, 3.0f},   // a phone-sized page at pixel ratio 3
        {0, 0, 144.0f, 2.0f, 1920, 1080, 144.0f, 3.0f},         // minimised: the last real size stands
        {800, 600, 0.0f, 0.0f, 800, 600, 144.0f, 3.0f},         // no density known: the last one stands
        {800, 600, 96.0f, std::nanf(""), 800, 600, 96.0f, 3.0f},  // nor a ratio that is no number
        {800, 600, 96.0f, 1.0f, 800, 600, 96.0f, 1.0f},
    };
    for (const Report& r : kReports) {
        Device::SetScreen(r.width, r.height, r.dpi, r.ratio);
        EXPECT_EQ(desktop->ScreenWidth(), r.wantWidth);
        EXPECT_EQ(desktop->ScreenHeight(), r.wantHeight);
        EXPECT_EQ(desktop->Dpi(), r.wantDpi);
        EXPECT_EQ(desktop->PixelRatio(), r.wantRatio);
        EXPECT_EQ(Device::Info().ScreenWidth(), r.wantWidth);
    }
}

}  // namespace
}  // namespace zk
