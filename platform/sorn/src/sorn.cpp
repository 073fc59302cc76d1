// The simulated data repository: one store per process.
// Threads: every operation from any thread. Lock: the repository's mutex
// guards the store, the protocols and the failures, and is held while an
// operation records its line, so that the transcript shows the operations in
// the order in which they took effect.

#include "sorn/sorn.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "simcore/notation.h"
#include "simcore/recorder.h"
#include "sorn/control.h"

namespace {

const char* const kOperations[] = {"keyType", "read", "write", "disconnect"};

struct Repository {
  std::mutex mutex;
  std::map<std::string, std::string> values;     // guarded by mutex
  std::map<std::string, std::string> protocols;  // guarded by mutex; overrides the key's prefix
  std::map<std::string, std::string> failures;   // guarded by mutex; operation -> message
};

Repository& repository() {
  // Never destroyed: the module may still reach the repository while statics
  // are torn down at process exit.
  static auto* instance = new Repository;
  return *instance;
}

void checkOperation(const std::string& operation) {
  for (const char* known : kOperations) {
    if (operation == known) return;
  }
  throw std::invalid_argument("unknown repository operation: " + operation);
}

// Records CALL, ending in " -> throw ..." and throwing when OPERATION is set
// to fail; the caller holds the repository's mutex.
void failIfSet(const Repository& repo, const std::string& operation, const std::string& call) {
  const auto failure = repo.failures.find(operation);
  if (failure == repo.failures.end()) return;
  simcore::record(call + " -> throw " + simcore::formatText(failure->second));
  throw std::runtime_error(failure->second);
}

std::string protocolOf(const Repository& repo, const std::string& key) {
  const auto set = repo.protocols.find(key);
  if (set != repo.protocols.end()) return set->second;
  const auto colon = key.find(':');
  return colon == std::string::npos ? std::string() : key.substr(0, colon);
}

}  // namespace

namespace sorn {

std::string keyType(const std::string& key) {
  Repository& repo = repository();
  const std::string call = "repo keyType " + simcore::formatText(key);
  std::lock_guard<std::mutex> lock(repo.mutex);
  failIfSet(repo, "keyType", call);
  std::string protocol = protocolOf(repo, key);
  simcore::record(call + " -> " + simcore::formatText(protocol));
  return protocol;
}

std::string read(const std::string& key) {
  Repository& repo = repository();
  const std::string call = "repo read " + simcore::formatText(key);
  std::lock_guard<std::mutex> lock(repo.mutex);
  failIfSet(repo, "read", call);
  const auto stored = repo.values.find(key);
  std::string value = stored == repo.values.end() ? std::string() : stored->second;
  simcore::record(call + " -> " + simcore::formatText(value));
  return value;
}

void write(const std::string& key, const std::string& value) {
  Repository& repo = repository();
  const std::string call = "repo write " + simcore::formatText(key) + " " + simcore::formatText(value);
  std::lock_guard<std::mutex> lock(repo.mutex);
  failIfSet(repo, "write", call);
  repo.values[key] = value;
  simcore::record(call);
}

void disconnect() {
  Repository& repo = repository();
  const std::string call = "repo disconnect";
  std::lock_guard<std::mutex> lock(repo.mutex);
  failIfSet(repo, "disconnect", call);
  simcore::record(call);
}

}  // namespace sorn

namespace sornsim {

void setProtocol(const std::string& key, const std::string& protocol) {
  Repository& repo = repository();
  std::lock_guard<std::mutex> lock(repo.mutex);
  repo.protocols[key] = protocol;
}

void store(const std::string& key, const std::string& value) {
  Repository& repo = repository();
  std::lock_guard<std::mutex> lock(repo.mutex);
  repo.values[key] = value;
}

void setFailure(const std::string& operation, const std::string& message) {
  checkOperation(operation);
  Repository& repo = repository();
  std::lock_guard<std::mutex> lock(repo.mutex);
  repo.failures[operation] = message;
}

void clearFailure(const std::string& operation) {
  checkOperation(operation);
  Repository& repo = repository();
  std::lock_guard<std::mutex> lock(repo.mutex);
  repo.failures.erase(operation);
}

void reset() {
  Repository& repo = repository();
  std::lock_guard<std::mutex> lock(repo.mutex);
  repo.values.clear();
  repo.protocols.clear();
  repo.failures.clear();
}

}  // namespace sornsim
