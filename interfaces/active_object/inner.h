#pragma once
// Inner<T>: data that belongs to one active object's thread. get() reports,
// as fatal diagnostics, a missing active object and an access from any other
// thread, and returns the value in every case.
//
// When to use it: for state that only work running on the active object's
// thread touches (posted items, and calls made from them), and that no other
// thread reads under the scoped lock. Such work holds the active object
// without taking its lock, which the compiler's thread-safety analysis cannot
// see; Inner<T> checks the rule at run time instead, at every access. State
// that other threads reach under the scoped lock is a plain field marked
// ZELK_GUARDED_BY(mActiveObject.get()) instead.
//
// Example: subscriptions come from any thread and are applied on the thread.
//
//   struct Subscribers {
//     std::vector<std::shared_ptr<IClient>> mClients;
//   };
//
//   Server::Server(std::shared_ptr<IActiveObject> activeObject)
//       : mActiveObject(std::move(activeObject)), mInner(mActiveObject) {}
//
//   void Server::subscribe(std::shared_ptr<IClient> client) {
//     mActiveObject->postFunction([self = shared_from_this(), client] {
//       self->mInner.get().mClients.push_back(client);
//     });
//   }
//
//   std::shared_ptr<IActiveObject> mActiveObject;
//   Inner<Subscribers> mInner;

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
