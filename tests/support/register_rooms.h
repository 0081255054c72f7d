// Each room's component types registered once per test program, however many fixtures ask:
// testsupport::RegisterRooms({RegisterUiTypes, RegisterInputTypes}).
#pragma once
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/scene/describe.h"

namespace zk::testsupport {

using RoomRegistration = void (*)(TypeRegistry&);

// Calls each room's Register<Room>Types the first time a fixture of the program asks for it.
inline void RegisterRooms(std::initializer_list<RoomRegistration> rooms) {
    static std::vector<RoomRegistration> done;
    for (RoomRegistration room : rooms) {
        if (std::find(done.begin(), done.end(), room) != done.end()) continue;
        room(TypeRegistry::Get());
        done.push_back(room);
    }
}

}  // namespace zk::testsupport
