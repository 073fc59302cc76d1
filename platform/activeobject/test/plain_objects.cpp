// The implementation under test: the plain mutex-and-queue active object,
// the reference the library's own is checked against.

#include "plain_active_object.h"
#include "test_support.h"

namespace activeobject_test {

std::shared_ptr<IActiveObject> newActiveObject() { return activeobject::makePlainActiveObject(); }

const bool kPlainImplementation = true;

}  // namespace activeobject_test
