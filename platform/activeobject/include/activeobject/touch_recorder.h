#pragma once
// Which active objects a call makes or locks: while a TouchRecorder lives, it
// records every active object that its thread creates through the factory
// or locks through scoped_lock, once each, in the order first touched. A
// tool that holds only a server's interface finds the object that guards
// the server this way (a server makes its own object, or locks it, in the
// call that hands it out). Objects of other threads are not recorded.
//
// Recorders nest: an inner one records alone until it ends. The recorded
// objects are not kept alive by the recorder.
//
// Threads: one thread, the one that made the recorder.

#include <memory>
#include <vector>

#include "activeobject/IActiveObject.h"

namespace activeobject {

class TouchRecorder {
public:
  TouchRecorder();
  ~TouchRecorder();
  TouchRecorder(const TouchRecorder&) = delete;
  TouchRecorder& operator=(const TouchRecorder&) = delete;

  // Called by the library for each object the thread touches.
  void note(const std::shared_ptr<IActiveObject>& object);

  // The objects touched so far, first touched first (an object destroyed
  // since is an expired pointer).
  const std::vector<std::weak_ptr<IActiveObject>>& touched() const { return mTouched; }

  // The recorder of the calling thread, or nullptr.
  static TouchRecorder* current();

private:
  std::vector<std::weak_ptr<IActiveObject>> mTouched;
  std::vector<const IActiveObject*> mSeen;  // the objects of mTouched, to record each once
  TouchRecorder* const mOuter;
};

}  // namespace activeobject
