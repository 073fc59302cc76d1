/*
 * Both calls share one helper, which checks the object's concrete type before running the gate
 * operation on it.
 */
#include "activeobject/control.h"

#include "active_object.h"

namespace activeobject {
namespace {

GateChange change(IActiveObject& object, bool (ActiveObject::*operation)()) {
  // The pointer form yields null for another implementation, where a reference cast would throw.
  auto* own = dynamic_cast<ActiveObject*>(&object);
  if (own == nullptr) return GateChange::Foreign;
  return (own->*operation)() ? GateChange::Done : GateChange::Already;
}

}  // namespace

GateChange hold(IActiveObject& object) { return change(object, &ActiveObject::hold); }

GateChange release(IActiveObject& object) { return change(object, &ActiveObject::release); }

}  // namespace activeobject
