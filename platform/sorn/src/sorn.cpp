// The simulated data repository: one store per process.
// Threads: every operation from any thread. Lock: the repository's mutex
// guards the store and the protocols (the failures guard themselves), and is
// held while an operation records its line, so that the transcript shows the operations in
// the order in which they took effect.

#include "sorn/sorn.h"

#include <map>
#include <stdexcept>

#include "simcore/failure_book.h"
#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "simcore/scheduled_lock.h"
#include "sorn/control.h"
#include "threadsafety/mutex.h"

namespace {

struct Repository {
  threadsafety::Mutex mutex;
  std::map<std::string, std::string> values ZELK_GUARDED_BY(mutex);
  // Overrides the key's prefix.
  std::map<std::string, std::string> protocols ZELK_GUARDED_BY(mutex);
  simcore::FailureBook failures{"repository", {"keyType", "read", "write", "disconnect"}};
};

Repository& repository() {
  // Never destroyed: the module may still reach the repository while statics
  // are torn down at process exit.
  static auto* instance = new Repository;
  return *instance;
}

std::string protocolOf(const Repository& repo, const std::string& key) ZELK_REQUIRES(repo.mutex) {
  const auto set = repo.protocols.find(key);
  if (set != repo.protocols.end()) return set->second;
  const auto colon = key.find(':');
  return colon == std::string::npos ? std::string() : key.substr(0, colon);
}

}  // namespace

namespace sorn {

std::string keyType(const std::string& key) {
  Repository& repo = repository();
  simcore::Record call = simcore::Record::call("repo", {}, "keyType", {simcore::formatText(key)});
  simcore::ScheduledLock lock(repo.mutex);
  repo.failures.throwIfSet(call.operation, call);
  std::string protocol = protocolOf(repo, key);
  simcore::record(std::move(call.returning(simcore::formatText(protocol))));
  return protocol;
}

std::string read(const std::string& key) {
  Repository& repo = repository();
  simcore::Record call = simcore::Record::call("repo", {}, "read", {simcore::formatText(key)});
  simcore::ScheduledLock lock(repo.mutex);
  repo.failures.throwIfSet(call.operation, call);
  const auto stored = repo.values.find(key);
  std::string value = stored == repo.values.end() ? std::string() : stored->second;
  simcore::record(std::move(call.returning(simcore::formatText(value))));
  return value;
}

void write(const std::string& key, const std::string& value) {
  Repository& repo = repository();
  simcore::Record call =
      simcore::Record::call("repo", {}, "write", {simcore::formatText(key), simcore::formatText(value)});
  simcore::ScheduledLock lock(repo.mutex);
  repo.failures.throwIfSet(call.operation, call);
  repo.values[key] = value;
  simcore::record(std::move(call));
}

void disconnect() {
  Repository& repo = repository();
  simcore::ScheduledLock lock(repo.mutex);
  repo.failures.recordOrThrow(simcore::Record::call("repo", {}, "disconnect"));
}

}  // namespace sorn

namespace sornsim {

void setProtocol(const std::string& key, const std::string& protocol) {
  Repository& repo = repository();
  simcore::ScheduledLock lock(repo.mutex);
  repo.protocols[key] = protocol;
}

void store(const std::string& key, const std::string& value) {
  Repository& repo = repository();
  simcore::ScheduledLock lock(repo.mutex);
  repo.values[key] = value;
}

const std::vector<std::string>& operations() { return repository().failures.operations(); }

void setFailure(const std::string& operation, const std::string& message, simcore::Failing failing) {
  repository().failures.set(operation, message, failing);
}

void clearFailure(const std::string& operation) { repository().failures.clear(operation); }

void reset() {
  Repository& repo = repository();
  simcore::ScheduledLock lock(repo.mutex);
  repo.values.clear();
  repo.protocols.clear();
  repo.failures.clearAll();
}

}  // namespace sornsim
