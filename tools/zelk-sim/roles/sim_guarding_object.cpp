/*
 * Returns the first recorded object that is still alive and is not the owner; expired entries are
 * skipped, and with a null owner the first living one wins.
 */
#include "sim_guarding_object.h"

namespace zelksim {

std::weak_ptr<IActiveObject> guardingObject(const activeobject::TouchRecorder& recorder,
                                            const std::shared_ptr<IActiveObject>& owner) {
  for (const std::weak_ptr<IActiveObject>& touched : recorder.touched()) {
    const std::shared_ptr<IActiveObject> object = touched.lock();
    if (object && object != owner) return object;
  }
  return owner;
}

}  // namespace zelksim
