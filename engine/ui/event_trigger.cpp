/*
 * Keeps a list of numbered entries and, for each pointer event, invokes the callbacks of the
 * entries whose type matches. Callbacks may change the list while it is being run, so entries are
 * tracked by id and not by position. An id of 0 marks an entry not yet numbered, and both adding
 * and running number such entries first.
 */
#include "engine/ui/event_trigger.h"

#include "engine/scene/describe.h"

#include <algorithm>

namespace zk {

const std::vector<std::pair<EventTriggerType, const char*>>& EnumNames<EventTriggerType>::List() {
    static const std::vector<std::pair<EventTriggerType, const char*>> l{
        {EventTriggerType::PointerDown, "PointerDown"}, {EventTriggerType::PointerUp, "PointerUp"},
        {EventTriggerType::PointerClick, "PointerClick"}, {EventTriggerType::BeginDrag, "BeginDrag"},
        {EventTriggerType::Drag, "Drag"},               {EventTriggerType::EndDrag, "EndDrag"}};
    return l;
}

void EventTriggerEntry::Describe(Schema<EventTriggerEntry>& s) {
    s.Field("eventID", &EventTriggerEntry::eventID).Field("callback", &EventTriggerEntry::callback);
}

void EventTrigger::Describe(Schema<EventTrigger>& s) { s.Field("triggers", &EventTrigger::triggers); }

// Meeting an existing id raises the counter past it: with ids 5 and 0, the 5 stays, next_ becomes
// 6 and the second entry gets 6.
void EventTrigger::GiveIds() {
    for (auto& e : triggers) {
        if (e.id == 0) e.id = next_++;
        else next_ = std::max(next_, e.id + 1);
    }
}

EventTrigger::EntryId EventTrigger::Add(EventTriggerType type, const Object* owner, std::function<void()> fn) {
    // Afterwards next_ is above every id in the list, so the new entry cannot share one.
    GiveIds();
    EventTriggerEntry e;
    e.eventID = type;
    e.id = next_++;
    e.callback.AddListener(owner, std::move(fn));
    triggers.push_back(std::move(e));
    return triggers.back().id;
}

bool EventTrigger::Remove(EntryId id) {
    // Without this, 0 would match the first entry still waiting for a number.
    if (id == 0) return false;
    auto it = std::find_if(triggers.begin(), triggers.end(), [id](const EventTriggerEntry& e) { return e.id == id; });
    if (it == triggers.end()) return false;
    triggers.erase(it);
    return true;
}

bool EventTrigger::Contains(EntryId id) const {
    return id != 0 && std::any_of(triggers.begin(), triggers.end(), [id](const EventTriggerEntry& e) { return e.id == id; });
}

size_t EventTrigger::Count(EventTriggerType type) const {
    return static_cast<size_t>(std::count_if(triggers.begin(), triggers.end(),
                                             [type](const EventTriggerEntry& e) { return e.eventID == type; }));
}

void EventTrigger::Run(EventTriggerType type, const PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    GiveIds();
    current_ = e;
    // The entries as they stand now: one added by a callback waits for the next event.
    std::vector<EntryId> due;
    for (const auto& t : triggers)
        if (t.eventID == type) due.push_back(t.id);
    // A callback may destroy this component, so self is tested before triggers is touched again.
    Ref<EventTrigger> self(this);
    for (EntryId id : due) {
        if (!self) return;
        // Looked up afresh each time, since an earlier callback may have shifted or reallocated
        // the list.
        auto it = std::find_if(triggers.begin(), triggers.end(), [id](const EventTriggerEntry& t) { return t.id == id; });
        if (it == triggers.end()) continue;  // removed by an earlier callback
        // The callback runs from a copy: it may add entries (moving the list) or remove its own.
        Event callback = it->callback;
        callback.Invoke();
    }
}

}  // namespace zk
