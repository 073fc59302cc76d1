/*
 * Keeps the failures set for one library's operations and turns them into recorded throws. A
 * failure comes either from the process-wide call plan or from this book, and the plan is asked
 * first. A failing call is recorded with its message before std::runtime_error leaves throwIfSet;
 * otherwise the call goes on, and recordOrThrow records it as it is.
 */
#include "simcore/failure_book.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "simcore/call_plan.h"
#include "simcore/recorder.h"

namespace simcore {

FailureBook::FailureBook(std::string library, std::vector<std::string> operations)
    : mLibrary(std::move(library)), mOperations(std::move(operations)) {}

void FailureBook::set(const std::string& operation, const std::string& message, Failing failing) {
  check(operation);
  threadsafety::MutexLock lock(mMutex);
  // Setting an operation again replaces both its message and its mode.
  mFailures[operation] = Failure{message, failing};
}

void FailureBook::clear(const std::string& operation) {
  check(operation);
  threadsafety::MutexLock lock(mMutex);
  mFailures.erase(operation);
}

void FailureBook::clearAll() {
  threadsafety::MutexLock lock(mMutex);
  mFailures.clear();
}

void FailureBook::throwIfSet(const std::string& operation, const std::string& line) {
  throwIfSet(operation, Record::ofLine(line));
}

void FailureBook::throwIfSet(const std::string& operation, const Record& call) {
  // A wrong name here is a mistake in the calling code, hence logic_error, where set and clear
  // throw invalid_argument.
  if (!known(operation)) throw std::logic_error(mLibrary + " has no failure for " + operation);
  std::string message;
  // Asked on every call, so that calls are counted even with no failure set. A planned failure
  // leaves a Failing::Once entry in place for a later call.
  if (std::optional<std::string> planned = countCall(call)) {
    message = std::move(*planned);
  } else {
    threadsafety::MutexLock lock(mMutex);
    const auto found = mFailures.find(operation);
    if (found == mFailures.end()) return;
    message = found->second.message;
    // Found and erased under one lock, so two threads calling together cannot both take the same
    // Once failure.
    if (found->second.failing == Failing::Once) mFailures.erase(found);
  }
  Record thrown = call;
  record(std::move(thrown.throwing(message)));
  throw std::runtime_error(message);
}

void FailureBook::recordOrThrow(Record call) {
  throwIfSet(call.operation, call);
  record(std::move(call));
}

bool FailureBook::known(const std::string& operation) const {
  return std::find(mOperations.begin(), mOperations.end(), operation) != mOperations.end();
}

void FailureBook::check(const std::string& operation) const {
  if (known(operation)) return;
  std::string names;
  for (const std::string& name : mOperations) names += (names.empty() ? "" : ", ") + name;
  throw std::invalid_argument("unknown " + mLibrary + " operation: " + operation + " (expected one of: " + names + ")");
}

}  // namespace simcore
