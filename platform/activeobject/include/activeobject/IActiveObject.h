#pragma once
// An active object: one worker thread that runs posted items one at a time,
// in posting order, and guards the data of the servers that share it.
//
// Threads: postAction, postFunction and onThread may be called from any
// thread. Items run on the worker thread. scoped_lock may be taken on any
// thread; it excludes the running item and other holders, and is re-entrant
// (a holder, and the running item, may take it again without blocking).
//
// For the thread-safety analysis an active object is a capability: data it
// guards is marked ZELK_GUARDED_BY(activeObject.get()), named through the
// object itself because the analysis does not see through std::shared_ptr.

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "activeobject/IAction.h"
#include "threadsafety/thread_annotations.h"

namespace activeobject_detail {

// The storage an implementation that takes callables of its own keeps for
// one, in bytes and in alignment.
inline constexpr std::size_t kSlotCallableBytes = 48;
inline constexpr std::size_t kSlotCallableAlign = alignof(std::max_align_t);

// How to handle a callable of a type that the implementation does not know.
struct CallableOps {
  void (*moveTo)(void* from, void* to) noexcept;  // move-constructs *from at TO
  void (*run)(void* callable);
  void (*destroy)(void* callable) noexcept;
  std::function<void()> (*wrap)(void* from);  // moves *from into a std::function
};

template <class Callable>
inline Callable& callableAt(void* at) noexcept {
  return *std::launder(static_cast<Callable*>(at));
}

template <class Callable>
inline constexpr CallableOps kCallableOps{
    [](void* from, void* to) noexcept { ::new (to) Callable(std::move(callableAt<Callable>(from))); },
    [](void* callable) { callableAt<Callable>(callable)(); },
    [](void* callable) noexcept { callableAt<Callable>(callable).~Callable(); },
    [](void* from) { return std::function<void()>(std::move(callableAt<Callable>(from))); },
};

// A class type that the copying post would take, other than std::function
// itself (which has overloads of its own). Function pointers stay with
// std::function, which treats a null one as empty.
template <class F, class Callable = std::decay_t<F>>
inline constexpr bool isPlainCallable =
    std::is_class<Callable>::value && !std::is_same<Callable, std::function<void()>>::value &&
    std::is_copy_constructible<Callable>::value && std::is_constructible<std::function<void()>, F>::value;

// Fits a slot, and moves into it without a chance to fail once the slot is
// taken.
template <class Callable>
inline constexpr bool fitsSlot =
    sizeof(Callable) <= kSlotCallableBytes &&
    (alignof(Callable) <= kSlotCallableAlign) && std::is_nothrow_move_constructible<Callable>::value;

}  // namespace activeobject_detail

class ZELK_CAPABILITY("active object") IActiveObject {
public:
  virtual ~IActiveObject() = default;

  // Queues the action; its execute() runs later on the worker thread.
  virtual void postAction(const std::shared_ptr<IAction>& action) = 0;
  // Queues a copy of the function; it runs later on the worker thread.
  virtual void postFunction(const std::function<void()>& function) = 0;
  // Queues the function itself, moved instead of copied.
  void postFunction(std::function<void()>&& function) { postMovedFunction(std::move(function)); }
  // Queues a callable (a lambda, a function object) without wrapping it in
  // a std::function first: a temporary is moved into the queue and an
  // lvalue copied. One small enough for a queue slot (kSlotCallableBytes)
  // needs no allocation at all; a larger one goes through std::function.
  // Takes what the copying post takes, and no more.
  template <class F, std::enable_if_t<activeobject_detail::isPlainCallable<F>, int> = 0>
  void postFunction(F&& function) {
    using Callable = std::decay_t<F>;
    if constexpr (!activeobject_detail::fitsSlot<Callable>) {
      postMovedFunction(std::function<void()>(std::forward<F>(function)));
    } else if constexpr (std::is_same<F, Callable>::value) {
      postCallable(activeobject_detail::kCallableOps<Callable>, std::addressof(function));
    } else {
      Callable copy(function);
      postCallable(activeobject_detail::kCallableOps<Callable>, std::addressof(copy));
    }
  }
  // True when the calling thread is this active object's worker thread.
  virtual bool onThread() const = 0;

  // Exclusive access to the data this active object guards while it lives.
  class scoped_lock {
  public:
    explicit scoped_lock(std::shared_ptr<IActiveObject> activeObject);
    ~scoped_lock();
    scoped_lock(const scoped_lock&) = delete;
    scoped_lock& operator=(const scoped_lock&) = delete;

  private:
    std::shared_ptr<IActiveObject> mActiveObject;
  };

protected:
  // Queues the callable at CALLABLE, which OPS moves away before the call
  // returns. An implementation that does not override it queues it as a
  // std::function.
  virtual void postCallable(const activeobject_detail::CallableOps& ops, void* callable) {
    postMovedFunction(ops.wrap(callable));
  }

  // Behind the moving postFunction; an implementation that does not
  // override it queues a copy. (A name of its own, so that implementations
  // of the copying post alone hide no virtual function.)
  virtual void postMovedFunction(std::function<void()>&& function) {
    postFunction(static_cast<const std::function<void()>&>(function));
  }

  // The re-entrant lock behind scoped_lock.
  virtual void lock() = 0;
  virtual void unlock() = 0;
};
