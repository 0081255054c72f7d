// Pointer events of one control turned into a list of entries, each a kind of event and a
// callback. Game code appends and removes entries at any time, from inside a callback too (the
// tutorial adds the next step's entry and removes the finished one): an entry removed while
// the event runs is not called after that, and one added while it runs waits for the next.
// A callback added by code belongs to the owner given with it, as an Event listener does:
// once the end-of-frame destroy reaches that owner it no longer runs.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/pointer.h"
#include "engine/scene/describe_fwd.h"
#include "engine/scene/event.h"

namespace zk {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };
template <> struct EnumNames<EventTriggerType> { static const std::vector<std::pair<EventTriggerType, const char*>>& List(); };

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerDown;
    Event callback;
    uint64_t id = 0;  // given when added (or when first seen, for entries from a scene file)

    static void Describe(Schema<EventTriggerEntry>& s);
};

class EventTrigger : public Component, public IPointerDownHandler, public IPointerUpHandler,
                     public IPointerClickHandler, public IBeginDragHandler, public IDragHandler,
                     public IEndDragHandler {
public:
    using EntryId = uint64_t;
    std::vector<EventTriggerEntry> triggers;

    static void Describe(Schema<EventTrigger>& s);

    EntryId Add(EventTriggerType type, const Object* owner, std::function<void()> fn);
    // False when no such entry is there (already removed).
    bool Remove(EntryId id);
    bool Contains(EntryId id) const;
    size_t Count(EventTriggerType type) const;

    void OnPointerDown(const PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(const PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(const PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(const PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
    void OnDrag(const PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
    void OnEndDrag(const PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }

    // The event data of the event being run, for callbacks that want the position.
    const PointerEventData& current() const { return current_; }

private:
    void Run(EventTriggerType type, const PointerEventData& e);
    void GiveIds();
    EntryId next_ = 1;
    PointerEventData current_;
};

}  // namespace zk
