/*
 * Keeps a per-thread stack of recorders linked through mOuter: construction pushes and destruction
 * pops, so recorders must end on their own thread, innermost first.
 */
#include "activeobject/touch_recorder.h"

#include <algorithm>

namespace activeobject {
namespace {

thread_local TouchRecorder* currentRecorder = nullptr;

}  // namespace

TouchRecorder::TouchRecorder() : mOuter(currentRecorder) { currentRecorder = this; }

TouchRecorder::~TouchRecorder() { currentRecorder = mOuter; }

TouchRecorder* TouchRecorder::current() { return currentRecorder; }

void TouchRecorder::note(const std::shared_ptr<IActiveObject>& object) {
  // Null and already noted objects are skipped, so mTouched keeps first-touch order.
  if (!object || std::find(mSeen.begin(), mSeen.end(), object.get()) != mSeen.end()) return;
  mSeen.push_back(object.get());
  mTouched.push_back(object);
}

}  // namespace activeobject
