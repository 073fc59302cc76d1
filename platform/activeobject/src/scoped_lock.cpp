#include <utility>

#include "activeobject/IActiveObject.h"
#include "activeobject/touch_recorder.h"

// Without an active object there is nothing to guard and nothing to lock.
IActiveObject::scoped_lock::scoped_lock(std::shared_ptr<IActiveObject> activeObject)
    : mActiveObject(std::move(activeObject)) {
  if (!mActiveObject) return;
  if (auto* recorder = activeobject::TouchRecorder::current()) recorder->note(mActiveObject);
  mActiveObject->lock();
}

IActiveObject::scoped_lock::~scoped_lock() {
  if (mActiveObject) mActiveObject->unlock();
}
