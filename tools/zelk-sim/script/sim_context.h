#pragma once
// What the commands share: the transcript, the module the simulator hosts,
// whether an expect failed, and one state object per command group (the
// clients' sessions, the settings server, ...) that a group defines in its
// own file and reaches through state<T>().
//
// Threads: used by the scenario thread only.

#include <map>
#include <memory>
#include <typeindex>

#include "sim_transcript.h"
#include "vardo/module.h"

namespace zelksim {

class SimContext {
public:
  // module may be null (unit tests of commands that need none).
  SimContext(Transcript& transcript, vardo::Module* module);
  SimContext(const SimContext&) = delete;
  SimContext& operator=(const SimContext&) = delete;

  Transcript& transcript() { return mTranscript; }
  // The hosted module; UsageError when none is loaded.
  vardo::Module& module();

  void noteExpectFailed() { mExpectFailed = true; }
  bool expectFailed() const { return mExpectFailed; }

  // The group state of type State, default-constructed on first use and kept
  // for the rest of the run.
  template <class State>
  State& state() {
    std::shared_ptr<void>& slot = mStates[std::type_index(typeid(State))];
    if (!slot) slot = std::make_shared<State>();
    return *static_cast<State*>(slot.get());
  }

private:
  Transcript& mTranscript;
  vardo::Module* mModule;
  bool mExpectFailed = false;
  std::map<std::type_index, std::shared_ptr<void>> mStates;
};

}  // namespace zelksim
