// A field or operation a component inherits, named as a member of the component itself: a
// Schema<C> takes only members of C, so a Describe lists what C's bases declare through this.
//
//   s.Field("activated", Own<BirdController>(&FlyerController::activated));
#pragma once

namespace zk {

template <class C, class B, class F>
constexpr F C::*Own(F B::*member) {
    return static_cast<F C::*>(member);
}

}  // namespace zk
