// How the network managers take SDK events: a handler the SDK may call on any thread runs on
// the main thread in the next frame, and not at all once its manager is gone.
#pragma once
#include <functional>

#include "engine/core/object.h"
#include "engine/sdk/main_thread_queue.h"

namespace zk {

template <class... A, class M, class F>
auto OnMain(M* self, F f) {
    Ref<M> ref(self);
    return OnMainThread<A...>([ref, f](A... a) mutable {
        if (M* m = ref.get()) f(*m, a...);
    });
}

// A handler that reads none of the event's data.
template <class... A, class M, class F>
auto OnMainDropping(M* self, F f) {
    Ref<M> ref(self);
    return OnMainThreadDropping<A...>([ref, f]() mutable {
        if (M* m = ref.get()) f(*m);
    });
}

}  // namespace zk
