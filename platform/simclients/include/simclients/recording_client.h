#pragma once
// The common part of every recording client: writes one transcript line
// `client H ROLE OPERATION ARG ...` per call it receives, marks calls that
// arrive on a labelled simulator thread with ` [on THREAD]`, runs the
// reaction set for the operation (after the line is written, on the calling
// thread), and throws for operations told to fail (after that).
//
// Thread use: every member may be called from any thread; mMutex guards the
// tables of operations that react and throw. A reaction runs without the
// mutex held, so it may call the module, which may call this client again.

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "simcore/recorder.h"
#include "threadsafety/mutex.h"
#include "tovi/notation.h"

namespace simclients {

// What a client told to throw throws.
enum class Thrown {
  StandardError,  // std::runtime_error(message)
  NonStandard,    // NonStandardThrow{message}
};

// Thrown by a client told to throw something outside the std::exception
// hierarchy: only a handler that catches everything stops it.
struct NonStandardThrow {
  std::string message;
};

class RecordingClient {
public:
  // OPERATIONS: every operation of the role's client interface, in its
  // order; the one list of them that the simulator and the tests read.
  RecordingClient(std::string handle, std::string role, std::vector<std::string> operations);
  virtual ~RecordingClient() = default;
  RecordingClient(const RecordingClient&) = delete;
  RecordingClient& operator=(const RecordingClient&) = delete;

  const std::string& handle() const { return mHandle; }
  const std::string& role() const { return mRole; }
  const std::vector<std::string>& operations() const { return mOperations; }

  // From now on OPERATION throws std::runtime_error(message), or with
  // Thrown::NonStandard a NonStandardThrow carrying MESSAGE, once recorded.
  // Both throw std::invalid_argument for an operation not in operations().
  void setThrow(const std::string& operation, const std::string& message, Thrown thrown = Thrown::StandardError);
  void clearThrow(const std::string& operation);

  // From now on OPERATION runs REACTION once recorded: every time, or for the
  // next call only (ONCE). Replaces an earlier reaction of OPERATION. Both
  // throw std::invalid_argument for an operation not in operations().
  using Reaction = std::function<void()>;
  void setReaction(const std::string& operation, Reaction reaction, bool once);
  void clearReaction(const std::string& operation);

protected:
  // Records the call with its arguments in transcript notation, then throws
  // if OPERATION is set to throw. While the recorder only counts lines, the
  // call is counted and its line never built.
  template <class... Args>
  void note(const char* operation, const Args&... args) {
    if (simcore::counting()) {
      countCall();
    } else {
      record(operation, {tovisim::format(args)...});
    }
    reactIfSet(operation);
    throwIfSet(operation);
  }

private:
  void record(const char* operation, std::initializer_list<std::string> argTexts) const;
  static void countCall();
  void reactIfSet(const char* operation);
  void throwIfSet(const char* operation);
  void check(const std::string& operation) const;

  struct SetThrow {
    std::string message;
    Thrown thrown;
  };

  struct SetReaction {
    Reaction run;
    bool once;
  };

  const std::string mHandle;
  const std::string mRole;
  const std::vector<std::string> mOperations;
  threadsafety::Mutex mMutex;
  std::map<std::string, SetThrow, std::less<>> mThrows ZELK_GUARDED_BY(mMutex);
  std::map<std::string, SetReaction, std::less<>> mReactions ZELK_GUARDED_BY(mMutex);
};

}  // namespace simclients
