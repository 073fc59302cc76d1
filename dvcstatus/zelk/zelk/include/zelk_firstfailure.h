#pragma once
// Steps that must all be tried although one of them may throw: each
// withdrawal of a termination, each undo of a registration that failed.
//
// Threads: used on one thread at a time, by the caller that runs the steps.

#include <exception>
#include <functional>
#include <utility>

#include "zelk_conventions.h"

namespace zelk {

// Reports FAILURE as the fatal diagnostic with its text; a failure that is no
// standard exception is reported as "unknown exception".
inline void reportFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    ZELK_FATAL("%s", e.what());
  } catch (...) {
    ZELK_FATAL("%s", "unknown exception");
  }
}

// Runs steps one after another whatever each of them does. The first failure
// is kept for the caller, who gets it from rethrowFirst once every step has
// been tried; each later one is reported, since only one can be thrown.
//
// A step is a callable with its arguments, as std::invoke takes them. A
// member function that requires a capability is passed as a member pointer
// with its object: the thread-safety analysis would take a lambda around it
// for a function of its own, which holds no capability.
class ZelkFirstFailure {
public:
  template <class Step, class... Arguments>
  void attempt(Step&& step, Arguments&&... arguments) {
    try {
      std::invoke(std::forward<Step>(step), std::forward<Arguments>(arguments)...);
    } catch (...) {
      keep(std::current_exception());
    }
  }

  // Throws the first failure, if there was one.
  void rethrowFirst() const {
    if (mFirst) std::rethrow_exception(mFirst);
  }

private:
  void keep(const std::exception_ptr& failure) {
    if (mFirst) {
      reportFailure(failure);
    } else {
      mFirst = failure;
    }
  }

  std::exception_ptr mFirst;
};

}  // namespace zelk
