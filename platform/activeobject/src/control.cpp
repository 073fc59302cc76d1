/*
 * Turns hold and release requests into gate calls on objects that derive from GatedObject, and
 * reports any other implementation as Foreign, untouched.
 */
#include "activeobject/control.h"

#include "gated_object.h"

namespace activeobject {
namespace {

GateChange change(IActiveObject& object, bool (GatedObject::*operation)()) {
  auto* own = dynamic_cast<GatedObject*>(&object);
  if (own == nullptr) return GateChange::Foreign;
  // False means nothing changed: a second hold in a row gives Already, as does hold during
  // destruction.
  return (own->*operation)() ? GateChange::Done : GateChange::Already;
}

}  // namespace

GateChange hold(IActiveObject& object) { return change(object, &GatedObject::hold); }

GateChange release(IActiveObject& object) { return change(object, &GatedObject::release); }

}  // namespace activeobject
