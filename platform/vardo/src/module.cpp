/*
 * Keeps a process-wide table from module name to live object and supplies the default lifecycle
 * behaviour. The constructor enters a module, the destructor withdraws it and GetModule looks it
 * up in between, all under the registry's one mutex. A default step that owes the host an answer
 * calls its confirm operation, which writes the transcript line; an override that does not call
 * the base must confirm for itself.
 */
#include "vardo/module.h"

#include <map>

#include "simcore/recorder.h"
#include "threadsafety/mutex.h"

namespace vardo {
namespace {

struct Registry {
  threadsafety::Mutex mutex;
  std::map<std::string, Module*> modules ZELK_GUARDED_BY(mutex);
};

// Never destroyed: a module library's static module may be destroyed after
// this library's statics, when the process ends.
Registry& registry() {
  // Built on first use, so a static module can register however early its constructor runs.
  static Registry* instance = new Registry;
  return *instance;
}

void confirm(const char* step) { simcore::record(simcore::Record::call("host", {}, "confirm", {step})); }

}  // namespace

// A module constructed under a name already in use takes the name over.
Module::Module(const std::string& name) : mName(name) {
  Registry& r = registry();
  threadsafety::MutexLock lock(r.mutex);
  // The table borrows this pointer and never deletes it.
  r.modules[mName] = this;
}

Module::~Module() {
  Registry& r = registry();
  threadsafety::MutexLock lock(r.mutex);
  const auto found = r.modules.find(mName);
  // With A and then B constructed as "x", the entry is B's: destroying A must leave it alone,
  // while destroying B removes it and "x" then finds nothing, even if A still lives.
  if (found != r.modules.end() && found->second == this) r.modules.erase(found);
}

Module* Module::GetModule(const std::string& name) {
  Registry& r = registry();
  threadsafety::MutexLock lock(r.mutex);
  const auto found = r.modules.find(name);
  // The lock covers only the lookup, so the caller must know that the module outlives its use of
  // the pointer.
  return found != r.modules.end() ? found->second : nullptr;
}

void Module::initModule() {}
void Module::infraRegisterModule() {}
void Module::registerModule() { confirmRegisterModule(); }
void Module::connectModule() { confirmConnectModule(); }
void Module::recoverInternalModule() {}
void Module::recoverSynchronizeModule() {}
void Module::recoverCleanupModule() {}
void Module::startupExternalModule() {}
void Module::prepareModule() { confirmPrepareModule(); }
void Module::startModule() {}
void Module::stopModule() { confirmStopModule(); }
void Module::infraStopModule() {}
void Module::disconnectModule() { confirmDisconnectModule(); }
void Module::terminateModule() { confirmTerminateModule(); }

void Module::confirmRegisterModule() { confirm("registerModule"); }
void Module::confirmConnectModule() { confirm("connectModule"); }
void Module::confirmPrepareModule() { confirm("prepareModule"); }
void Module::confirmStopModule() { confirm("stopModule"); }
void Module::confirmDisconnectModule() { confirm("disconnectModule"); }
void Module::confirmTerminateModule() { confirm("terminateModule"); }

}  // namespace vardo
