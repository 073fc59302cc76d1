#pragma once
// How a worker runs one item: an exception that escapes it is reported as a
// fatal diagnostic (11504) and the worker goes on with the next item, so
// that one faulty client does not stop the object.
//
// Threads: the worker.

#include <exception>
#include <memory>
#include <stdexcept>

#include "activeobject/IAction.h"
#include "pell/trace.h"

namespace activeobject {

inline void reportEscapedException(const char* what) {
  pell_sds_log(__FILE__, __LINE__, __PRETTY_FUNCTION__, "ZELK", pell_sds_fatal(1, 11504, "%s", what));
}

// Runs ITEM(); an empty std::function throws std::bad_function_call, which
// is reported as any other.
template <class Item>
void runReporting(Item&& item) noexcept {
  try {
    item();
  } catch (const std::exception& e) {
    reportEscapedException(e.what());
  } catch (...) {
    reportEscapedException("unknown exception");
  }
}

// A posted action, as the callable that runs it.
struct ActionRunner {
  std::shared_ptr<IAction> action;
  void operator()() const { action->execute(); }
};

// What an empty action is posted as: it says so when it runs.
inline void runEmptyAction() { throw std::invalid_argument("empty action posted"); }

}  // namespace activeobject
