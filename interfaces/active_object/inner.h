#pragma once
// Inner<T>: data that belongs to one active object's thread. get() reports,
// as fatal diagnostics, a missing active object and an access from any other
// thread, and returns the value in every case.

#include <memory>
#include <utility>

#include "activeobject/IActiveObject.h"
#include "pell/trace.h"

template <class T>
class Inner {
public:
  explicit Inner(std::shared_ptr<IActiveObject> activeObject, T value = T())
      : mActiveObject(std::move(activeObject)), mValue(std::move(value)) {}

  T& get() {
    check();
    return mValue;
  }

  const T& get() const {
    check();
    return mValue;
  }

private:
  void check() const {
    if (!mActiveObject) {
      pell_sds_log(__FILE__, __LINE__, __PRETTY_FUNCTION__, "ZELK",
                   pell_sds_fatal(1, 11504, "The inner data is not associated with an active object."));
    } else if (!mActiveObject->onThread()) {
      pell_sds_log(__FILE__, __LINE__, __PRETTY_FUNCTION__, "ZELK",
                   pell_sds_fatal(1, 11504, "Illegal access: active object thread required"));
    }
  }

  std::shared_ptr<IActiveObject> mActiveObject;
  T mValue;
};
