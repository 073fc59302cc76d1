/*
 * Keeps one shared handle per client name behind a mutex, and checks how handle names on command
 * lines are spelled.
 */
#include "sim_clients_state.h"

#include <cctype>

#include "sim_usage_error.h"
#include "threadsafety/mutex.h"

namespace zelksim {

std::shared_ptr<ClientHandle> ClientsState::handle(const std::string& name) {
  threadsafety::MutexLock lock(mMutex);
  // operator[] inserts an empty pointer for a new name; the next line fills it, so later calls
  // with that name share one object.
  std::shared_ptr<ClientHandle>& handle = mHandles[name];
  if (!handle) handle = std::make_shared<ClientHandle>(name);
  return handle;
}

std::shared_ptr<ClientHandle> ClientsState::existing(const std::string& name) {
  threadsafety::MutexLock lock(mMutex);
  const auto found = mHandles.find(name);
  if (found == mHandles.end()) throw UsageError("client " + name + " keeps nothing");
  return found->second;
}

void ClientsState::drop(const std::string& name) {
  // existing() takes mMutex itself, so it runs before the lock below. Declared ahead of that lock,
  // dropped is destroyed after it is released.
  std::shared_ptr<ClientHandle> dropped = existing(name);
  threadsafety::MutexLock lock(mMutex);
  mHandles.erase(name);
}

// A handle: letters, digits, '-' and '_'.
const std::string& handleArgument(const CommandLine& command, size_t index) {
  const std::string& name = command.word(index, "a client handle");
  for (const char c : name) {
    // The cast matters because isalnum is undefined for a negative char value.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_') {
      command.fail("a client handle (letters, digits, - and _) expected, got " + name);
    }
  }
  return name;
}

}  // namespace zelksim
