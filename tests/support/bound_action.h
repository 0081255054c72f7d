// A row of the player's controls table for tests: an action on its default key and pad control.
#pragma once
#include "engine/input/bindings.h"

namespace zk::testsupport {

inline BoundAction MakeAction(const char* name, const char* group, KeyCode query, KeyCode key, PadControl pad) {
    BoundAction a;
    a.name = name;
    a.label = name;
    a.group = group;
    a.query = query;
    a.key = a.defaultKey = key;
    a.pad = a.defaultPad = pad;
    return a;
}

}  // namespace zk::testsupport
