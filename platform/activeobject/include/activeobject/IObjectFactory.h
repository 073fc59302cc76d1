#pragma once

#include <memory>

#include "activeobject/IActiveObject.h"

// Creates active objects. One factory exists per process.
class IObjectFactory {
public:
  virtual ~IObjectFactory() = default;
  static std::shared_ptr<IObjectFactory> GetObjectFactory();

  // A new active object whose thread is ready to run work.
  virtual std::shared_ptr<IActiveObject> create() = 0;
};

namespace activeobject {

// Blocks until every active object of the process is idle (and every other
// piece of counted work, such as a simulated library's callbacks, is done).
void waitAllIdle();

}  // namespace activeobject
