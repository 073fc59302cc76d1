#pragma once
// The module object the host drives through its lifecycle.
//
// Threads: the host may call the six lifecycle steps from any thread; they only
// post. The step work, and so every use of mServer, runs on mActiveObject's
// thread, one step at a time in posting order; no lock is needed for mServer
// or mProgress, and each step checks that it runs on that thread.

#include <memory>
#include <string>

#include "activeobject/IActiveObject.h"
#include "threadsafety/thread_annotations.h"
#include "vardo/module.h"

namespace zelk {

class ZelkServer;

class ZelkModule : public vardo::Module {
public:
  ZelkModule();
  ~ZelkModule() override;
  ZelkModule(const ZelkModule&) = delete;
  ZelkModule& operator=(const ZelkModule&) = delete;

  // Each step posts its work to the active object and returns at once; the
  // work ends with the step's confirmation, sent from the active object.
  void registerModule() override;
  void connectModule() override;
  void prepareModule() override;
  void stopModule() override;
  void disconnectModule() override;
  void terminateModule() override;

private:
  // How far the last step had got when it threw before its confirmation, so
  // that the host's repetition of that step goes on from there instead of
  // making the calls that succeeded again; every other step starts afresh,
  // but a registration first finishes a termination that threw.
  enum class Progress { None, UlvaInitialised, ServerDisconnected, TerminationBegun };

  // The server's termination once more, for a registration after one that
  // threw; a failure is reported.
  void finishTermination() ZELK_REQUIRES(mActiveObject.get());

  Progress mProgress ZELK_GUARDED_BY(mActiveObject.get()) = Progress::None;
  // Set at registration, emptied at termination.
  std::shared_ptr<ZelkServer> mServer ZELK_GUARDED_BY(mActiveObject.get());
  // Created with the module, never replaced.
  std::shared_ptr<IActiveObject> mActiveObject;
};

}  // namespace zelk

// The library's only export: the host's module lookup, unchanged.
extern "C" vardo::Module* GetVardoModule(const std::string& name);
