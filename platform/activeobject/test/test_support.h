#pragma once
// Small helpers shared by the active-object tests.

#include <memory>

#include "activeobject/IObjectFactory.h"
#include "simcoretest/test_support.h"

namespace activeobject_test {

inline std::shared_ptr<IActiveObject> newActiveObject() { return IObjectFactory::GetObjectFactory()->create(); }

using simcoretest::Gate;

}  // namespace activeobject_test
