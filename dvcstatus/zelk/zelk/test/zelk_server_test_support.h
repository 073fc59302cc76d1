#pragma once
// Shared by the tests of the central server, its sessions and the engine
// session identifier server: running work on an active object's thread,
// resetting every stand-in, and recording clients by role.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activeobject/IObjectFactory.h"
#include "simclients/make_client.h"
#include "standins/reset.h"

namespace servertest {

// Runs WORK on the active object's thread and waits until everything is
// quiet. An exception WORK throws is rethrown on the caller's thread, so that
// tests can expect contract failures of code that must run there.
inline void runOn(const std::shared_ptr<IActiveObject>& activeObject, const std::function<void()>& work) {
  std::exception_ptr failure;
  activeObject->postFunction([&work, &failure] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  activeobject::waitAllIdle();
  if (failure) std::rethrow_exception(failure);
}

using standins::resetStandIns;

// A recording client of ROLE for handle H, as the Tovi interface I.
template <class I>
std::shared_ptr<I> client(const std::string& role, const std::string& handle) {
  return simclients::as<I>(simclients::makeClient(role, handle));
}

// Recorded lines that start with one of the prefixes, in recording order.
inline std::vector<std::string> linesWithPrefixes(const std::vector<std::string>& lines,
                                                  const std::vector<std::string>& prefixes) {
  std::vector<std::string> selected;
  for (const auto& line : lines) {
    for (const auto& prefix : prefixes) {
      if (line.compare(0, prefix.size(), prefix) == 0) {
        selected.push_back(line);
        break;
      }
    }
  }
  return selected;
}

}  // namespace servertest
