#pragma once
// Every client handle a scenario used, by name, shared by the command groups
// that name handles (client, same, gate).
//
// Threads: any thread. A command that a client's callback runs uses this
// from the thread delivering the callback, so the map is guarded, and a
// handle is shared: one that `client H drop` lets go of stays alive while
// such a command still uses it.

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "sim_client_handle.h"
#include "sim_command_line.h"
#include "threadsafety/mutex.h"

namespace zelksim {

class ClientsState {
public:
  // The handle, made when the scenario names it first.
  std::shared_ptr<ClientHandle> handle(const std::string& name);
  // A handle the scenario has used before; UsageError otherwise.
  std::shared_ptr<ClientHandle> existing(const std::string& name);
  // Lets go of the handle (UsageError for one never used); what it keeps
  // goes when its last user does, outside the lock.
  void drop(const std::string& name);

private:
  threadsafety::Mutex mMutex;
  std::map<std::string, std::shared_ptr<ClientHandle>> mHandles ZELK_GUARDED_BY(mMutex);
};

// Argument INDEX of COMMAND as a handle: letters, digits, '-' and '_'.
const std::string& handleArgument(const CommandLine& command, size_t index);

}  // namespace zelksim
