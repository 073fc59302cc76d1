#pragma once
// What the commands share: the transcript, the module the simulator hosts,
// whether an expect failed, the report of the scenario running, and one state object per command group (the
// clients' sessions, the settings server, ...) that a group defines in its
// own file and reaches through state<T>().
//
// Threads: the scenario thread, and a recording client's callback that runs
// a command on the thread delivering it. state<T>() may be called from any
// thread (a state type guards its own members); the rest is set up before
// the scenario runs.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "activeobject/IActiveObject.h"
#include "sim_scenario_report.h"
#include "sim_step_coverage.h"
#include "sim_transcript.h"
#include "threadsafety/mutex.h"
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

  // How the module library answers for a module NAME (the host's lookup
  // through the library's entry point); set by the program.
  using ModuleFinder = std::function<vardo::Module*(const std::string& name)>;
  void setModuleFinder(ModuleFinder finder) { mModuleFinder = std::move(finder); }
  // The library's answer for NAME; UsageError when no finder is set.
  vardo::Module* findModule(const std::string& name) const;

  // Where the running step was written: the source the runner names it by
  // (a file as given, "<stdin>") and its line, for messages about the step.
  // Set by the runner before each step; scenario thread only.
  void setStepPlace(std::string source, int line) {
    mStepSource = std::move(source);
    mStepLine = line;
  }
  const std::string& stepSource() const { return mStepSource; }
  int stepLine() const { return mStepLine; }

  // The module library's own active object, as the host found it when the
  // library loaded; set by the program. nullptr when none is known.
  void setModuleActiveObject(std::weak_ptr<IActiveObject> object) { mModuleActiveObject = std::move(object); }
  std::shared_ptr<IActiveObject> moduleActiveObject() const { return mModuleActiveObject.lock(); }

  // What the expectations of the step they check cover (expect-nothing-else);
  // reset by the runner when a step that is no check begins.
  StepCoverage& coverage() { return mCoverage; }

  void noteExpectFailed() { mExpectFailed = true; }
  bool expectFailed() const { return mExpectFailed; }

  // The report of the scenario that runs now, if the program keeps one.
  void setReport(ScenarioReport* report) { mReport = report; }
  ScenarioReport* report() const { return mReport; }

  // The group state of type State, default-constructed on first use and kept
  // for the rest of the run.
  template <class State>
  State& state() {
    threadsafety::MutexLock lock(mStatesMutex);
    std::shared_ptr<void>& slot = mStates[std::type_index(typeid(State))];
    if (!slot) slot = std::make_shared<State>();
    return *static_cast<State*>(slot.get());
  }

private:
  Transcript& mTranscript;
  vardo::Module* mModule;
  ModuleFinder mModuleFinder;
  std::weak_ptr<IActiveObject> mModuleActiveObject;
  bool mExpectFailed = false;
  std::string mStepSource;
  int mStepLine = 0;
  ScenarioReport* mReport = nullptr;
  StepCoverage mCoverage;
  threadsafety::Mutex mStatesMutex;
  std::map<std::type_index, std::shared_ptr<void>> mStates ZELK_GUARDED_BY(mStatesMutex);
};

}  // namespace zelksim
