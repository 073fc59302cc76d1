/*
 * Keeps the two tables behind a recording client, one of throws and one of reactions, and applies
 * them to each call. Setters check the operation name first and then change a table under the
 * mutex. A call takes the mutex briefly to copy out what is set for it, then acts on the copy with
 * the mutex released.
 */
#include "simclients/recording_client.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "simcore/recorder.h"
#include "threadsafety/mutex.h"

namespace simclients {

RecordingClient::RecordingClient(std::string handle, std::string role, std::vector<std::string> operations)
    : mHandle(std::move(handle)), mRole(std::move(role)), mOperations(std::move(operations)) {}

void RecordingClient::setThrow(const std::string& operation, const std::string& message, Thrown thrown) {
  check(operation);
  threadsafety::MutexLock lock(mMutex);
  mThrows[operation] = SetThrow{message, thrown};
}

void RecordingClient::clearThrow(const std::string& operation) {
  check(operation);
  threadsafety::MutexLock lock(mMutex);
  mThrows.erase(operation);
}

void RecordingClient::setReaction(const std::string& operation, Reaction reaction, bool once) {
  check(operation);
  threadsafety::MutexLock lock(mMutex);
  mReactions[operation] = SetReaction{std::move(reaction), once};
}

void RecordingClient::clearReaction(const std::string& operation) {
  check(operation);
  threadsafety::MutexLock lock(mMutex);
  mReactions.erase(operation);
}

void RecordingClient::record(const char* operation, std::initializer_list<std::string> argTexts) const {
  simcore::record(simcore::Record::call("client", {mHandle, mRole}, operation, argTexts));
}

void RecordingClient::check(const std::string& operation) const {
  if (std::find(mOperations.begin(), mOperations.end(), operation) != mOperations.end()) return;
  throw std::invalid_argument("the " + mRole + " client has no operation \"" + operation + "\"");
}

void RecordingClient::countCall() {
  // The counter is looked up on the first call only and is shared by the clients of all roles.
  static simcore::LineCount& calls = simcore::lineCount("client");
  calls.add();
}

// A one-time reaction is erased before it runs, so it does not run again if it calls the same
// operation, and of two threads calling at once only one gets it. If the reaction throws,
// throwIfSet is not reached.
void RecordingClient::reactIfSet(const char* operation) {
  Reaction reaction;
  {
    threadsafety::MutexLock lock(mMutex);
    const auto found = mReactions.find(operation);
    if (found == mReactions.end()) return;
    // Copied, because another thread may replace or erase the entry once the mutex is released.
    reaction = found->second.run;
    if (found->second.once) mReactions.erase(found);
  }
  reaction();
}

void RecordingClient::throwIfSet(const char* operation) {
  SetThrow set;
  {
    threadsafety::MutexLock lock(mMutex);
    const auto found = mThrows.find(operation);
    if (found == mThrows.end()) return;
    set = found->second;
  }
  if (set.thrown == Thrown::NonStandard) throw NonStandardThrow{set.message};
  throw std::runtime_error(set.message);
}

}  // namespace simclients
