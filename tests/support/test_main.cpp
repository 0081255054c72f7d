// The one main() of every test program: log lines are kept for the tests to read but not
// echoed, so a test run prints only what GoogleTest says.
#include <gtest/gtest.h>

#include "engine/core/log.h"

#if defined(__SANITIZE_ADDRESS__)
// System libraries that keep an allocation to the end of the process are not our leaks:
// libdbus keeps the bus connection SDL's game-controller start-up opens.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

int main(int argc, char** argv) {
    zk::Debug::SetEcho(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
