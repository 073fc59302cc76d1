// The implementation under test: the library's own active object, as the
// factory makes it.

#include "activeobject/IObjectFactory.h"
#include "test_support.h"

namespace activeobject_test {

std::shared_ptr<IActiveObject> newActiveObject() { return IObjectFactory::GetObjectFactory()->create(); }

const bool kPlainImplementation = false;

}  // namespace activeobject_test
