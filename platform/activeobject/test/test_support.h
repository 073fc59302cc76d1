#pragma once
// Small helpers shared by the active-object tests.
//
// The tests run against both implementations of the library: each test
// program links one definition of newActiveObject (fast_objects.cpp: the
// library's own ActiveObject, through the factory; plain_objects.cpp: the
// plain mutex-and-queue PlainActiveObject), so that every guarantee the
// tests check holds for both.

#include <memory>

#include "activeobject/IActiveObject.h"
#include "simcoretest/test_support.h"

namespace activeobject_test {

// A new active object of the implementation under test.
std::shared_ptr<IActiveObject> newActiveObject();
// Whether the implementation under test is the plain one.
extern const bool kPlainImplementation;

using simcoretest::Gate;

}  // namespace activeobject_test
