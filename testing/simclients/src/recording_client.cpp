/*
 * Turns a received call into a transcript line and then, if a test asked for it, into an
 * exception. Derived clients go through note, which records first and only then consults the
 * table.
 */
#include "simclients/recording_client.h"

#include <stdexcept>
#include <utility>

#include "simcore/recorder.h"
#include "simcore/thread_label.h"

namespace simclients {

RecordingClient::RecordingClient(std::string handle, std::string role)
    : mHandle(std::move(handle)), mRole(std::move(role)) {}

void RecordingClient::setThrow(const std::string& operation, const std::string& message) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Replaces an earlier message; the operation keeps throwing until clearThrow.
  mThrows[operation] = message;
}

void RecordingClient::clearThrow(const std::string& operation) {
  std::lock_guard<std::mutex> lock(mMutex);
  mThrows.erase(operation);
}

void RecordingClient::note(const std::string& operation, const std::vector<std::string>& argTexts) {
  simcore::record(lineFor(operation, argTexts));
  throwIfSet(operation);
}

std::string RecordingClient::lineFor(const std::string& operation,
                                     const std::vector<std::string>& argTexts) const {
  std::string line = "client " + mHandle + " " + mRole + " " + operation;
  for (const auto& arg : argTexts) line += " " + arg;
  // Arguments {"5"} on a thread labelled "t1" end the line with " 5 [on t1]"; an empty label adds
  // nothing.
  const std::string& thread = simcore::threadLabel();
  if (!thread.empty()) line += " [on " + thread + "]";
  return line;
}

void RecordingClient::throwIfSet(const std::string& operation) {
  std::string message;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mThrows.find(operation);
    if (found == mThrows.end()) return;
    // Copied because another thread may erase the entry once the lock is released.
    message = found->second;
  }
  throw std::runtime_error(message);
}

}  // namespace simclients
