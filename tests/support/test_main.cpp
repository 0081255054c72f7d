// The one main() of every test program: log lines are kept for the tests to read but not
// echoed, so a test run prints only what GoogleTest says.
#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
    zk::Debug::SetEcho(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
