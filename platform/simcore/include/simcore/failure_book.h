#pragma once
// The failures a test or a scenario injects into one simulated library: which
// of its operations throw, with what message, and whether only the next call
// or every call until cleared. An operation set to fail records its usual
// transcript line ending in ` -> throw "MESSAGE"` instead of its result, and
// throws std::runtime_error(MESSAGE) without doing anything else.
//
// Operations are named by the word their transcript line shows ("connect",
// "registerObserver", "Connect", ...); each book knows the names of its
// library and refuses others, so a misspelt name fails where it is set.
//
// Threads: every member may be called from any thread; one mutex guards the
// failures and is never held while a line is recorded.

#include <map>
#include <string>
#include <vector>

#include "simcore/record.h"
#include "threadsafety/mutex.h"

namespace simcore {

// How long an operation set to fail keeps failing.
enum class Failing {
  UntilCleared,  // every call, until the failure is cleared
  Once,          // the next call only
};

class FailureBook {
public:
  // LIBRARY names the library in error messages; OPERATIONS are the names a
  // failure may be set for, in the order operations() gives them.
  FailureBook(std::string library, std::vector<std::string> operations);
  FailureBook(const FailureBook&) = delete;
  FailureBook& operator=(const FailureBook&) = delete;

  // Throw std::invalid_argument for a name not among the operations.
  void set(const std::string& operation, const std::string& message, Failing failing = Failing::UntilCleared);
  void clear(const std::string& operation);
  void clearAll();

  const std::vector<std::string>& operations() const { return mOperations; }

  // When OPERATION is set to fail: records CALL as having thrown (its line
  // followed by ` -> throw "MESSAGE"`), uses up a failure set Once, and
  // throws std::runtime_error(MESSAGE). Otherwise returns and records
  // nothing. Throws std::logic_error for a name not among the operations: a
  // stand-in asking for a name it did not declare is a mistake in the
  // stand-in.
  void throwIfSet(const std::string& operation, const Record& call);
  // The same for a call recorded as the text LINE.
  void throwIfSet(const std::string& operation, const std::string& line);
  // The common case: throws as above when CALL's operation is set to fail,
  // else records CALL.
  void recordOrThrow(Record call);

private:
  struct Failure {
    std::string message;
    Failing failing;
  };

  bool known(const std::string& operation) const;
  void check(const std::string& operation) const;

  const std::string mLibrary;
  const std::vector<std::string> mOperations;
  threadsafety::Mutex mMutex;
  // By operation.
  std::map<std::string, Failure> mFailures ZELK_GUARDED_BY(mMutex);
};

}  // namespace simcore
