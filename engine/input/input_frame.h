// One frame of input as the game's queries read it: every key's four answers, the named axes
// as GetAxis and GetAxisRaw return them, the pads, the pointer and the pointer changes the
// widgets were handed. A replay records one per frame and feeds it back in place of the live
// devices, so what it holds is what the game saw (after any binding of pad controls or keys),
// and nothing the game worked out from it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/input.h"

namespace zk {

// One change of a pointer (the mouse, or a finger), in the order it was fed.
struct PointerEvent {
    enum class Kind { Down, Up, Move, Scroll };
    Kind kind = Kind::Move;
    Vector2 position{0.0f};  // screen pixels, y up
    int pointerId = 0;       // -1 for the mouse, else the touch's finger id
    Vector2 scroll{0.0f};    // Scroll: the wheel's turn (notches; y up is away from the player)

    bool operator==(const PointerEvent&) const = default;
};

struct InputFrame {
    // Per key: held, went down, went up, held by a device in the player's hands.
    enum KeyFlag : uint8_t { kHeld = 1, kDown = 2, kUp = 4, kPhysical = 8 };
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    static constexpr size_t kPadAxes = static_cast<size_t>(PadAxis::Count);
    static constexpr size_t kPadButtons = static_cast<size_t>(PadButton::Count);
    // The axes the game reads by name, in this order; any other name reads 0 in a replay.
    static constexpr const char* kAxisNames[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    static constexpr size_t kAxes = std::size(kAxisNames);

    std::array<uint8_t, kKeys> keys{};
    std::array<float, kAxes> axis{};     // GetAxis
    std::array<float, kAxes> axisRaw{};  // GetAxisRaw
    Vector2 pointer{0.0f};
    int touchCount = 0;
    int padCount = 0;
    std::array<float, kPadAxes> padAxes{};
    std::array<uint8_t, kPadButtons> padButtons{};  // kHeld, kDown, kUp
    // The player's controls' actions (pause, garage... read by name), in the table's order:
    // kHeld, kDown, kUp. The table comes with the level's content, which the replay's hash covers.
    static constexpr size_t kActions = 48;
    std::array<uint8_t, kActions> actions{};
    std::vector<PointerEvent> pointerEvents;

    bool operator==(const InputFrame&) const = default;
};

}  // namespace zk
