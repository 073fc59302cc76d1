#pragma once
// What every active object of this library offers beside IActiveObject: the
// gate of activeobject/control.h. Both implementations (ActiveObject and
// PlainActiveObject) derive from it, so that the gate works on either.
//
// Threads: any thread.

#include "activeobject/IActiveObject.h"

namespace activeobject {

class GatedObject : public IActiveObject {
public:
  // False when the object is held already or is being destroyed (hold), or
  // is not held (release): nothing changed.
  virtual bool hold() = 0;
  virtual bool release() = 0;
};

}  // namespace activeobject
