// A fresh world for the player services: the types registered, an in-memory store, the log
// kept and cleared, and the class-level instances of an earlier test gone with its world.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/platform_forms.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/describe.h"
#include "services/services.h"
#include "tests/support/register_rooms.h"

namespace zk::servicestest {

// The registrations and a clean log and store; a test that needs one world per case of a table
// makes them itself, one after the other (only one world exists at a time).
class ServicesBase : public ::testing::Test {
protected:
    ServicesBase() {
        testsupport::RegisterRooms({RegisterPlatformTypes, RegisterServicesTypes});
        Time::Reset();
        Debug::ClearHistory();
        Prefs::Use(PrefStore::InMemory());
    }
    ~ServicesBase() override {
        Time::Reset();
        Debug::ResetForTests();
    }

    // The lines written at `level` since the log was cleared.
    static std::vector<std::string> Lines(LogLevel level) {
        std::vector<std::string> out;
        for (const LogLine& l : Debug::History())
            if (l.level == level) out.push_back(l.text);
        return out;
    }
};

class ServicesTest : public ServicesBase {
protected:
    World world;
};

}  // namespace zk::servicestest
