#pragma once
// The common part of every recording client: writes one transcript line
// `client H ROLE OPERATION ARG ...` per call it receives, marks calls that
// arrive on a labelled simulator thread with ` [on THREAD]`, and throws for
// operations told to fail (after the line is written).
//
// Thread use: every member may be called from any thread; mMutex guards the
// table of operations that throw.

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace simclients {

class RecordingClient {
public:
  RecordingClient(std::string handle, std::string role);
  virtual ~RecordingClient() = default;
  RecordingClient(const RecordingClient&) = delete;
  RecordingClient& operator=(const RecordingClient&) = delete;

  const std::string& handle() const { return mHandle; }
  const std::string& role() const { return mRole; }

  // From now on OPERATION throws std::runtime_error(message) once recorded.
  void setThrow(const std::string& operation, const std::string& message);
  void clearThrow(const std::string& operation);

protected:
  // Records the call (arguments already written in transcript notation), then
  // throws if OPERATION is set to throw.
  void note(const std::string& operation, const std::vector<std::string>& argTexts);

private:
  std::string lineFor(const std::string& operation, const std::vector<std::string>& argTexts) const;
  void throwIfSet(const std::string& operation);

  const std::string mHandle;
  const std::string mRole;
  std::mutex mMutex;
  std::map<std::string, std::string> mThrows;  // operation -> message; guarded by mMutex
};

}  // namespace simclients
