#pragma once
// The gates a scenario holds, in the order it held them: each under the
// name the scenario gave its target, with what it holds (to tell whether
// two names are one target) and how to let it go.
//
// Threads: any thread (a gate may be held or released by a command that a
// client's callback runs). The release of a gate is made by the caller,
// outside the lock: it may run the module's work.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "threadsafety/mutex.h"

namespace zelksim {

class HeldGates {
public:
  struct Gate {
    std::string name;    // as `gate hold` wrote it, e.g. "client A printer"
    const void* target;  // the active object or event thread held
    std::function<void()> release;
  };

  // The gate held on TARGET, if any.
  std::optional<std::string> nameHolding(const void* target) const;
  void add(Gate gate);
  // The gate of that name, or else the one holding TARGET (when not null),
  // taken out; nullopt when there is none.
  std::optional<Gate> take(const std::string& name, const void* target);
  // Every gate, taken out, in the order held.
  std::vector<Gate> takeAll();

private:
  mutable threadsafety::Mutex mMutex;
  std::vector<Gate> mGates ZELK_GUARDED_BY(mMutex);
};

}  // namespace zelksim
